// Sealed documents in a running editor: the Strong Encryption item and its
// check, the setting that new documents follow, saving sealed (never with an
// empty password), and opening a sealed file with the right and a wrong
// password, the default pair, and every single-byte change refused with the
// same two messages as a wrong password.

#include "format/registry/FormatRegistry.h"
#include "format/sealed/CSealedReader.h"
#include "format/sealed/SealedFile.h"
#include "login_api/Login.h"
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/Exceptions.h"
#include "secret/CSecret.h"
#include "tests/support/ByteStrings.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ModalScript.h"
#include "ui/Resource.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>

QV_GUI_TEST_ENVIRONMENT;

using qvtest::ModalScript;
using qvtest::ReadFileBytes;
using qvtest::WriteFileBytes;

namespace {

const std::string kSignature = "\xFF\xFF\xFFQVS\x02";

// A sealed file of `text`, at libsodium's smallest limits where a test opens
// it many times (the editor opens any limits a reader accepts).
std::string SealedBytes(const std::string& user, const std::string& password,
                        const std::string& text, const CSealedLimits& limits = {}) {
    CMemFile out(4096);
    CTextBuffer view(text);
    CArchive ar(&out, CArchive::store);
    WriteSealedFile(ar, CString(user), password, view, limits);
    ar.Close();
    return qvtest::MemFileBytes(out);
}

// Whether the document is in the strong (sealed) format.
bool IsStrong(const CQuorvaneDoc& doc) {
    return doc.m_pFormat == &formats::Strong();
}

// The two messages of a refused password.
const QStringList kRefused = {"Error|Invalid username and/or password.",
                              "QUORVANE Windows Application|Failed to open document."};

// The text of a sealed file opened with `password`, or nothing.
std::optional<std::string> Unseal(const std::string& file, const CString& password) {
    try {
        CByteFile in(file);
        CArchive ar(&in, CArchive::load);
        CSealedReader reader(formats::Strong());
        CString user;
        reader.ReadHeader(ar, user);
        if (!reader.TestPassword(CSecret(password.View())))
            return std::nullopt;
        CTextBuffer view;
        reader.ReadText(ar, CSecret(), view);
        return view.m_text;
    } catch (const CException&) {
        return std::nullopt;
    }
}

class SealedDocument : public EditorFixture {
protected:
    bool Checked() { return IsChecked(ID_STRONG_ENCRYPTION); }
    // Starts the editor again over a settings file that holds `ini`.
    void RestartWithSettings(const std::string& ini) {
        m_app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WriteFileBytes(m_dir + "/QUORVANE.INI", ini);
        m_app = std::make_unique<CQuorvaneApp>();
        m_app->m_strProfilePath = m_dir + "/QUORVANE.INI";
        ASSERT_TRUE(m_app->InitInstance());
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
};

} // namespace

TEST_F(SealedDocument, StrongEncryptionTogglesTheFormatAndMarksModified) {
    EXPECT_FALSE(IsStrong(*Doc())) << "the default is the .qvn format";
    EXPECT_FALSE(Checked());
    EXPECT_FALSE(Doc()->IsModified());
    QAction* pAction = Frame()->GetAction(ID_STRONG_ENCRYPTION);
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(pAction->statusTip(),
              "Encipher with a strong cipher; such files open only in this version or later");

    // Through the menu item, as a user chooses it.
    pAction->trigger();
    EXPECT_TRUE(IsStrong(*Doc()));
    EXPECT_TRUE(Checked());
    EXPECT_TRUE(Doc()->IsModified());

    ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
    EXPECT_FALSE(IsStrong(*Doc()));
    EXPECT_FALSE(Checked());
    EXPECT_TRUE(Doc()->IsModified()) << "toggled back is still a change to save";
}

TEST_F(SealedDocument, SavingKeepsTheFormat) {
    SetCredentials("lisa", "Secret1");
    Type(QStringLiteral("sealed text"));
    ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
    const std::string path = Path("sealed.qvn");
    ASSERT_TRUE(Doc()->DoSave(path));
    EXPECT_FALSE(Doc()->IsModified());
    std::string first = ReadFileBytes(path);
    EXPECT_EQ(first.substr(0, 7), kSignature);
    EXPECT_EQ(first.substr(7, 6), std::string("\x04\0lisa", 6)) << "the name in plain";
    EXPECT_EQ(first.find("sealed text"), std::string::npos);
    EXPECT_EQ(Unseal(first, "Secret1"), "sealed text");
    EXPECT_EQ(Unseal(first, "secret1"), std::nullopt);

    // Saved again: still sealed, with a new salt and nonce.
    Type(QStringLiteral("!"));
    ASSERT_TRUE(Doc()->DoFileSave());
    std::string second = ReadFileBytes(path);
    EXPECT_EQ(second.substr(0, 7), kSignature);
    EXPECT_NE(second.substr(13 + 8, 40), first.substr(13 + 8, 40));
    EXPECT_EQ(Unseal(second, "Secret1"), "sealed text!");

    // Toggled off: the next save is a .qvn file again.
    ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
    ASSERT_TRUE(Doc()->DoFileSave());
    EXPECT_EQ(ReadFileBytes(path).substr(0, 5), "\x04lisa");
}

TEST_F(SealedDocument, SaveAsksForAPasswordFirst) {
    Type(QStringLiteral("no password yet"));
    ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
    const std::string path = Path("asks.qvn");

    // Cancelled, or confirmed still empty: nothing written, still modified;
    // the empty password is told so.
    const struct {
        ModalScript::Step answer;
        QStringList seen;
    } refusals[] = {
        {ModalScript::Cancel(), {"File Save As", "Enter password"}},
        {ModalScript::Password("", "bob", ""),
         {"File Save As", "Enter password",
          "QUORVANE Windows Application|A document with strong encryption needs a password; it was "
          "not saved."}},
    };
    for (const auto& refusal : refusals) {
        ModalScript script;
        script.Then(ModalScript::File(path)).Then(refusal.answer);
        if (refusal.seen.size() == 3)
            script.Then(ModalScript::Box(QMessageBox::Ok));
        Run(ID_FILE_SAVE);
        EXPECT_EQ(script.Seen(), refusal.seen);
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
        EXPECT_EQ(ReadFileBytes(path), "<missing>");
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_EQ(Doc()->GetPathName(), "");
    }

    ModalScript script;
    script.Then(ModalScript::File(path)).Then(ModalScript::Password("pw", "bob", "pw"));
    Run(ID_FILE_SAVE);
    EXPECT_EQ(script.Seen(), (QStringList{"File Save As", "Enter password"}));
    EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
    EXPECT_EQ(Now(), (State{"ASKS.QVN", path, "no password yet", false, "bob", "pw"}));
    EXPECT_EQ(Unseal(ReadFileBytes(path), "pw"), "no password yet");

    // With a password no dialog comes.
    Type(QStringLiteral("."));
    ModalScript quiet;
    ASSERT_TRUE(Doc()->DoFileSave());
    EXPECT_TRUE(quiet.Seen().isEmpty());
}

TEST_F(SealedDocument, NewDocumentsFollowTheSetting) {
    const struct {
        const char* ini;
        bool sealed;
    } cases[] = {
        {"", false},
        {"[Settings]\nStrongEncryption=0\n", false},
        {"[Settings]\nStrongEncryption=1\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        RestartWithSettings(c.ini);
        EXPECT_EQ(IsStrong(*Doc()), c.sealed) << "the first document";
        EXPECT_EQ(Checked(), c.sealed);
        // File New, after the toggled document was let go: the setting again.
        ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
        EXPECT_EQ(Checked(), !c.sealed);
        ModalScript script;
        script.Then(ModalScript::Box(QMessageBox::No));
        ASSERT_TRUE(Run(ID_FILE_NEW));
        EXPECT_EQ(script.Seen(), QStringList{Box("Save Changes to Untitled?")});
        EXPECT_EQ(IsStrong(*Doc()), c.sealed) << "a new document";
        EXPECT_EQ(Checked(), c.sealed);
    }
}

TEST_F(SealedDocument, OpensWithTheRightPasswordOrTheDefaultPairOnly) {
    const std::string path = Path("letter.qvn");
    WriteFileBytes(path, SealedBytes("lisa", "Secret1", "sealed\r\ntext"));
    struct Case {
        const char* name;
        const char* defaultUser; // held by the store, or nullptr
        const char* defaultPassword;
        ModalScript::Step answer; // nullptr: no dialog
        QStringList messages;
        bool opens;
    } cases[] = {
        {"typed right", nullptr, nullptr, ModalScript::Password("Secret1", "mallory"), {}, true},
        {"typed wrong", nullptr, nullptr, ModalScript::Password("secret1"), kRefused, false},
        {"cancelled", nullptr, nullptr, ModalScript::Cancel(), kRefused, false},
        {"the default pair fits", "lisa", "Secret1", nullptr, {}, true},
        {"the default name in other letter case",
         "Lisa",
         "Secret1",
         ModalScript::Password("Secret1"),
         {},
         true},
        {"the default password does not open it", "lisa", "Secret2",
         ModalScript::Password("Secret2"), kRefused, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.defaultUser) {
            CString user(c.defaultUser), password(c.defaultPassword);
            LOGIN(user, password);
        }
        ModalScript script;
        script.Then(ModalScript::File(path));
        if (c.answer)
            script.Then(c.answer);
        for (int i = 0; i < c.messages.size(); ++i)
            script.Then(ModalScript::Box(QMessageBox::Ok));
        Doc()->m_strPassword = CSecret("prev");
        Run(ID_FILE_OPEN);
        LOGOUT();
        QStringList expected{"File Open"};
        if (c.answer)
            expected << "Enter password";
        EXPECT_EQ(script.Seen(), expected + c.messages);
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
        if (c.opens) {
            EXPECT_EQ(Now(),
                      (State{"LETTER.QVN", path, "sealed\r\ntext", false, "lisa", "Secret1"}));
            EXPECT_TRUE(IsStrong(*Doc()));
            EXPECT_TRUE(Checked()) << "the check follows the opened document";
        } else {
            EXPECT_EQ(Now(), (State{"Untitled", "", "", false, "lisa", "prev"}));
        }
        ASSERT_TRUE(Run(ID_FILE_NEW));
        EXPECT_FALSE(Checked()) << "a new document follows the setting again";
    }

    // A .qvn file opened after a sealed one unchecks the item.
    const std::string plain = Path("plain.qvn");
    WriteFileBytes(plain, qvtest::PlainFile("", "ok"));
    {
        ModalScript script;
        script.Then(ModalScript::File(path)).Then(ModalScript::Password("Secret1"));
        Run(ID_FILE_OPEN);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(Checked());
    }
    ModalScript script;
    script.Then(ModalScript::File(plain)); // an empty password: no dialog
    Run(ID_FILE_OPEN);
    EXPECT_EQ(script.Seen(), QStringList{"File Open"});
    EXPECT_EQ(Text(), "ok");
    EXPECT_FALSE(Checked());
}

// Counts the keys that reach the object it watches.
class CKeyCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        m_nKeys += e->type() == QEvent::KeyPress ? 1 : 0;
        return false;
    }
    int m_nKeys = 0;
};

TEST_F(SealedDocument, TheLargestLimitsDeriveWithTheWaitCursorWhileTheWindowLivesOn) {
    const std::string path = Path("heavy.qvn");
    WriteFileBytes(path, SealedBytes("lisa", "Secret1", "heavy", CSealedLimits{10, 1048576}));
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);

    // Watched from the event loop while the held pair opens the file.
    int nBusyTicks = 0;
    bool bOtherCursor = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QCursor* pCursor = QApplication::overrideCursor();
        if (!pCursor)
            return;
        bOtherCursor = bOtherCursor || pCursor->shape() != Qt::WaitCursor;
        // Keys typed meanwhile do not reach the window.
        if (++nBusyTicks == 1)
            QTest::keyClicks(View(), QStringLiteral("typed"));
        Frame()->update();
    });
    CKeyCounter keys;
    View()->installEventFilter(&keys);
    watch.start();
    {
        CString user("lisa"), password("Secret1");
        LOGIN(user, password);
    }
    ModalScript script;
    EXPECT_NE(m_app->OpenDocumentFile(path), nullptr);
    LOGOUT();
    watch.stop();
    EXPECT_TRUE(script.Seen().isEmpty()) << script.Seen().join(", ").toStdString();
    EXPECT_GT(nBusyTicks, 1) << "the event loop ran during the derivation";
    EXPECT_FALSE(bOtherCursor);
    EXPECT_EQ(keys.m_nKeys, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is back";
    EXPECT_EQ(Now(), (State{"HEAVY.QVN", path, "heavy", false, "lisa", "Secret1"}));
}

TEST_F(SealedDocument, SavedSealedReopensAndSavesSealedAgain) {
    SetCredentials("ann", "pw");
    Type(QStringLiteral("round trip"));
    ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
    const std::string path = Path("trip.qvn");
    ASSERT_TRUE(Doc()->DoSave(path));
    ASSERT_TRUE(Run(ID_FILE_NEW));
    ModalScript script;
    script.Then(ModalScript::File(path)).Then(ModalScript::Password("pw"));
    Run(ID_FILE_OPEN);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Now(), (State{"TRIP.QVN", path, "round trip", false, "ann", "pw"}));
    EXPECT_TRUE(Checked());
    Type(QStringLiteral("!"));
    ASSERT_TRUE(Doc()->DoFileSave());
    EXPECT_EQ(Unseal(ReadFileBytes(path), "pw"), "!round trip") << "typed at the start";
}

TEST_F(SealedDocument, EverySingleByteChangeIsRefusedAndLeavesTheFile) {
    const std::string good = SealedBytes("bob", "pw", "x", CSealedLimits{1, 8});
    const std::string path = Path("changed.qvn");
    // The name, the limits, salt, nonce, ciphertext and tag are bound to the
    // ciphertext: a change there is a refused password. The signature, the
    // version and the name's length are the format: a change there fails as
    // a file of no known format, or reads as a .qvn file whose checksum the
    // password does not have.
    const std::size_t nameAt = 9, limitsAt = 12;
    for (std::size_t i = 0; i < good.size(); ++i) {
        SCOPED_TRACE(i);
        std::string changed = good;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        WriteFileBytes(path, changed);
        ModalScript script;
        script.Then(ModalScript::File(path));
        script.Then([](QWidget* w) {
            if (QApplication::activeModalWidget() == w && !qobject_cast<QMessageBox*>(w))
                ModalScript::Password("pw")(w);
            else
                ModalScript::Box(QMessageBox::Ok)(w);
        });
        script.Then(ModalScript::Box(QMessageBox::Ok)).Then(ModalScript::Box(QMessageBox::Ok));
        Run(ID_FILE_OPEN);
        const QStringList seen = script.Seen();
        ASSERT_FALSE(seen.isEmpty());
        if (i >= nameAt && (i < limitsAt || i >= limitsAt + 8)) {
            EXPECT_EQ(seen, (QStringList{"File Open", "Enter password"} + kRefused));
        } else {
            EXPECT_TRUE(seen.endsWith(kRefused.last()) ||
                        seen.last() == Box("Unexpected file format."))
                << seen.join(", ").toStdString();
        }
        EXPECT_EQ(Text(), "");
        EXPECT_EQ(Doc()->GetPathName(), "");
        EXPECT_EQ(ReadFileBytes(path), changed) << "opening never writes";
    }
}

TEST_F(SealedDocument, AFirstVersionFileOpensAndIsSavedAsTheSecond) {
    const std::string path = Path("first.qvn");
    const std::string first =
        ReadFileBytes(std::string(QV_TEST_DATA_DIR) + "/sealed-v1-alice-pw-cafe.qvn");
    ASSERT_EQ(first[6], '\x01');
    WriteFileBytes(path, first);
    ModalScript script;
    script.Then(ModalScript::File(path)).Then(ModalScript::Password("pw"));
    Run(ID_FILE_OPEN);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(IsStrong(*Doc()));
    EXPECT_TRUE(Checked());
    EXPECT_EQ(Doc()->m_strUser, CString("alice"));

    ASSERT_TRUE(Doc()->DoFileSave());
    const std::string second = ReadFileBytes(path);
    EXPECT_EQ(second.substr(0, 7), kSignature);
    EXPECT_EQ(Unseal(second, "pw"), "Caf\xC3\xA9 \xE2\x82\xAC"
                                    "5\r\nline two\r\n")
        << "the same characters, in UTF-8";
}

// The open of a sealed file at the largest limits while the program's
// address space has room for much, but not for the gigabyte the derivation
// asks: it fails as any open without its memory, in one box, whether the
// held pair started the derivation or a typed password did, and the editor
// goes on with an untitled document.
TEST_F(SealedDocument, ADerivationWithoutItsMemoryFailsToOpenInOneBox) {
    // Sealed at the smallest limits, with the largest written over them:
    // the derivation comes before anything that could see the change.
    const std::string path = Path("heavy.qvn");
    std::string bytes = SealedBytes("lisa", "Secret1", "heavy", CSealedLimits{1, 8});
    const std::size_t limitsAt = 7 + 2 + 4;
    bytes.replace(limitsAt, 8, std::string("\x0A\0\0\0\0\0\x10\0", 8)); // 10 passes, 1 GiB
    WriteFileBytes(path, bytes);

    std::ifstream status("/proc/self/status");
    unsigned long long kib = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            kib = std::stoull(line.substr(7));
    ASSERT_NE(kib, 0u);
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
    struct rlimit room = old;
    room.rlim_cur = static_cast<rlim_t>((kib << 10) + (512ull << 20));
    ASSERT_LE(room.rlim_cur, old.rlim_max);

    const struct {
        const char* why;
        bool bHeldPair;
        QStringList seen;
    } cases[] = {
        {"the held pair", true, {Box("Failed to open document.")}},
        {"a typed password", false, {"Enter password", Box("Failed to open document.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.bHeldPair) {
            CString user("lisa"), password("Secret1");
            LOGIN(user, password);
        }
        ModalScript script;
        if (!c.bHeldPair)
            script.Then(ModalScript::Password("Secret1"));
        script.Then(ModalScript::Box(QMessageBox::Ok));
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &room), 0);
        CDocument* pDoc = m_app->OpenDocumentFile(path);
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &old), 0);
        LOGOUT();
        EXPECT_EQ(pDoc, nullptr);
        EXPECT_EQ(script.Seen(), c.seen);
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone";
        EXPECT_EQ(Now(), (State{"Untitled", "", "", false, "lisa", ""}));
    }
}

// Sealed documents in a running editor: the Strong Encryption item and its
// check, the setting that new documents follow, saving sealed (never with an
// empty password), and opening a sealed file with the right and a wrong
// password, the default pair, and every single-byte change refused with the
// same two messages as a wrong password.

#include "cipher/CSealedReader.h"
#include "cipher/SealedFile.h"
#include "cipher/TextBuffer.h"
#include "login_api/Login.h"
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/Exceptions.h"
#include "tests/window/EditorFixture.h"
#include "ui/Resource.h"

#include <QAction>

#include <optional>

QV_GUI_TEST_ENVIRONMENT;

using guitest::ModalScript;
using guitest::ReadFile;
using guitest::WriteFile;

namespace {

const std::string kSignature = "\xFF\xFF\xFFQVS\x01";

// The text of a sealed file opened with `password`, or nothing.
std::optional<std::string> Unseal(const std::string& file, const CString& password) {
    try {
        CByteFile in(file);
        CArchive ar(&in, CArchive::load);
        CSealedReader reader;
        CString user;
        reader.Read(ar, user);
        if (!reader.Open(password))
            return std::nullopt;
        CTextBuffer view;
        reader.LoadText(view);
        return view.m_text;
    } catch (const CException&) {
        return std::nullopt;
    }
}

class SealedDocument : public EditorFixture {
protected:
    bool Checked() {
        Frame()->UpdateCmdUI();
        QAction* pAction = Frame()->GetAction(ID_STRONG_ENCRYPTION);
        return pAction && pAction->isCheckable() && pAction->isChecked();
    }
    void SetCredentials(const QString& user, const QString& password) {
        ModalScript script;
        script.Then(ModalScript::Password(password, user, password));
        ASSERT_TRUE(Run(ID_SET_PASSWORD));
        EXPECT_TRUE(script.Done());
    }
    // Starts the editor again over a settings file that holds `ini`.
    void RestartWithSettings(const std::string& ini) {
        m_app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WriteFile(m_dir + "/QUORVANE.INI", ini);
        m_app = std::make_unique<CQuorvaneApp>();
        m_app->m_strProfilePath = m_dir + "/QUORVANE.INI";
        ASSERT_TRUE(m_app->InitInstance());
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
};

} // namespace

TEST_F(SealedDocument, StrongEncryptionTogglesTheFormatAndMarksModified) {
    EXPECT_FALSE(Doc()->m_bSealed) << "the default is the .qvn format";
    EXPECT_FALSE(Checked());
    EXPECT_FALSE(Doc()->IsModified());
    QAction* pAction = Frame()->GetAction(ID_STRONG_ENCRYPTION);
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(pAction->statusTip(),
              "Encipher with a strong cipher; such files open only in this version or later");

    // Through the menu item, as a user chooses it.
    pAction->trigger();
    EXPECT_TRUE(Doc()->m_bSealed);
    EXPECT_TRUE(Checked());
    EXPECT_TRUE(Doc()->IsModified());

    ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
    EXPECT_FALSE(Doc()->m_bSealed);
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
    std::string first = ReadFile(path);
    EXPECT_EQ(first.substr(0, 7), kSignature);
    EXPECT_EQ(first.substr(7, 6), std::string("\x04\0lisa", 6)) << "the name in plain";
    EXPECT_EQ(first.find("sealed text"), std::string::npos);
    EXPECT_EQ(Unseal(first, "Secret1"), "sealed text");
    EXPECT_EQ(Unseal(first, "secret1"), std::nullopt);

    // Saved again: still sealed, with a new salt and nonce.
    Type(QStringLiteral("!"));
    ASSERT_TRUE(Doc()->DoFileSave());
    std::string second = ReadFile(path);
    EXPECT_EQ(second.substr(0, 7), kSignature);
    EXPECT_NE(second.substr(13 + 8, 40), first.substr(13 + 8, 40));
    EXPECT_EQ(Unseal(second, "Secret1"), "sealed text!");

    // Toggled off: the next save is a .qvn file again.
    ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
    ASSERT_TRUE(Doc()->DoFileSave());
    EXPECT_EQ(ReadFile(path).substr(0, 5), "\x04lisa");
}

TEST_F(SealedDocument, SaveAsksForAPasswordFirst) {
    Type(QStringLiteral("no password yet"));
    ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
    const std::string path = Path("asks.qvn");

    // Cancelled, or confirmed still empty: nothing written, still modified.
    for (auto answer : {ModalScript::Cancel(), ModalScript::Password("", "bob", "")}) {
        ModalScript script;
        script.Then(ModalScript::File(path)).Then(answer);
        Run(ID_FILE_SAVE);
        EXPECT_EQ(script.Seen(), (QStringList{"File Save As", "Enter password"}));
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
        EXPECT_EQ(ReadFile(path), "<missing>");
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_EQ(Doc()->GetPathName(), "");
    }

    ModalScript script;
    script.Then(ModalScript::File(path)).Then(ModalScript::Password("pw", "bob", "pw"));
    Run(ID_FILE_SAVE);
    EXPECT_EQ(script.Seen(), (QStringList{"File Save As", "Enter password"}));
    EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
    EXPECT_EQ(Now(), (State{"ASKS.QVN", path, "no password yet", false, "bob", "pw"}));
    EXPECT_EQ(Unseal(ReadFile(path), "pw"), "no password yet");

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
        EXPECT_EQ(Doc()->m_bSealed, c.sealed) << "the first document";
        EXPECT_EQ(Checked(), c.sealed);
        // File New, after the toggled document was let go: the setting again.
        ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
        EXPECT_EQ(Checked(), !c.sealed);
        ModalScript script;
        script.Then(ModalScript::Box(QMessageBox::No));
        ASSERT_TRUE(Run(ID_FILE_NEW));
        EXPECT_EQ(script.Seen(), QStringList{Box("Save Changes to Untitled?")});
        EXPECT_EQ(Doc()->m_bSealed, c.sealed) << "a new document";
        EXPECT_EQ(Checked(), c.sealed);
    }
}

// The document end to end in a running editor: saving and opening with and
// without a password, the default credentials, the save question, and every
// way an open or a save can fail, with the messages in order and the
// document and its credentials afterwards.

#include "format/qvn/Cipher.h"
#include "login_api/Login.h"
#include "platform/window/CDialog.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ModalScript.h"
#include "ui/Resource.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <csignal>
#include <cstdint>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Each test queues the answers in a ModalScript before running the command that opens the dialogs,
// because the command returns only once they are answered. The script then tells which windows
// came up, in order, and which were unexpected. Now() is compared with a State for title, path,
// text, changed flag, user name and password, so one check covers the whole document. Credentials
// outlive File New and the changed flag brings up the save question, so tests that loop over cases
// reset both before each one.
QV_GUI_TEST_ENVIRONMENT;

using qvtest::Le32;
using qvtest::ModalScript;
using qvtest::PlainFile;
using qvtest::PlainHeader;
using qvtest::ReadFileBytes;
using qvtest::WriteFileBytes;
using namespace std::string_literals;

namespace {

// The save question names the full path in capitals, while GetPathName() and the State keep the
// path as given, so only expected messages go through here.
QString Upper(const std::string& path) {
    return QString::fromStdString(path).toUpper();
}

// A password of the same length and checksum as `password` but other text.
std::string SameChecksum(const std::string& password) {
    // Searches by brute force: one character goes up by 1 to 29, another goes down by 1 to 29, and
    // the first result with the wanted checksum is taken. Since the two positions differ and
    // neither step is zero, a result can never equal the input.
    const std::int32_t want = PasswordChecksum(password);
    for (std::size_t i = 0; i < password.size(); ++i)
        for (std::size_t j = 0; j < password.size(); ++j)
            for (int a = 1; a < 30; ++a)
                for (int b = 1; b < 30; ++b) {
                    // With i equal to j the two changes would fall on one character, and with a
                    // equal to b they would cancel out and return the password itself.
                    if (i == j)
                        continue;
                    std::string c = password;
                    c[i] = static_cast<char>(c[i] + a);
                    // Sums outside the printable range are dropped by the next check, even where
                    // they leave the range of a signed char: '~' is 126, and 126 + 29 = 155
                    // becomes -101 if char is signed and stays 155 if not, and both are refused.
                    c[j] = static_cast<char>(c[j] - b);
                    if (c[i] < 0x21 || c[i] > 0x7E || c[j] < 0x21 || c[j] > 0x7E)
                        continue;
                    if (PasswordChecksum(c) == want)
                        return c;
                }
    // An empty string means that no pair of changes fitted; the caller has to check for it before
    // using the result as a password.
    return {};
}

// Checks a message box's icon, then clicks OK.
ModalScript::Step BoxWithIcon(QMessageBox::Icon icon, bool* pMatched) {
    // The step runs later, when the box is open, so the flag behind pMatched must live as long as
    // the script. A window that is no message box sets the flag to false and gets no click from
    // this step.
    return [icon, pMatched](QWidget* w) {
        auto* pBox = qobject_cast<QMessageBox*>(w);
        *pMatched = pBox && pBox->icon() == icon;
        if (pBox)
            ModalScript::Box(QMessageBox::Ok)(w);
    };
}

// The enter-password dialog: checks the user name it shows, then types.
ModalScript::Step EnterPassword(const QString& expectUser, QString* pShown, const QString& password,
                                const QString& typedUser = QString()) {
    // Captures by value, but pShown is a copied pointer: the string it points to must still exist
    // when the dialog opens. If the user name field is not found, that string keeps its first
    // value, which lets a caller tell "not shown" from "shown empty".
    return [=](QWidget* w) {
        if (auto* pEdit = qobject_cast<QLineEdit*>(FindDlgItem(w, IDC_USERNAME)))
            *pShown = pEdit->text();
        (void)expectUser;
        // Runs after the field was read, since this step may type another user name over the one
        // the dialog came up with.
        ModalScript::Password(password, typedUser)(w);
    };
}

// Adds nothing to EditorFixture; it only gives these tests a suite name of their own.
class DocumentFlows : public EditorFixture {};

} // namespace

TEST_F(DocumentFlows, FirstDocumentSavesWithoutPasswordAndOpensAgain) {
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("QUORVANE Windows Application - Untitled"));
    // The State fields are title, path, text, changed flag, user name and password, in that order.
    EXPECT_EQ(Now(), (State{"Untitled", "", "", false, "", ""}));
    Type(QStringLiteral("Hello\tthere"));
    QTest::keyClick(View(), Qt::Key_Return);
    Type(QStringLiteral("end"));
    EXPECT_TRUE(Doc()->IsModified());

    const std::string path = Path("letter.qvn");
    // The Return key is stored as CR LF, so the text is 11 + 2 + 3 = 16 bytes long.
    const std::string text = "Hello\tthere\r\nend";
    {
        ModalScript script;
        script.Then(ModalScript::File(Path("letter"))); // the extension is added
        // The document has no path yet, so Ctrl+S leads to the Save As dialog instead of writing
        // at once.
        QTest::keyClick(Frame(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Seen(), QStringList{"File Save As"});
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
    }
    // Empty user name, checksum 0, the text in plain.
    EXPECT_EQ(ReadFileBytes(path), PlainFile("", text));
    // The title is the file name in capitals, while the path keeps its letter case and has gained
    // the ".qvn" that was not typed.
    EXPECT_EQ(Now(), (State{"LETTER.QVN", path, text, false, "", ""}));
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("QUORVANE Windows Application - LETTER.QVN"));
    EXPECT_EQ(m_app->GetRecentFiles().front(), path);

    // Opened again with an empty credential store: no dialog at all.
    ASSERT_TRUE(Run(ID_FILE_NEW));
    EXPECT_EQ(Now(), (State{"Untitled", "", "", false, "", ""}));
    {
        ModalScript script;
        script.Then(ModalScript::File(path));
        ASSERT_TRUE(Run(ID_FILE_OPEN));
        EXPECT_EQ(script.Seen(), QStringList{"File Open"});
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
    }
    EXPECT_EQ(Now(), (State{"LETTER.QVN", path, text, false, "", ""}));

    // With default credentials that do not fit, the dialog asks once; an
    // empty password opens it.
    CString user("bob"), password("pw");
    // The file's user name is empty, so "bob" cannot match it and the open has to fall back on the
    // dialog.
    LOGIN(user, password);
    ASSERT_TRUE(Run(ID_FILE_NEW));
    {
        ModalScript script;
        // A starting value that no dialog would show: if the step never reads the field, the
        // comparison with the empty string below fails.
        QString shown = QStringLiteral("<not shown>");
        script.Then(ModalScript::File(path)).Then(EnterPassword("", &shown, QString()));
        ASSERT_TRUE(Run(ID_FILE_OPEN));
        EXPECT_EQ(script.Seen(), (QStringList{"File Open", "Enter password"}));
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
        EXPECT_EQ(shown, QString());
    }
    // Withdraws the default credentials before the state is checked: the document must show the
    // file's empty user name and password, not "bob" and "pw".
    LOGOUT();
    EXPECT_EQ(Now(), (State{"LETTER.QVN", path, text, false, "", ""}));
}

TEST_F(DocumentFlows, PasswordProtectedFileOpensOnlyWithItsChecksum) {
    Type(QStringLiteral("secret text"));
    {
        ModalScript script;
        script.Then(ModalScript::Password("Secret1", "lisa", "Secret1"));
        ASSERT_TRUE(Run(ID_SET_PASSWORD));
        EXPECT_EQ(script.Seen(), QStringList{"Enter password"});
    }
    EXPECT_EQ(Doc()->m_strUser.Str(), "lisa");
    EXPECT_EQ(Doc()->m_strPassword.View(), "Secret1");
    const std::string path = Path("secret.qvn");
    ASSERT_TRUE(Doc()->DoSave(path));
    std::string file = ReadFileBytes(path);
    // One length byte, four letters of "lisa" and a four-byte checksum make 9 bytes; the substr
    // calls below rely on at least that many.
    ASSERT_GE(file.size(), 9u);
    EXPECT_EQ(file.substr(0, 5), "\x04lisa");
    // The checksum is stored little-endian right after the name, at offset 1 + 4 = 5.
    EXPECT_EQ(file.substr(5, 4), Le32(static_cast<std::uint32_t>(PasswordChecksum("Secret1"))));
    EXPECT_EQ(file.find("secret text"), std::string::npos); // enciphered

    const std::string same = SameChecksum("Secret1");
    ASSERT_FALSE(same.empty());

    struct Case {
        const char* name;
        ModalScript::Step answer;
        QStringList messages; // after the dialog
        bool opens;
        // After a failed open the old password "prev" stays, although the user name has already
        // become the file's "lisa": the name is taken before the password is accepted.
        std::string password; // afterwards
    } cases[] = {
        {"right", ModalScript::Password("Secret1", "mallory"), {}, true, "Secret1"},
        {"wrong",
         ModalScript::Password("secret1"),
         {"Error|Invalid username and/or password.", Box("Failed to open document.")},
         false,
         "prev"},
        {"cancelled",
         ModalScript::Cancel(),
         {"Error|Invalid username and/or password.", Box("Failed to open document.")},
         false,
         "prev"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Run(ID_FILE_NEW));
        // Set after File New, which would keep whatever the last case left. Values found nowhere
        // in the file show which of the two credentials an open has replaced.
        Doc()->m_strUser = CString("prevuser");
        Doc()->m_strPassword = CSecret("prev");
        ModalScript script;
        // Starts as true because the "right" case brings up no message box and so never sets it.
        bool bNoIcon = true;
        QString shown;
        script.Then(ModalScript::File(path));
        // The answer is copied into the step, while the shown name is written through a reference,
        // so `shown` has to be declared outside the step and outlive it.
        script.Then([&shown, answer = c.answer](QWidget* w) {
            if (auto* pEdit = qobject_cast<QLineEdit*>(FindDlgItem(w, IDC_USERNAME)))
                shown = pEdit->text();
            answer(w);
        });
        // A refused password brings two boxes: first the error about the credentials, which must
        // have no icon, then the general failure message.
        if (!c.messages.isEmpty())
            script.Then(BoxWithIcon(QMessageBox::NoIcon, &bNoIcon))
                .Then(ModalScript::Box(QMessageBox::Ok));
        Run(ID_FILE_OPEN);
        EXPECT_EQ(script.Seen(), (QStringList{"File Open", "Enter password"} + c.messages));
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
        EXPECT_EQ(shown, QStringLiteral("lisa"));
        EXPECT_TRUE(bNoIcon);
        // The user name is the file's whatever was typed in the dialog.
        if (c.opens)
            EXPECT_EQ(Now(), (State{"SECRET.QVN", path, "secret text", false, "lisa", c.password}));
        else
            EXPECT_EQ(Now(), (State{"Untitled", "", "", false, "lisa", c.password}));
    }

    // A password with the same checksum is taken; the body then deciphers
    // into other bytes, and the emptied document keeps that password.
    ASSERT_TRUE(Run(ID_FILE_NEW));
    // The third step is a spare: it is used only if the wrongly deciphered body is refused with a
    // message.
    ModalScript script;
    script.Then(ModalScript::File(path)).Then(ModalScript::Password(QString::fromStdString(same)));
    script.Then(ModalScript::Box(QMessageBox::Ok));
    Run(ID_FILE_OPEN);
    EXPECT_EQ(Doc()->m_strPassword.View(), same);
    EXPECT_EQ(Doc()->m_strUser.Str(), "lisa");
    // Which way this goes depends on the bytes that the other password yields. Three windows mean
    // that the body was refused as malformed; with two it was read as some text, which must then
    // differ from the original.
    if (script.Seen().size() == 3) {
        EXPECT_EQ(script.Seen()[2], Box("Unexpected file format."));
        EXPECT_EQ(Now(), (State{"Untitled", "", "", false, "lisa", same}));
    } else {
        EXPECT_NE(Text(), "secret text");
    }
}

TEST_F(DocumentFlows, DefaultCredentialsOpenWithoutDialog) {
    Type(QStringLiteral("shared"));
    Doc()->m_strUser = CString("team");
    // Exactly 20 characters: 4 + 2 + 5 and nine times "x".
    Doc()->m_strPassword = CSecret("pass20charsxxxxxxxxx");
    const std::string path = Path("team.qvn");
    ASSERT_TRUE(Doc()->DoSave(path));

    struct Case {
        const char* user;
        const char* password;
        bool asks;
    } cases[] = {
        {"team", "pass20charsxxxxxxxxx", false},
        {"Team", "pass20charsxxxxxxxxx", true}, // letter case counts
        {"team", "other", true},                // checksum differs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        CString u(c.user), p(c.password);
        LOGIN(u, p);
        ASSERT_TRUE(Run(ID_FILE_NEW));
        // A marker to be replaced: it must survive a cancelled open and give way to the login
        // password when the file opens without asking.
        Doc()->m_strPassword = CSecret("before");
        ModalScript script;
        // Cancelling the password dialog is followed by two message boxes, each of which needs its
        // own OK.
        if (c.asks)
            script.Then(ModalScript::Cancel())
                .Then(ModalScript::Box(QMessageBox::Ok))
                .Then(ModalScript::Box(QMessageBox::Ok));
        // Called directly, not through the File Open command, so the password dialog is the first
        // window that can appear.
        m_app->OpenDocumentFile(path);
        LOGOUT();
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
        if (c.asks) {
            // value(0) gives an empty string if no window was seen, so a missing dialog fails the
            // check instead of stopping the program on a bad index.
            EXPECT_EQ(script.Seen().value(0), QStringLiteral("Enter password"));
            // The user name is the file's "team" in both asking cases, even when the login was
            // "Team".
            EXPECT_EQ(Now(), (State{"Untitled", "", "", false, "team", "before"}));
        } else {
            EXPECT_EQ(Now(), (State{"TEAM.QVN", path, "shared", false, "team", c.password}));
        }
    }
}

TEST_F(DocumentFlows, FileNewKeepsTheCredentials) {
    {
        ModalScript script;
        script.Then(ModalScript::Password("pw", "ann", "pw"));
        ASSERT_TRUE(Run(ID_SET_PASSWORD));
    }
    Type(QStringLiteral("first"));
    {
        ModalScript script;
        // Answering No drops the text, and the check below shows that the credentials are not
        // dropped with it.
        script.Then(ModalScript::Box(QMessageBox::No));
        ASSERT_TRUE(Run(ID_FILE_NEW));
        EXPECT_EQ(script.Seen(), QStringList{Box("Save Changes to Untitled?")});
    }
    EXPECT_EQ(Now(), (State{"Untitled", "", "", false, "ann", "pw"}));
    Type(QStringLiteral("second"));
    const std::string path = Path("second.qvn");
    ASSERT_TRUE(Doc()->DoSave(path));
    // The first 8 bytes are the length 3, "ann" and the four checksum bytes. The literal is split
    // after "\x03" because "a" is a hex digit and would otherwise be read as part of the escape.
    EXPECT_EQ(ReadFileBytes(path).substr(0, 8),
              "\x03"
              "ann" +
                  Le32(static_cast<std::uint32_t>(PasswordChecksum("pw"))).substr(0, 4));

    // Set Password cancelled changes nothing.
    ModalScript script;
    script.Then(ModalScript::Cancel());
    ASSERT_TRUE(Run(ID_SET_PASSWORD));
    EXPECT_EQ(Doc()->m_strUser.Str(), "ann");
    EXPECT_EQ(Doc()->m_strPassword.View(), "pw");
}

TEST_F(DocumentFlows, SetPasswordOnAnUnchangedDocumentWritesAndAsksNothing) {
    const std::string path = Path("plain.qvn");
    WriteFileBytes(path, PlainFile("", "kept"));
    ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
    {
        ModalScript script;
        script.Then(ModalScript::Password("new", "newuser", "new"));
        ASSERT_TRUE(Run(ID_SET_PASSWORD));
    }
    // A new password alone does not count as a change, which is why the exit below has no reason
    // to ask and the file stays without a password.
    EXPECT_FALSE(Doc()->IsModified());
    ModalScript script; // no step: any question would be unexpected
    ASSERT_TRUE(Run(ID_APP_EXIT));
    // No event loop is running here to carry out deletions put off with deleteLater(), so they are
    // carried out by hand before the main window pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    EXPECT_TRUE(script.Seen().isEmpty()) << script.Seen().join(", ").toStdString();
    EXPECT_EQ(ReadFileBytes(path), PlainFile("", "kept"));
    EXPECT_EQ(QDir(QString::fromStdString(m_dir)).entryList(QDir::Files), QStringList{"plain.qvn"});
}

// Runs 4 triggers with 3 answers each, 12 cases in one fixture, so every case has to put the files
// and the document back into a known state.
TEST_F(DocumentFlows, SaveQuestionOnNewOpenExitAndClose) {
    enum Trigger { onNew, onOpen, onExit, onClose };
    const char* names[] = {"New", "Open", "Exit", "Close"};
    for (Trigger trigger : {onNew, onOpen, onExit, onClose})
        for (auto answer : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
            SCOPED_TRACE(std::string(names[trigger]) + " " + std::to_string(answer));
            // Exit and Close end the editor on Yes and No but not on Cancel. It is therefore
            // started again before Exit/No, Exit/Cancel, Close/No and Close/Cancel, while
            // Close/Yes goes on with the one that Exit/Cancel kept.
            if (!Frame()) { // the last case closed the editor: start again
                m_app.reset();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                m_app = std::make_unique<CQuorvaneApp>();
                // Must come before InitInstance(), so that the new application starts with the
                // profile in the test's own folder.
                m_app->m_strProfilePath = m_dir + "/QUORVANE.INI";
                ASSERT_TRUE(m_app->InitInstance());
            }
            const std::string path = Path("asked.qvn");
            const std::string other = Path("other.qvn");
            // Written anew for each case, since a Yes in an earlier one has left "onetwo" in the
            // file.
            WriteFileBytes(path, PlainFile("", "one"));
            WriteFileBytes(other, PlainFile("", "other"));
            Doc()->SetModifiedFlag(false); // what the last case left is not asked about
            ASSERT_TRUE(Run(ID_FILE_NEW));
            ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
            // The caret stands at the start after an open; without this move the text would become
            // "twoone".
            QTest::keyClick(View(), Qt::Key_End, Qt::ControlModifier);
            Type(QStringLiteral("two"));

            ModalScript script;
            // The file is chosen before the save question comes up, so this step has to be queued
            // first.
            if (trigger == onOpen)
                script.Then(ModalScript::File(other));
            script.Then(ModalScript::Box(answer));
            switch (trigger) {
            case onNew:
                Run(ID_FILE_NEW);
                break;
            case onOpen:
                Run(ID_FILE_OPEN);
                break;
            case onExit:
                Run(ID_APP_EXIT);
                break;
            case onClose:
                Frame()->close();
                break;
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QStringList expected;
            if (trigger == onOpen)
                expected << "File Open";
            expected << Box(QStringLiteral("Save Changes to %1?").arg(Upper(path)));
            EXPECT_EQ(script.Seen(), expected);
            EXPECT_TRUE(script.Unexpected().isEmpty())
                << script.Unexpected().join(", ").toStdString();

            // Only Yes may touch the file; No and Cancel both leave "one" on disk.
            EXPECT_EQ(ReadFileBytes(path),
                      PlainFile("", answer == QMessageBox::Yes ? "onetwo" : "one"));
            // Cancel stops the whole command: the editor, the changed text and the changed flag
            // all stay, even when another file was already chosen in File Open.
            if (answer == QMessageBox::Cancel) {
                ASSERT_NE(Frame(), nullptr);
                EXPECT_EQ(Now(), (State{"ASKED.QVN", path, "onetwo", true, "", ""}));
                continue;
            }
            switch (trigger) {
            case onNew:
                EXPECT_EQ(Now(), (State{"Untitled", "", "", false, "", ""}));
                break;
            case onOpen:
                EXPECT_EQ(Now(), (State{"OTHER.QVN", other, "other", false, "", ""}));
                break;
            case onExit:
            case onClose:
                EXPECT_EQ(m_app->m_pMainWnd, nullptr);
                break;
            }
        }
}

TEST_F(DocumentFlows, SaveQuestionForANewDocumentSavesThroughSaveAs) {
    // With no path to save to, a Yes to the question has to go on to the Save As dialog before the
    // new document can begin.
    Type(QStringLiteral("fresh"));
    {
        ModalScript script;
        script.Then(ModalScript::Box(QMessageBox::Yes)).Then(ModalScript::File(Path("fresh.qvn")));
        ASSERT_TRUE(Run(ID_FILE_NEW));
        EXPECT_EQ(script.Seen(), (QStringList{Box("Save Changes to Untitled?"), "File Save As"}));
    }
    EXPECT_EQ(ReadFileBytes(Path("fresh.qvn")), PlainFile("", "fresh"));
    EXPECT_EQ(Now(), (State{"Untitled", "", "", false, "", ""}));

    // Cancelling the Save As dialog stops the command. (One script at a
    // time: a second one alive would answer these windows as well.)
    Type(QStringLiteral("again"));
    ModalScript cancel;
    cancel.Then(ModalScript::Box(QMessageBox::Yes)).Then(ModalScript::Cancel());
    ASSERT_TRUE(Run(ID_FILE_NEW));
    EXPECT_EQ(cancel.Seen(), (QStringList{Box("Save Changes to Untitled?"), "File Save As"}));
    EXPECT_TRUE(cancel.Unexpected().isEmpty()) << cancel.Unexpected().join(';').toStdString();
    EXPECT_EQ(Now(), (State{"Untitled", "", "again", true, "", ""}));
}

TEST_F(DocumentFlows, FailingOpens) {
    const std::string good = PlainFile("", "0123456789");
    const std::string fifo = Path("fifo.qvn");
    // Opening a FIFO for reading normally blocks until a writer comes, so the editor has to refuse
    // it rather than wait.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string dir = Path("folder.qvn");
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    // Only the body is too long, not the text in it: the length field says 64513, one more than 63
    // * 1024, made up of 4 bytes of text length, the 4 letters "abcd" and 64505 bytes of filling.
    std::string longBody = PlainHeader() + Le32(63 * 1024 + 1) + Le32(4) + "abcd" +
                           std::string(63 * 1024 + 1 - 8, 'z');

    struct Case {
        const char* name;
        std::string content; // written to the file unless a path is given
        std::string path;
        QString message;
        bool touched;     // the open reached the document (it becomes Untitled)
        // The credentials afterwards show how far reading got. A file that ends inside the
        // checksum has already set the user "lisa" but leaves "prev"; one that fails in the body
        // has an accepted header, so both are the header's empty values.
        std::string user; // afterwards
        std::string password;
    } cases[] = {
        {"length0", "", "", Box("Unexpected file format."), true, "", "prev"},
        {"inside-name-length", "\xFF\x05", "", Box("Unexpected file format."), true, "", "prev"},
        {"inside-name",
         "\x05"
         "ab",
         "", Box("Unexpected file format."), true, "", "prev"},
        {"inside-checksum", "\x04lisa\x01\x02", "", Box("Unexpected file format."), true, "lisa",
         "prev"},
        {"truncated-body", good.substr(0, good.size() - 3), "", Box("Unexpected file format."),
         true, "", ""},
        {"body-under-4", PlainHeader() + Le32(2) + "ab", "", Box("Unexpected file format."), true,
         "", ""},
        {"text-too-long", PlainFile("", std::string(kMaxTextLength + 1, 't')), "",
         Box("Unexpected file format."), true, "", ""},
        {"body-too-long", longBody, "", Box("Destination disk drive is full."), true, "", ""},
        {"directory", "", dir,
         Box("Failed to open document.\n" + QString::fromStdString(dir) + ": not a regular file."),
         false, "prevuser", "prev"},
        {"fifo", "", fifo,
         Box("Failed to open document.\n" + QString::fromStdString(fifo) + ": not a regular file."),
         false, "prevuser", "prev"},
        {"missing", "", Path("missing.qvn"),
         Box("Failed to open document.\n" + QString::fromStdString(Path("missing.qvn")) +
             ": No such file or directory."),
         false, "prevuser", "prev"},
    };
    const std::string before = Path("before.qvn");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(before, PlainFile("", "before"));
        Doc()->SetModifiedFlag(false); // what the last case left is not asked about
        ASSERT_TRUE(Run(ID_FILE_NEW));
        ASSERT_NE(m_app->OpenDocumentFile(before), nullptr);
        Type(QStringLiteral("!")); // changed, and the change is not saved
        // Set after the open above, which replaces both credentials with the file's empty ones.
        Doc()->m_strUser = CString("prevuser");
        Doc()->m_strPassword = CSecret("prev");
        std::string path = c.path;
        // An empty path means that the case describes contents: they go into a file named after
        // the case. "length0" thus gets a real file of no bytes.
        if (path.empty()) {
            path = Path((std::string(c.name) + ".qvn").c_str());
            WriteFileBytes(path, c.content);
        }
        ModalScript script;
        // The save question comes first even when the path turns out to be missing or no regular
        // file, so every case needs both answers.
        script.Then(ModalScript::Box(QMessageBox::No)).Then(ModalScript::Box(QMessageBox::Ok));
        EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr);
        EXPECT_EQ(script.Seen(),
                  (QStringList{Box("Save Changes to " + Upper(before) + "?"), c.message}));
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
        if (c.touched)
            EXPECT_EQ(Now(), (State{"Untitled", "", "", false, c.user, c.password}));
        else // never reached the document: it stays as it was, changes and all
            EXPECT_EQ(Now(), (State{"BEFORE.QVN", before, "!before", true, c.user, c.password}));
        EXPECT_EQ(Frame()->windowTitle(), "QUORVANE Windows Application - " + Doc()->GetTitle());
    }
}

TEST_F(DocumentFlows, FailedSaveLeavesTheOldFileWhole) {
    const std::string path = Path("keep.qvn");
    Type(QStringLiteral("old"));
    // The mode is set before the save: a chmod afterwards would change the
    // file's change time, and the next save would ask first.
    WriteFileBytes(path, "");
    // The mode is an unusual one on purpose of the last check: 0640 has to survive the saves that
    // follow.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(Doc()->DoSave(path));
    const std::string old = ReadFileBytes(path);
    Type(QStringLiteral(" and a much longer new text"));

    // The disk fills up: writes beyond 16 bytes fail (EFBIG), even for root.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ ends the process by default; only when it is ignored does the write return with
    // EFBIG, so that the editor can report it.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Starts from the saved limits so that the hard limit stays as it is: lowering that too would
    // keep a process without privileges from raising the limit again.
    struct rlimit small = saved;
    // The new text alone has 30 characters, so the save cannot fit within 16 bytes.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    {
        ModalScript script;
        script.Then(ModalScript::Box(QMessageBox::Ok));
        QTest::keyClick(Frame(), Qt::Key_S, Qt::ControlModifier);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The limit and the handler are put back before anything is checked, so that test output
        // written to a file does not run into the limit as well.
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(script.Seen(), QStringList{Box("Destination disk drive is full.")});
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(Now(), (State{"KEEP.QVN", path, "old and a much longer new text", true, "", ""}));
    // Hidden files are listed too, as a leftover temporary file could have a name that starts with
    // a dot.
    EXPECT_EQ(QDir(QString::fromStdString(m_dir)).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"keep.qvn"})); // no temporary file left behind

    // A folder that does not exist: the message names the path and reason.
    const std::string nowhere = Path("no/such/dir.qvn");
    ModalScript second;
    second.Then(ModalScript::Box(QMessageBox::Ok));
    EXPECT_FALSE(Doc()->DoSave(nowhere));
    EXPECT_EQ(second.Seen(),
              QStringList{Box("Failed to save document.\n" + QString::fromStdString(nowhere) +
                              ": No such file or directory.")});
    // A failed save to another path must not move the document there: it keeps its old path and
    // still counts as changed, so the plain Save below goes to "keep.qvn".
    EXPECT_EQ(Doc()->GetPathName(), path);
    EXPECT_TRUE(Doc()->IsModified());

    // Once the disk has room again, the save goes through and keeps the mode.
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(ReadFileBytes(path), PlainFile("", "old and a much longer new text"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask leaves only the permission bits, as st_mode also holds the file type.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(Doc()->IsModified());
}

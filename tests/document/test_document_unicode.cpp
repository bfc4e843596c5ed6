// Text in any language in a running editor: Cyrillic, Greek, Polish, Czech,
// Chinese and an emoji typed and pasted into a sealed document are saved and
// open again, with the password and with the default pair; the same paste
// into a .qvn document gives '?' for what the code page lacks; Strong
// Encryption is turned off only for a text a .qvn file can hold; and a sealed
// document of 16 MiB opens and takes typing.

#include "login_api/Login.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ModalScript.h"
#include "tests/support/Typing.h"
#include "ui/Resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>

QV_GUI_TEST_ENVIRONMENT;

using qvtest::ModalScript;
using namespace std::string_literals;

namespace {

// Cyrillic, Greek, Polish, Czech, Chinese and an emoji.
const std::string kScripts = "\xD0\x96\xD1\x83\xD0\xBA \xCF\x89\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 "
                             "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xC5\x99\xC3\xAD\xC4\x8D "
                             "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80";
const QString kScriptsText = QString::fromStdString(kScripts);
// The same in the code page: only the o with acute and the i with acute exist.
const std::string kScriptsInCodePage = "??? ????? ?\xF3?? ?\xED? ?? ?";

const char* const kStaysSealed =
    "QUORVANE Windows Application|The text has characters or a length that a .qvn file cannot "
    "hold; the document stays sealed.";

class UnicodeDocument : public EditorFixture {
protected:
    bool Checked() { return IsChecked(ID_STRONG_ENCRYPTION); }
    // Typed, then pasted from another program after a line break.
    void TypeAndPaste() {
        qvtest::TypeText(View(), kScriptsText);
        QApplication::clipboard()->setText(QStringLiteral("\n") + kScriptsText);
        ASSERT_TRUE(Run(ID_EDIT_PASTE));
    }
    // Opens `path` through File Open, answering the password dialog with
    // `password` when given; returns what was seen.
    QStringList Open(const std::string& path, const QString& password = QString()) {
        ModalScript script;
        script.Then(ModalScript::File(path));
        if (!password.isNull())
            script.Then(ModalScript::Password(password));
        Run(ID_FILE_OPEN);
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
        return script.Seen();
    }
};

} // namespace

TEST_F(UnicodeDocument, EveryScriptOfASealedDocumentIsSavedAndOpensAgain) {
    SetCredentials("lisa", "Secret1");
    ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
    TypeAndPaste();
    const std::string text = kScripts + "\r\n" + kScripts;
    EXPECT_EQ(Text(), text);
    const std::string path = Path("letter.qvn");
    ASSERT_TRUE(Doc()->DoSave(path));
    EXPECT_EQ(qvtest::ReadFileBytes(path).find("\xD0\x96"), std::string::npos) << "enciphered";

    ASSERT_TRUE(Run(ID_FILE_NEW));
    EXPECT_EQ(Open(path, "Secret1"), (QStringList{"File Open", "Enter password"}));
    EXPECT_EQ(Text(), text);
    EXPECT_TRUE(Checked());

    ASSERT_TRUE(Run(ID_FILE_NEW));
    CString user("lisa"), password("Secret1");
    LOGIN(user, password);
    const QStringList seen = Open(path);
    LOGOUT();
    EXPECT_EQ(seen, QStringList{"File Open"}) << "the default pair opens it";
    EXPECT_EQ(Text(), text);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(UnicodeDocument, TheSameTextIntoAQvnDocumentGivesQuestionMarks) {
    EXPECT_FALSE(Checked());
    TypeAndPaste();
    const std::string text = kScriptsInCodePage + "\r\n" + kScriptsInCodePage;
    EXPECT_EQ(Text(), text);
    const std::string path = Path("plain.qvn");
    ASSERT_TRUE(Doc()->DoSave(path));
    ASSERT_TRUE(Run(ID_FILE_NEW));
    Open(path);
    EXPECT_EQ(Text(), text);
}

TEST_F(UnicodeDocument, StrongEncryptionGoesOffOnlyForTextAQvnFileCanHold) {
    struct Case {
        const char* name;
        std::string text; // UTF-8
        bool bRefused;
        std::string codePage; // the text after, when allowed
    } cases[] = {
        {"Cyrillic", "ab\r\nc\xD0\x96", true, ""},
        {"an emoji", "\xF0\x9F\x98\x80", true, ""},
        {"one byte over 43008", std::string(43007, 'x') + "\r\n", true, ""},
        {"Windows-1252 characters", "caf\xC3\xA9 \xE2\x82\xAC\r\n\xC5\xA0", false,
         "caf\xE9 \x80\r\n\x8A"},
        {"43008 bytes exactly", std::string(43006, 'x') + "\r\n", false,
         std::string(43006, 'x') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Run(ID_FILE_NEW));
        ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
        ASSERT_TRUE(Checked());
        View()->SetBytes(c.text);
        Doc()->SetModifiedFlag(false);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalScript script;
        script.Then([&icon](QWidget* pModal) {
            if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
                icon = pBox->icon();
                pBox->button(QMessageBox::Ok)->click();
            }
        });
        ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
        if (c.bRefused) {
            EXPECT_EQ(script.Seen(), QStringList{kStaysSealed});
            EXPECT_EQ(icon, QMessageBox::Warning);
            EXPECT_TRUE(Checked()) << "the item stays checked";
            EXPECT_EQ(Text(), c.text);
            EXPECT_FALSE(Doc()->IsModified()) << "nothing changed";
        } else {
            EXPECT_TRUE(script.Seen().isEmpty());
            EXPECT_FALSE(Checked());
            EXPECT_EQ(Text(), c.codePage);
            EXPECT_TRUE(Doc()->IsModified());
            Doc()->SetModifiedFlag(false); // File New would ask to save
        }
    }
}

TEST_F(UnicodeDocument, ASixteenMebibyteDocumentOpensAndTakesTyping) {
    SetCredentials("lisa", "Secret1");
    ASSERT_TRUE(Run(ID_STRONG_ENCRYPTION));
    // Lines of Greek and Latin, one byte short of 16777216.
    std::string text;
    text.reserve(16777216);
    const std::string line = "\xCE\xB1\xCE\xB2\xCE\xB3 " + std::string(55, 'x') + "\r\n";
    while (text.size() + line.size() < 16777216 - 1)
        text += line;
    text += std::string(16777216 - 1 - text.size(), 'y');
    View()->SetBytes(text);
    const std::string path = Path("long.qvn");
    ASSERT_TRUE(Doc()->DoSave(path));

    ASSERT_TRUE(Run(ID_FILE_NEW));
    EXPECT_EQ(Open(path, "Secret1"), (QStringList{"File Open", "Enter password"}));
    EXPECT_EQ(View()->GetByteLength(), text.size());
    QTest::keyClick(View(), Qt::Key_End, Qt::ControlModifier);
    Type(QStringLiteral("zz")); // the first fits, the second not
    EXPECT_EQ(View()->GetByteLength(), 16777216u);
    EXPECT_TRUE(Doc()->IsModified());
    ASSERT_TRUE(Doc()->DoFileSave());
    ASSERT_TRUE(Run(ID_FILE_NEW));
    Open(path, "Secret1");
    EXPECT_EQ(Text(), text + "z");
}

// The password dialogs, the About box, message boxes and the dialog
// platform under them, driven through their real widgets offscreen.

#include "platform/window/AfxMessageBox.h"
#include "platform/window/CDataExchange.h"
#include "platform/window/CDialog.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/DialogUnits.h"
#include "tests/support/ModalScript.h"
#include "tests/support/Typing.h"
#include "ui/CAboutDlg.h"
#include "ui/CDefaultPasswordDlg.h"
#include "ui/CEnterPasswordDlg.h"
#include "ui/CLoginStatusDlg.h"
#include "ui/CSetPasswordDlg.h"
#include "ui/CredentialErrorBox.h"
#include "ui/Resource.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qvtest;

namespace {

// Title expected on the length and mismatch boxes and on those raised straight through
// AfxMessageBox. The credential error box is titled "Error" instead and is tested against its own
// literal.
const QString kTitle = QStringLiteral("QUORVANE Windows Application");
const QString kTooLong = QStringLiteral("Please enter no more than 20 characters.");
const QString kMismatch = QStringLiteral("Password does not match the verification.");
// k20 ends at the letter t and sits exactly on the limit; k21 adds a u and is one past it.
// Together with the 20 written out in kTooLong they pin both sides of the boundary, so a change to
// the limit has to change all three.
const QString k20 = QStringLiteral("abcdefghijklmnopqrst");
const QString k21 = QStringLiteral("abcdefghijklmnopqrstu");

// Gives null both when the dialog has no such control and when the control is not a line edit.
// Callers that use the result at once rely on the id being a field of that dialog.
QLineEdit* Edit(QWidget* dlg, int id) {
    return qobject_cast<QLineEdit*>(FindDlgItem(dlg, id));
}

// Null for an id the dialog lacks. CLoginStatusDlg and CAboutDlg have no Cancel button, for
// example, so their cases must not ask for IDCANCEL here.
QPushButton* Button(QWidget* dlg, int id) {
    return qobject_cast<QPushButton*>(FindDlgItem(dlg, id));
}

// The dialog's controls in the order they were made (the template order).
std::vector<QWidget*> Controls(QWidget* dlg) {
    std::vector<QWidget*> out;
    // Qt keeps children in the order they were added, which is what lets a caller match index i to
    // entry i of a template. Children that are not widgets and nested windows are dropped, as
    // either would shift the indexes. Raising or lowering a widget reorders this list, so a dialog
    // that did so would no longer line up.
    for (QObject* o : dlg->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            out.push_back(w);
    return out;
}

// Runs `dlg` with `drive` answering it; returns DoModal's result.
int RunDialog(CDialog& dlg, std::function<void(QDialog*)> drive) {
    // DoModal blocks in its own event loop until the dialog ends, so the step that drives the
    // dialog has to be queued before the call. `drive` must close the dialog itself, or DoModal
    // has no reason to return.
    ModalScript modals(ModalScript::Extras::Leave);
    modals.Then([drive](QWidget* w) {
        QDialog* d = AsDialog(w);
        // A failing ASSERT returns only from the function it stands in, here the lambda. `drive`
        // is then skipped, and the test carries on after DoModal with whatever result it gave. The
        // same holds for the ASSERTs inside the `drive` lambdas of the tests.
        ASSERT_NE(d, nullptr);
        drive(d);
    });
    return dlg.DoModal();
}

// Fixture for tests that open dialogs or boxes. The main window pointer is global state shared by
// the tests, so it is cleared on both sides of each one; a test that wants dialogs to have an
// owner sets its own window.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { AfxSetMainWnd(nullptr); }
    void TearDown() override {
        AfxSetMainWnd(nullptr);
        // Checked here rather than in the tests, so that a dialog its own script failed to end is
        // reported even when the test body saw nothing odd.
        EXPECT_EQ(m_backstop.Closed(), 0) << "a dialog was left open";
    }
    // As a member it exists before SetUp and until after TearDown, so it spans the whole test
    // body. The scripts made inside the tests are nested within its lifetime.
    ModalScript m_backstop{ModalScript::Extras::Leave, 10000};
};

// ---------------------------------------------------------------------------
// Templates: captions, texts, fields, places, tab order, default buttons.

enum class Kind { Edit, Password, ReadOnly, Button, Static, Icon };

// What one control must look like. `du` is in dialog units, not pixels, and relative to the
// dialog. `text` is compared for buttons and static labels only; for fields and the icon it merely
// appears in the trace.
struct CtrlExpectation {
    int id;
    Kind kind;
    const char* text;
    QRect du;
};

// What one dialog must look like when opened with nothing filled in. `ctrls` has to follow the
// order in which the controls are made, as it is compared by index, while `tabOrder` lists just
// the controls that Tab can reach. `make` is a factory because a dialog object is needed fresh for
// the run.
struct DialogExpectation {
    const char* name;
    std::function<std::unique_ptr<CDialog>()> make;
    const char* caption;
    QRect du;
    std::vector<CtrlExpectation> ctrls;
    int defaultId;
    std::vector<int> tabOrder;
};

const char* const kRemember =
    "Make sure that you remember the password! After the file is saved it can not be decrypted "
    "without the correct password.";
const char* const kTried =
    "This password will be tried every time you open a Quorvane file. Upon failure you will be "
    "asked for alternative password.";

// Texts are compared character for character with what the dialog shows, so an edit to a caption
// or label in a template needs the same edit here. In the password dialogs the labels come after
// the fields and buttons, which is creation order rather than reading order.
std::vector<DialogExpectation> ExpectedDialogs() {
    return {
        {"SetPassword",
         [] { return std::make_unique<CSetPasswordDlg>(); },
         "Enter password",
         {32, 22, 184, 132},
         {{IDC_USERNAME, Kind::Edit, "", {60, 12, 106, 13}},
          {IDC_PASSWORD, Kind::Password, "", {60, 37, 106, 13}},
          {IDC_VERIFY, Kind::Password, "", {60, 55, 106, 13}},
          {IDOK, Kind::Button, "OK", {116, 82, 50, 14}},
          {IDCANCEL, Kind::Button, "Cancel", {116, 103, 50, 14}},
          {IDC_STATIC, Kind::Static, "Username:", {13, 14, 39, 8}},
          {IDC_STATIC, Kind::Static, "Password:", {12, 39, 39, 8}},
          {IDC_STATIC, Kind::Static, "Verify:", {13, 57, 37, 8}},
          {IDC_STATIC, Kind::Static, kRemember, {13, 82, 96, 47}}},
         IDOK,
         {IDC_USERNAME, IDC_PASSWORD, IDC_VERIFY, IDOK, IDCANCEL}},
        {"EnterPassword",
         [] { return std::make_unique<CEnterPasswordDlg>(); },
         "Enter password",
         {32, 22, 184, 110},
         {{IDC_USERNAME, Kind::Edit, "", {60, 12, 106, 13}},
          {IDC_PASSWORD, Kind::Password, "", {60, 37, 106, 13}},
          {IDOK, Kind::Button, "OK", {116, 62, 50, 14}},
          {IDCANCEL, Kind::Button, "Cancel", {116, 83, 50, 14}},
          {IDC_STATIC, Kind::Static, "Username:", {13, 14, 39, 8}},
          {IDC_STATIC, Kind::Static, "Password:", {12, 39, 39, 8}}},
         IDOK,
         {IDC_USERNAME, IDC_PASSWORD, IDOK, IDCANCEL}},
        {"DefaultPassword",
         [] { return std::make_unique<CDefaultPasswordDlg>(); },
         "Default decryprion pasword",
         {32, 22, 184, 123},
         {{IDC_USERNAME, Kind::Edit, "", {60, 12, 106, 13}},
          {IDC_PASSWORD, Kind::Password, "", {60, 37, 106, 13}},
          {IDOK, Kind::Button, "OK", {116, 79, 50, 14}},
          {IDCANCEL, Kind::Button, "Cancel", {116, 99, 50, 14}},
          {IDC_STATIC, Kind::Static, "Username:", {13, 14, 39, 8}},
          {IDC_STATIC, Kind::Static, "Password:", {12, 39, 39, 8}},
          {IDC_STATIC, Kind::Static, kTried, {12, 63, 86, 56}}},
         IDOK,
         {IDC_USERNAME, IDC_PASSWORD, IDOK, IDCANCEL}},
        {"LoginStatus",
         [] { return std::make_unique<CLoginStatusDlg>(); },
         "Quorvane Login",
         {32, 22, 184, 88},
         {{IDC_USERNAME, Kind::ReadOnly, "", {60, 37, 106, 13}},
          {IDOK, Kind::Button, "Logout", {116, 59, 50, 14}},
          {IDC_STATIC, Kind::Static, "Username:", {13, 39, 39, 8}},
          {IDC_STATIC, Kind::Static, "You are currently logged in as:", {13, 12, 153, 18}}},
         IDOK,
         {IDC_USERNAME, IDOK}},
        {"About",
         [] { return std::make_unique<CAboutDlg>(); },
         "About QUORVANE",
         {34, 22, 259, 91},
         {{IDC_STATIC, Kind::Icon, "", {11, 18, 18, 20}},
          {IDC_STATIC, Kind::Static, "QUORVANE Version 1.0", {40, 18, 119, 8}},
          {IDOK, Kind::Button, "OK", {216, 18, 32, 14}}},
         IDOK,
         {IDOK}},
    };
}

// Opens each dialog of the table once and checks it from inside its own modal loop, since the
// widgets exist only while DoModal runs.
TEST_F(DialogTest, TemplatesGiveCaptionsControlsPlacesTabOrderAndDefaultButton) {
    for (const DialogExpectation& want : ExpectedDialogs()) {
        SCOPED_TRACE(want.name);
        std::unique_ptr<CDialog> dlg = want.make();
        RunDialog(*dlg, [&](QDialog* d) {
            // Base units are taken from the font the dialog really has, so the expected pixels
            // follow whatever font the test machine supplies instead of being fixed numbers.
            const DialogBaseUnits units = GetDialogBaseUnits(d->font());
            EXPECT_EQ(d->windowTitle(), QString::fromLatin1(want.caption));
            // Only width and height are compared; the template's x and y are not. With base units
            // of 6 by 13, the 184 by 132 of SetPassword comes to 276 by 215 pixels.
            EXPECT_EQ(d->size(), MapDialogRect(want.du, units).size());
            EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);

            std::vector<QWidget*> ctrls = Controls(d);
            // Has to stop the lambda on a mismatch, because the loop below indexes both lists with
            // the same i and would run past the end of the shorter expectation.
            ASSERT_EQ(ctrls.size(), want.ctrls.size());
            for (std::size_t i = 0; i < ctrls.size(); ++i) {
                const CtrlExpectation& c = want.ctrls[i];
                QWidget* w = ctrls[i];
                SCOPED_TRACE(testing::Message() << "control " << i << " " << c.text);
                EXPECT_EQ(GetDlgCtrlID(w), c.id);
                // A child's geometry is relative to its parent, so the mapped template rectangle
                // can be compared directly, without adding the dialog's position.
                EXPECT_EQ(w->geometry(), MapDialogRect(c.du, units));
                switch (c.kind) {
                // The three field kinds share one check and differ in two properties: only
                // Password masks its text, and only ReadOnly refuses typing. An Edit must
                // therefore be both unmasked and writable.
                case Kind::Edit:
                case Kind::Password:
                case Kind::ReadOnly: {
                    auto* e = qobject_cast<QLineEdit*>(w);
                    ASSERT_NE(e, nullptr);
                    EXPECT_EQ(e->echoMode(),
                              c.kind == Kind::Password ? QLineEdit::Password : QLineEdit::Normal);
                    EXPECT_EQ(e->isReadOnly(), c.kind == Kind::ReadOnly);
                    EXPECT_TRUE(e->hasFrame());
                    // 32767 is QLineEdit's default. The 20 character rule must be applied on OK
                    // and not by the widget: a maxLength of 20 would swallow the 21st character
                    // while typing, and the refusal message could never appear.
                    EXPECT_EQ(e->maxLength(), 32767) << "fields have no text limit";
                    // Every field is named by the label on its line.
                    int buddies = 0;
                    for (QWidget* other : ctrls)
                        if (auto* l = qobject_cast<QLabel*>(other); l && l->buddy() == e)
                            ++buddies;
                    // The link runs from label to field, so it is found by asking the labels.
                    // LoginStatus has two labels for its single field, and exactly one of them may
                    // claim it.
                    EXPECT_EQ(buddies, 1);
                    break;
                }
                case Kind::Button: {
                    auto* b = qobject_cast<QPushButton*>(w);
                    ASSERT_NE(b, nullptr);
                    EXPECT_EQ(b->text(), QString::fromLatin1(c.text));
                    // None of these captions holds an ampersand, so text and accessible name are
                    // the same here. The probe dialog further down covers the other case, where
                    // "&OK" must be named "OK".
                    EXPECT_EQ(b->accessibleName(), QString::fromLatin1(c.text));
                    // Compared on each button and not just the default one, so this also demands
                    // that Cancel is not the default.
                    EXPECT_EQ(b->isDefault(), c.id == want.defaultId);
                    break;
                }
                case Kind::Static: {
                    auto* l = qobject_cast<QLabel*>(w);
                    ASSERT_NE(l, nullptr);
                    EXPECT_EQ(l->text(), QString::fromLatin1(c.text));
                    // Tests the one horizontal flag because alignment() also carries vertical
                    // flags, which are left open.
                    EXPECT_TRUE(l->alignment() & Qt::AlignLeft);
                    EXPECT_EQ(l->focusPolicy(), Qt::NoFocus);
                    break;
                }
                case Kind::Icon: {
                    auto* l = qobject_cast<QLabel*>(w);
                    ASSERT_NE(l, nullptr);
                    EXPECT_FALSE(l->pixmap().isNull()) << "the program icon";
                    break;
                }
                }
            }

            // Tab order: the focus chain from the first tab stop, tab stops only.
            std::vector<int> order;
            // The walk starts at the control expected first. Were the chain rotated, the same ring
            // would still be read from here, and the focus check after the loop is what ties the
            // start to the dialog.
            QWidget* first = FindDlgItem(d, want.tabOrder.front());
            QWidget* w = first;
            // The focus chain is a ring that also passes through widgets Tab skips, so those are
            // stepped over and the walk ends on coming back to `first`. SetPassword yields user
            // name, password, verify, OK and Cancel, without its four labels. The limit of 20
            // collected stops ends the loop if the ring never returns to `first`.
            do {
                if (w->focusPolicy() & Qt::TabFocus)
                    order.push_back(GetDlgCtrlID(w));
                w = w->nextInFocusChain();
            } while (w != first && order.size() < 20);
            EXPECT_EQ(order, want.tabOrder);
            // The dialog opens with the focus on its first tab stop.
            EXPECT_EQ(d->focusWidget(), first);

            // Has to come last: it ends the dialog and lets DoModal return.
            QTest::keyClick(d, Qt::Key_Escape);
        });
    }
}

// ---------------------------------------------------------------------------
// Length checks: 20 characters pass, 21 are refused with the message naming
// 20; the focus goes to the field with all its text selected, nothing typed
// is lost, and after shortening the dialog closes with IDOK.

struct LengthCase {
    const char* name;
    std::function<std::unique_ptr<CDialog>()> make;
    int field;                               // the field that gets 21 characters
    std::vector<int> allFields;              // every field of the dialog
    std::function<CString(CDialog&)> member; // the member bound to `field`
};

// One row for each limited field of the three password dialogs. A row's `member` lambda casts down
// to a concrete class without a check, so it must name the same class that the row's factory
// makes. The password members are of another type than the user name and are turned into a CString
// through View(), which gives the rows one common result type.
std::vector<LengthCase> LengthCases() {
    auto set = [] { return std::make_unique<CSetPasswordDlg>(); };
    auto enter = [] { return std::make_unique<CEnterPasswordDlg>(); };
    auto def = [] { return std::make_unique<CDefaultPasswordDlg>(); };
    // SetPassword has the extra verification field; asking one of the other two dialogs for
    // IDC_VERIFY would get null from Edit.
    const std::vector<int> three = {IDC_USERNAME, IDC_PASSWORD, IDC_VERIFY};
    const std::vector<int> two = {IDC_USERNAME, IDC_PASSWORD};
    return {
        {"SetPassword user", set, IDC_USERNAME, three,
         [](CDialog& d) { return static_cast<CSetPasswordDlg&>(d).m_strUser; }},
        {"SetPassword password", set, IDC_PASSWORD, three,
         [](CDialog& d) { return CString(static_cast<CSetPasswordDlg&>(d).m_strPassword.View()); }},
        {"SetPassword verify", set, IDC_VERIFY, three,
         [](CDialog& d) { return CString(static_cast<CSetPasswordDlg&>(d).m_strVerify.View()); }},
        {"EnterPassword user", enter, IDC_USERNAME, two,
         [](CDialog& d) { return static_cast<CEnterPasswordDlg&>(d).m_strUser; }},
        {"EnterPassword password", enter, IDC_PASSWORD, two,
         [](CDialog& d) {
             return CString(static_cast<CEnterPasswordDlg&>(d).m_strPassword.View());
         }},
        {"DefaultPassword user", def, IDC_USERNAME, two,
         [](CDialog& d) { return static_cast<CDefaultPasswordDlg&>(d).m_strUser; }},
        {"DefaultPassword password", def, IDC_PASSWORD, two,
         [](CDialog& d) {
             return CString(static_cast<CDefaultPasswordDlg&>(d).m_strPassword.View());
         }},
    };
}

// Each row takes one dialog through a refusal and then an acceptance: OK with 21 characters in a
// single field, shorten that field to 20, OK again. Seeing both in one run shows that a refused
// dialog stays usable.
TEST_F(DialogTest, TwentyCharactersPassTwentyOneAreRefusedOnThatField) {
    for (const LengthCase& c : LengthCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDialog> dlg = c.make();
        const int result = RunDialog(*dlg, [&](QDialog* d) {
            // Every other field holds 20 characters (password and verification
            // agree), so only the one field can stop the dialog.
            for (int id : c.allFields)
                TypeText(Edit(d, id), id == c.field ? k21 : k20);
            // Exactly one box is expected even in the two SetPassword rows where password and
            // verification differ because one is k21 and the other k20. There the length complaint
            // must come alone, without the mismatch message.
            std::vector<BoxSeen> boxes = ClickCollectingBoxes(Button(d, IDOK));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, kTooLong);
            EXPECT_EQ(boxes[0].title, kTitle);
            EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
            EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
            EXPECT_EQ(boxes[0].modality, Qt::ApplicationModal);

            // The checks and the second attempt below make sense only while the dialog is still
            // open, so a dialog that closed on the refused OK stops the lambda here.
            ASSERT_TRUE(d->isVisible()) << "the dialog stays open";
            QLineEdit* field = Edit(d, c.field);
            EXPECT_EQ(d->focusWidget(), field);
            EXPECT_EQ(field->text(), k21);
            // With the whole text selected, the user's next keystroke replaces it.
            EXPECT_EQ(field->selectedText(), k21) << "the whole text is selected";

            for (int id : c.allFields) {
                if (id != c.field) {
                    EXPECT_EQ(Edit(d, id)->text(), k20) << "nothing typed is lost";
                }
            }
            Retype(field, k20);
            boxes = ClickCollectingBoxes(Button(d, IDOK));
            EXPECT_TRUE(boxes.empty());
        });
        EXPECT_EQ(result, IDOK);
        // Read after DoModal has returned, when the widgets are gone and only the dialog object's
        // members remain. k20 is plain ASCII, so its UTF-8 bytes equal its code page bytes.
        EXPECT_EQ(c.member(*dlg), CString(k20.toStdString()));
    }
}

// Walks one dialog through a length error, four mismatches and a final success, so it also shows
// that repeated refusals leave no trace in the later attempts.
TEST_F(DialogTest, SetPasswordReportsLengthBeforeMismatchAndFailsOnVerification) {
    CSetPasswordDlg dlg;
    dlg.m_strUser = "bob";
    const int result = RunDialog(dlg, [&](QDialog* d) {
        QLineEdit* user = Edit(d, IDC_USERNAME);
        QLineEdit* password = Edit(d, IDC_PASSWORD);
        QLineEdit* verify = Edit(d, IDC_VERIFY);
        EXPECT_EQ(user->text(), QStringLiteral("bob")) << "the document's user name is shown";
        EXPECT_TRUE(password->text().isEmpty());
        EXPECT_TRUE(verify->text().isEmpty());

        // A too-long user name and a mismatch: only the length is reported.
        Retype(user, k21);
        TypeText(password, QStringLiteral("Secret"));
        TypeText(verify, QStringLiteral("Other"));
        std::vector<BoxSeen> boxes = ClickCollectingBoxes(Button(d, IDOK));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kTooLong);
        EXPECT_EQ(d->focusWidget(), user);

        // Lengths fine: the mismatch, on the verification field.
        Retype(user, QStringLiteral("carol"));
        // Each entry differs from "Secret" in its own way: another word, the case of one letter,
        // the case of the whole word, a trailing space. Together they require an exact comparison
        // that neither folds case nor trims.
        const struct {
            const char* verify;
        } mismatches[] = {{"Other"}, {"secret"}, {"SECRET"}, {"Secret "}};
        for (const auto& m : mismatches) {
            SCOPED_TRACE(m.verify);
            Retype(verify, QString::fromLatin1(m.verify));
            boxes = ClickCollectingBoxes(Button(d, IDOK));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, kMismatch);
            EXPECT_EQ(boxes[0].title, kTitle);
            EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
            EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);
            ASSERT_TRUE(d->isVisible());
            EXPECT_EQ(d->focusWidget(), verify);
            EXPECT_EQ(verify->selectedText(), QString::fromLatin1(m.verify));
            EXPECT_EQ(password->text(), QStringLiteral("Secret")) << "nothing typed is lost";
        }

        Retype(verify, QStringLiteral("Secret"));
        boxes = ClickCollectingBoxes(Button(d, IDOK));
        EXPECT_TRUE(boxes.empty());
    });
    // IDOK is possible only after the last Retype made both entries "Secret"; until then six
    // characters against a mismatch kept the dialog open five times, counting the length error.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strUser, "carol");
    EXPECT_EQ(dlg.m_strPassword.View(), "Secret");
    EXPECT_EQ(dlg.m_strVerify.View(), "Secret");
}

// With both fields one character too long, the order of the messages shows the order of the
// checks. The password is reported first; once it is down to 20 the user name is next, though it
// stands above the password on screen.
TEST_F(DialogTest, PasswordFieldIsCheckedBeforeUserName) {
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<CDialog>()>>> dialogs = {
        {"EnterPassword", [] { return std::make_unique<CEnterPasswordDlg>(); }},
        {"DefaultPassword", [] { return std::make_unique<CDefaultPasswordDlg>(); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        std::unique_ptr<CDialog> dlg = make();
        const int result = RunDialog(*dlg, [&](QDialog* d) {
            QLineEdit* user = Edit(d, IDC_USERNAME);
            QLineEdit* password = Edit(d, IDC_PASSWORD);
            TypeText(user, k21);
            TypeText(password, k21);
            std::vector<BoxSeen> boxes = ClickCollectingBoxes(Button(d, IDOK));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, kTooLong);
            EXPECT_EQ(d->focusWidget(), password);
            EXPECT_EQ(password->selectedText(), k21);

            Retype(password, k20);
            boxes = ClickCollectingBoxes(Button(d, IDOK));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, kTooLong);
            EXPECT_EQ(d->focusWidget(), user);
            EXPECT_EQ(user->selectedText(), k21);

            // The user name is still 21 characters long here. Escape must end the dialog all the
            // same, because leaving without OK is not subject to the length checks.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

// A name that arrives through the member may be longer than the limit. The 25 characters must be
// shown uncut when the dialog opens, and the limit of 20 applies only on OK.
TEST_F(DialogTest, EnterPasswordShowsALongFileUserNameWholeAndWantsItShortened) {
    CEnterPasswordDlg dlg;
    dlg.m_strUser = "a-user-name-of-25-chars!!";
    const int result = RunDialog(dlg, [&](QDialog* d) {
        QLineEdit* user = Edit(d, IDC_USERNAME);
        EXPECT_EQ(user->text(), QStringLiteral("a-user-name-of-25-chars!!"));
        // The name is filled in: the focus starts in the first empty field.
        EXPECT_EQ(d->focusWidget(), Edit(d, IDC_PASSWORD));
        TypeText(Edit(d, IDC_PASSWORD), QStringLiteral("pw"));
        std::vector<BoxSeen> boxes = ClickCollectingBoxes(Button(d, IDOK));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kTooLong);
        // "pw" passes its own check first, so the focus has to move away from the password field,
        // where the typing was, to the user name.
        EXPECT_EQ(d->focusWidget(), user);
        Retype(user, QStringLiteral("a-user-name"));
        EXPECT_TRUE(ClickCollectingBoxes(Button(d, IDOK)).empty());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strPassword.View(), "pw");
}

// The length rule has an upper bound only. In SetPassword two empty entries also count as
// matching, so OK raises neither message.
TEST_F(DialogTest, EmptyFieldsAreAccepted) {
    CSetPasswordDlg set;
    EXPECT_EQ(
        RunDialog(set,
                  [](QDialog* d) { EXPECT_TRUE(ClickCollectingBoxes(Button(d, IDOK)).empty()); }),
        IDOK);
    EXPECT_TRUE(set.m_strUser.IsEmpty() && set.m_strPassword.IsEmpty() &&
                set.m_strVerify.IsEmpty());

    // A name that is filled in and left alone must come back unchanged, even though the password
    // beside it is empty.
    CEnterPasswordDlg enter;
    enter.m_strUser = "alice";
    EXPECT_EQ(RunDialog(enter,
                        [](QDialog* d) {
                            EXPECT_EQ(Edit(d, IDC_USERNAME)->text(), QStringLiteral("alice"));
                            EXPECT_TRUE(ClickCollectingBoxes(Button(d, IDOK)).empty());
                        }),
              IDOK);
    EXPECT_TRUE(enter.m_strPassword.IsEmpty());
    EXPECT_EQ(enter.m_strUser, "alice");

    CDefaultPasswordDlg def;
    EXPECT_EQ(
        RunDialog(def,
                  [](QDialog* d) { EXPECT_TRUE(ClickCollectingBoxes(Button(d, IDOK)).empty()); }),
        IDOK);
    EXPECT_TRUE(def.m_strUser.IsEmpty() && def.m_strPassword.IsEmpty());
}

// ---------------------------------------------------------------------------
// Closing: the default button, Enter, Cancel, Escape and the window's close
// button.

enum class Close { OkButton, Enter, CancelButton, Escape, CloseButton };

// Maps each way of ending a dialog to DoModal's result: the default button and Enter give IDOK,
// while Cancel, Escape and closing the window give IDCANCEL.
TEST_F(DialogTest, EnterEscapeAndCloseEndEveryDialog) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CDialog>()> make;
        Close how;
        int expected;
    };
    // The factories return pointers to the concrete classes, which std::function converts to
    // unique_ptr<CDialog>. The dialogs are then deleted through that base pointer, so CDialog
    // needs a virtual destructor.
    auto set = [] { return std::make_unique<CSetPasswordDlg>(); };
    auto enter = [] { return std::make_unique<CEnterPasswordDlg>(); };
    auto def = [] { return std::make_unique<CDefaultPasswordDlg>(); };
    auto status = [] {
        auto d = std::make_unique<CLoginStatusDlg>();
        d->m_strUser = "alice";
        return d;
    };
    auto about = [] { return std::make_unique<CAboutDlg>(); };
    // The password dialogs are confirmed with empty fields, which is accepted and so raises no box
    // that would need answering. The status and About dialogs have no Cancel button; their
    // IDCANCEL can come only from Escape or from closing the window.
    const Case cases[] = {
        {"set ok", set, Close::OkButton, IDOK},
        {"set enter", set, Close::Enter, IDOK},
        {"set cancel", set, Close::CancelButton, IDCANCEL},
        {"set escape", set, Close::Escape, IDCANCEL},
        {"set close", set, Close::CloseButton, IDCANCEL},
        {"enter enter", enter, Close::Enter, IDOK},
        {"enter escape", enter, Close::Escape, IDCANCEL},
        {"enter close", enter, Close::CloseButton, IDCANCEL},
        {"default enter", def, Close::Enter, IDOK},
        {"default cancel", def, Close::CancelButton, IDCANCEL},
        {"default close", def, Close::CloseButton, IDCANCEL},
        {"status logout", status, Close::OkButton, IDOK},
        {"status enter", status, Close::Enter, IDOK},
        {"status escape", status, Close::Escape, IDCANCEL},
        {"status close", status, Close::CloseButton, IDCANCEL},
        {"about ok", about, Close::OkButton, IDOK},
        {"about enter", about, Close::Enter, IDOK},
        {"about escape", about, Close::Escape, IDCANCEL},
        {"about close", about, Close::CloseButton, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDialog> dlg = c.make();
        const int result = RunDialog(*dlg, [&](QDialog* d) {
            // Keys go to the focused widget, as they would from a real keyboard. Return pressed in
            // a line edit therefore has to travel up to the dialog before it can trigger the
            // default button, and sending it to the dialog directly would skip that path.
            QWidget* focus = d->focusWidget() ? d->focusWidget() : d;
            switch (c.how) {
            case Close::OkButton:
                QTest::mouseClick(Button(d, IDOK), Qt::LeftButton);
                break;
            case Close::Enter:
                QTest::keyClick(focus, Qt::Key_Return);
                break;
            case Close::CancelButton:
                QTest::mouseClick(Button(d, IDCANCEL), Qt::LeftButton);
                break;
            case Close::Escape:
                QTest::keyClick(focus, Qt::Key_Escape);
                break;
            case Close::CloseButton:
                // QWidget::close() sends the same close event as the title bar's button, which
                // cannot be clicked offscreen.
                d->close();
                break;
            }
        });
        EXPECT_EQ(result, c.expected);
    }
}

// The status dialog starts minimized, so the test first checks the state it opens in, then
// restores it and leaves through Logout, which is its IDOK button.
TEST_F(DialogTest, LoginStatusOpensMinimizedWithLoginIconAndReadOnlyUserName) {
    CLoginStatusDlg dlg;
    // The member holds the single code page byte 0xEB. The field must show it as the character
    // U+00EB, and after OK the member must hold that same byte again and not a UTF-8 pair.
    dlg.m_strUser = "Zo\xEB";
    EXPECT_FALSE(dlg.m_hIcon.isNull()) << "icon IDI_LOGIN is loaded by the constructor";
    const int result = RunDialog(dlg, [&](QDialog* d) {
        EXPECT_TRUE(d->isMinimized());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Quorvane Login"));
        EXPECT_TRUE(d->windowFlags() & Qt::WindowMinimizeButtonHint);
        // QIcon has no equality operator. Copies of an icon share their cache key, so equal keys
        // mean the window uses the very icon the constructor loaded.
        EXPECT_EQ(d->windowIcon().cacheKey(), dlg.m_hIcon.cacheKey());
        QLineEdit* user = Edit(d, IDC_USERNAME);
        EXPECT_EQ(user->text(), QString::fromUtf8("Zo\u00EB"));
        EXPECT_TRUE(user->isReadOnly());
        // Although the button is missing, Escape and the close button still give IDCANCEL for this
        // dialog, as the table of closing cases requires.
        EXPECT_EQ(FindDlgItem(d, IDCANCEL), nullptr) << "no Cancel button";

        // Restored, it shows the user name and Logout.
        d->showNormal();
        EXPECT_FALSE(d->isMinimized());
        QTest::mouseClick(Button(d, IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strUser, "Zo\xEB");
}

TEST_F(DialogTest, OtherDialogsKeepTheirOwnIcon) {
    // Never run; it only supplies an icon to compare against. Constructing it next to another
    // dialog also shows that loading the login icon does not change what other windows get.
    CLoginStatusDlg status;
    CSetPasswordDlg set;
    RunDialog(set, [&](QDialog* d) {
        EXPECT_NE(d->windowIcon().cacheKey(), status.m_hIcon.cacheKey());
        EXPECT_FALSE(d->isMinimized());
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

TEST_F(DialogTest, AboutBoxCanBeShownAgainAndAgain) {
    // The dialog object is built and destroyed in each pass, so the second and third runs would
    // show any state left behind by the one before.
    for (int i = 0; i < 3; ++i) {
        CAboutDlg about;
        EXPECT_EQ(RunDialog(about,
                            [](QDialog* d) {
                                EXPECT_EQ(d->windowTitle(), QStringLiteral("About QUORVANE"));
                                QTest::mouseClick(Button(d, IDOK), Qt::LeftButton);
                            }),
                  IDOK);
    }
}

// ---------------------------------------------------------------------------
// Fields hold bytes of the code page; password fields give nothing away.

TEST_F(DialogTest, FieldsTakeCodePageCharactersOnly) {
    // The user name and password fields treat a character the code page lacks differently: the
    // visible field turns it into a question mark, the masked one refuses it. The typed text
    // passes through both rules, followed by pastes.
    CEnterPasswordDlg dlg;
    // These five bytes must appear as e acute, t, e acute, a space and the euro sign; byte 0x80 is
    // the euro sign U+20AC in this code page.
    dlg.m_strUser = "\xE9t\xE9 \x80";
    const int result = RunDialog(dlg, [&](QDialog* d) {
        QLineEdit* user = Edit(d, IDC_USERNAME);
        QLineEdit* password = Edit(d, IDC_PASSWORD);
        EXPECT_EQ(user->text(), QString::fromUtf8("\u00E9t\u00E9 \u20AC"));

        // Omega and the emoji have no byte in the code page and turn into one question mark each,
        // although the emoji takes two UTF-16 units in a QString. The escaped question mark in the
        // expected text keeps the sequence from being read as a trigraph.
        Retype(user, QString::fromUtf8("Zo\u00EB\u20AC\u03A9\U0001F600!"));
        EXPECT_EQ(user->text(), QString::fromUtf8("Zo\u00EB\u20AC?\?!"))
            << "shown as it will be used";
        // Replacing characters must not disturb the place where typing goes on. The paste below
        // depends on it, as it is expected at the end of the text.
        EXPECT_EQ(user->cursorPosition(), user->text().size());

        // Of this text only U+0142 lacks a code page byte. The curly quotes are not ASCII but do
        // have bytes, so they must survive the paste.
        QApplication::clipboard()->setText(QString::fromUtf8("l\u0142 \u201Cq\u201D"));
        user->setFocus();
        QTest::keySequence(user, QKeySequence::Paste);
        EXPECT_EQ(user->text(), QString::fromUtf8("Zo\u00EB\u20AC?\?!l? \u201Cq\u201D"));

        // A password shows only masks: there such a character is refused,
        // typed or pasted, rather than silently becoming '?'.
        TypeText(password, QString::fromUtf8("p\u00E4\u03A9s\U0001F600s"));
        EXPECT_EQ(password->text(), QString::fromUtf8("p\u00E4ss"));
        password->setFocus();
        QTest::keySequence(password, QKeySequence::Paste);
        EXPECT_EQ(password->text(), QString::fromUtf8("p\u00E4ss"))
            << "a paste with one is refused whole";
        QApplication::clipboard()->setText(QString::fromUtf8("\u201Cq\u201D"));
        QTest::keySequence(password, QKeySequence::Paste);
        EXPECT_EQ(password->text(), QString::fromUtf8("p\u00E4ss\u201Cq\u201D"));
        QTest::keyClick(password, Qt::Key_Return);
    });
    // The members are read back only on OK, so comparing them after another result would tell
    // nothing.
    ASSERT_EQ(result, IDOK);
    // The same text as the field showed, now one byte for each character: 0xEB and 0x80 from
    // typing, 0x93 and 0x94 for the pasted quotes.
    EXPECT_EQ(dlg.m_strUser, "Zo\xEB\x80?\?!l? \x93q\x94");
    EXPECT_EQ(dlg.m_strPassword.View(), "p\xE4ss\x93q\x94");
}

// Tries the keyboard and the context menu on both masked fields, then repeats the copy on the user
// name field as a control.
TEST_F(DialogTest, PasswordFieldsOfferNoCopyOrCut) {
    CSetPasswordDlg dlg;
    RunDialog(dlg, [&](QDialog* d) {
        QLineEdit* user = Edit(d, IDC_USERNAME);
        for (int id : {IDC_PASSWORD, IDC_VERIFY}) {
            SCOPED_TRACE(id);
            QLineEdit* secret = Edit(d, id);
            Retype(secret, QStringLiteral("hunter2"));
            // A known text in the clipboard makes any copy visible, since a copy or cut would
            // overwrite it.
            QApplication::clipboard()->setText(QStringLiteral("sentinel"));
            secret->setFocus();
            // Without a selection Copy and Cut do nothing in any line edit, and the checks below
            // would pass without proving anything.
            secret->selectAll();
            QTest::keySequence(secret, QKeySequence::Copy);
            QTest::keySequence(secret, QKeySequence::Cut);
            // Ctrl+Insert and Shift+Delete are the older keys for Copy and Cut. They are sent
            // explicitly because the standard key sequences need not include them on the platform
            // in use.
            QTest::keyClick(secret, Qt::Key_Insert, Qt::ControlModifier);
            QTest::keyClick(secret, Qt::Key_Delete, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("sentinel"));
            // Guards against a Cut that leaves the clipboard alone but still deletes the selected
            // text.
            EXPECT_EQ(secret->text(), QStringLiteral("hunter2"));
            EXPECT_TRUE(secret->inputMethodHints() & Qt::ImhSensitiveData);

            // The context menu has Paste but neither Cut nor Copy (Qt 6.4
            // names its actions only by their text).
            QStringList actions;
            // The menu is looked at from a timer because the signal emitted below is expected to
            // return only after the menu has closed. The timer must run before the emit; it polls
            // until a popup menu is active, notes the action texts, removes itself and closes the
            // menu so that the emit can return.
            auto* poll = new QTimer;
            poll->setInterval(2);
            QObject::connect(poll, &QTimer::timeout, [poll, &actions] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                // An action's text may carry its shortcut after a tab. Taking the part before it
                // turns "&Paste", tab, "Ctrl+V" into "&Paste", which can be compared with the bare
                // label.
                for (QAction* a : menu->actions())
                    actions << a->text().section(u'\t', 0, 0);
                poll->stop();
                poll->deleteLater();
                menu->close();
            });
            poll->start();
            // Qt sends the signal for a right click only under this policy. Without the check,
            // emitting it by hand could exercise a path that a real click never takes.
            ASSERT_EQ(secret->contextMenuPolicy(), Qt::CustomContextMenu);
            emit secret->customContextMenuRequested(QPoint(2, 2));
            // Finding Paste also proves that the menu was seen at all; with an empty list the two
            // negative checks below would pass by themselves. The labels go through QLineEdit's
            // own translation context, so they match in whatever language is installed.
            EXPECT_TRUE(actions.contains(QLineEdit::tr("&Paste")))
                << actions.join(',').toStdString();
            EXPECT_FALSE(actions.contains(QLineEdit::tr("&Copy")));
            EXPECT_FALSE(actions.contains(QLineEdit::tr("Cu&t")));
        }
        // The user name is an ordinary field: copying it works, which shows
        // the checks above would have seen a copy.
        Retype(user, QStringLiteral("visible"));
        user->selectAll();
        QTest::keySequence(user, QKeySequence::Copy);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("visible"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

// ---------------------------------------------------------------------------
// Message boxes.

TEST_F(DialogTest, MessageBoxesHaveTheTitleIconsButtonsAndResults) {
    // `type` is what the caller passes, `answer` the button the script presses, and `expected` the
    // id that must come back for it.
    struct Case {
        unsigned type;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton answer;
        int expected;
    };
    using MB = QMessageBox;
    // When the type names no icon, the rows expect a warning sign for MB_OK and MB_OKCANCEL and a
    // question mark for the Yes/No types. An icon given in the type wins over that: MB_YESNO with
    // MB_ICONEXCLAMATION shows the warning sign.
    const Case cases[] = {
        {MB_OK, MB::Warning, MB::Ok, MB::Ok, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, MB::Warning, MB::Ok, MB::Ok, IDOK},
        {MB_OKCANCEL, MB::Warning, MB::Ok | MB::Cancel, MB::Cancel, IDCANCEL},
        {MB_YESNO, MB::Question, MB::Yes | MB::No, MB::Yes, IDYES},
        {MB_YESNO, MB::Question, MB::Yes | MB::No, MB::No, IDNO},
        {MB_YESNOCANCEL, MB::Question, MB::Yes | MB::No | MB::Cancel, MB::Yes, IDYES},
        {MB_YESNOCANCEL, MB::Question, MB::Yes | MB::No | MB::Cancel, MB::No, IDNO},
        {MB_YESNOCANCEL, MB::Question, MB::Yes | MB::No | MB::Cancel, MB::Cancel, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONQUESTION, MB::Question, MB::Yes | MB::No | MB::Cancel, MB::Cancel,
         IDCANCEL},
        {MB_YESNO | MB_ICONEXCLAMATION, MB::Warning, MB::Yes | MB::No, MB::No, IDNO},
    };
    QMainWindow main;
    main.show();
    // The whole table runs with and without a main window, as only the box's parent may depend on
    // it.
    for (bool withMain : {false, true}) {
        AfxSetMainWnd(withMain ? &main : nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "type " << c.type << " answer " << c.answer << " main " << withMain);
            // A new script for each box keeps Boxes() down to the one being checked. The answer is
            // queued first because AfxMessageBox does not return until the box is closed.
            ModalScript answerer(ModalScript::Extras::AnswerOk);
            answerer.Then(ModalScript::Box(c.answer));
            // Plain text: a name that looks like markup is shown as it is.
            const int result =
                AfxMessageBox(QStringLiteral("Save Changes to /TMP/<B>X</B>.QVN?"), c.type);
            ASSERT_EQ(answerer.Boxes().size(), 1u);
            const BoxSeen& s = answerer.Boxes()[0];
            EXPECT_EQ(result, c.expected);
            EXPECT_EQ(s.title, kTitle);
            EXPECT_EQ(s.text, QStringLiteral("Save Changes to /TMP/<B>X</B>.QVN?"));
            // QMessageBox guesses the format by default and would render the tag in the file name
            // as bold text, hiding the characters themselves.
            EXPECT_EQ(s.format, Qt::PlainText);
            EXPECT_EQ(s.icon, c.icon);
            EXPECT_EQ(s.buttons, c.buttons);
            EXPECT_EQ(s.modality, Qt::ApplicationModal);
            EXPECT_EQ(s.parent, withMain ? &main : nullptr);
        }
    }
}

TEST_F(DialogTest, ABoxIsAtLeastAsWideAsItsTitleNeeds) {
    // A short text would make a box narrower than its title, and the window
    // manager would cut the title ("QUORVAN...pplication").
    QFont bold = QApplication::font("QMessageBox");
    bold.setBold(true);
    // Two texts shorter than the title, one of them a single letter, so the text alone would not
    // make the box wide enough.
    for (const char* pszText : {"x", "Unexpected file format."}) {
        SCOPED_TRACE(pszText);
        // Kept outside the lambda because the box no longer exists once AfxMessageBox has
        // returned; the measurements are taken while it is on screen.
        int nWidth = 0;
        int nNeeded = 0;
        ModalScript modals(ModalScript::Extras::Leave);
        modals.Then([&](QWidget* pModal) {
            auto* pBox = qobject_cast<QMessageBox*>(pModal);
            ASSERT_NE(pBox, nullptr);
            nWidth = pBox->width();
            nNeeded = AfxTitleBarWidth(pBox, pBox->windowTitle());
            // Checks the helper itself. If AfxTitleBarWidth gave too small a number, the final
            // comparison would pass even for a box that cuts its title.
            EXPECT_GT(nNeeded, QFontMetrics(bold).horizontalAdvance(kTitle))
                << "room for the title in bold and the title bar's buttons";
            pBox->button(QMessageBox::Ok)->click();
        });
        AfxMessageBox(QString::fromLatin1(pszText), MB_OK);
        EXPECT_GE(nWidth, nNeeded);
    }
}

TEST_F(DialogTest, ClosingABoxWithoutAButtonGivesWhatEscapeGives) {
    struct Case {
        unsigned type;
        int expected;
    };
    // Closing must still give an answer the caller knows. With only OK present that is IDOK, with
    // Yes and No it is IDNO, and where there is a Cancel button it is IDCANCEL.
    const Case cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDNO}, {MB_YESNOCANCEL, IDCANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ModalScript modals(ModalScript::Extras::Leave);
        // Two steps for the two identical calls below: the first box gets Escape, the second is
        // closed as a window. Both must give the same result.
        modals.Then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }).Then([](QWidget* w) {
            w->close();
        });
        EXPECT_EQ(AfxMessageBox(QStringLiteral("Question"), c.type), c.expected);
        EXPECT_EQ(AfxMessageBox(QStringLiteral("Question"), c.type), c.expected);
    }
}

TEST_F(DialogTest, CredentialErrorBoxIsTitledErrorWithoutIcon) {
    QMainWindow main;
    main.show();
    AfxSetMainWnd(&main);
    // No step is queued, so the box is answered by the script's AnswerOk mode alone, and IDOK is
    // the only button it could press.
    ModalScript answerer(ModalScript::Extras::AnswerOk);
    EXPECT_EQ(AfxCredentialErrorBox(QStringLiteral("Invalid username and/or password.")), IDOK);
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    const BoxSeen& s = answerer.Boxes()[0];
    EXPECT_EQ(s.title, QStringLiteral("Error"));
    EXPECT_EQ(s.text, QStringLiteral("Invalid username and/or password."));
    EXPECT_EQ(s.icon, QMessageBox::NoIcon);
    EXPECT_EQ(s.buttons, QMessageBox::Ok);
    EXPECT_EQ(s.modality, Qt::ApplicationModal);
    EXPECT_EQ(s.parent, &main);
}

TEST_F(DialogTest, MainWindowPointerForgetsADestroyedWindow) {
    // Allocated with new so that the test decides when the window dies. Other tests register a
    // window on their stack that is gone before TearDown clears the pointer, so they depend on the
    // pointer dropping to null by itself.
    auto* main = new QMainWindow;
    AfxSetMainWnd(main);
    EXPECT_EQ(AfxGetMainWnd(), main);
    delete main;
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(DialogTest, DialogsAndBoxesAreGreyWithBlackTextWhileTheMainWindowIsNot) {
    const QColor grey(192, 192, 192);
    QMainWindow main;
    main.show();
    // Shows that the grey belongs to dialogs and boxes and was not simply set for the whole
    // application.
    EXPECT_NE(main.palette().color(QPalette::Window), grey);

    CAboutDlg about;
    RunDialog(about, [&](QDialog* d) {
        // Qt keeps separate colours for active and inactive windows. Both are checked, or the
        // dialog could change colour on losing the focus.
        EXPECT_EQ(d->palette().color(QPalette::Active, QPalette::Window), grey);
        EXPECT_EQ(d->palette().color(QPalette::Inactive, QPalette::Window), grey);
        for (QLabel* label : d->findChildren<QLabel*>())
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        QTest::keyClick(d, Qt::Key_Escape);
    });

    ModalScript modals(ModalScript::Extras::Leave);
    modals.Then([&](QWidget* w) {
        EXPECT_EQ(w->palette().color(QPalette::Window), grey);
        for (QLabel* label : w->findChildren<QLabel*>())
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    AfxMessageBox(QStringLiteral("Grey?"));
}

// ---------------------------------------------------------------------------
// The platform's dialog pieces.

TEST(DialogUnitsTest, MapsQuartersOfAverageWidthAndEighthsOfLineHeight) {
    // Horizontal values are scaled by cx / 4 and vertical ones by cy / 8, with halves rounded up.
    // Each of the four numbers is rounded by itself: a height of 132 at cy 13 is 214.5 and gives
    // 215, whereas subtracting the rounded top 36 from the rounded bottom 250 would give 214.
    struct Case {
        QRect du;
        DialogBaseUnits units;
        QRect px;
    };
    // The first row is the definition read backwards: 4 by 8 dialog units are exactly one base
    // unit each way, so 7 by 15 comes out unchanged.
    const Case cases[] = {
        {{4, 8, 4, 8}, {7, 15}, {7, 15, 7, 15}},
        {{32, 22, 184, 132}, {6, 13}, {48, 36, 276, 215}}, // 35.75 -> 36, 214.5 -> 215
        {{1, 1, 1, 1}, {6, 13}, {2, 2, 2, 2}},             // 1.5 -> 2, 1.625 -> 2
        {{0, 0, 0, 0}, {9, 19}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapDialogRect(c.du, c.units), c.px);

    // The pixels a font yields depend on the machine, so only relations are asserted: positive
    // sizes, and larger ones at twice the point size.
    QFont small = QApplication::font();
    small.setPointSize(8);
    QFont large = small;
    large.setPointSize(16);
    const DialogBaseUnits s = GetDialogBaseUnits(small);
    const DialogBaseUnits l = GetDialogBaseUnits(large);
    EXPECT_GT(s.cx, 0);
    EXPECT_GT(s.cy, 0);
    EXPECT_GT(l.cx, s.cx) << "a larger font makes a larger dialog";
    EXPECT_GT(l.cy, s.cy);
}

// A dialog of the test's own, to show the exchange machinery directly.
const DialogItemTemplate kProbeItems[] = {
    {200, DlgItemClass::Edit, "", {10, 10, 80, 12}, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {201, DlgItemClass::Edit, "", {10, 30, 80, 12}, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {IDOK, DlgItemClass::Button, "&OK", {10, 50, 40, 14}, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {IDC_STATIC, DlgItemClass::Static, "First:", {0, 12, 9, 8}, SS_LEFT},
};
// Refers to kProbeItems, which stands above it and lives as long as the program. Objects at this
// level are initialised from top to bottom, so items, template and resource must stay in this
// order.
const DialogTemplate kProbeTemplate = {
    "Probe", {0, 0, 100, 70}, WS_POPUP | WS_CAPTION, kProbeItems};
// Ties the id 9000 to the template. Nothing else names this object, yet CProbeDlg can be opened by
// that number only because it exists.
const DialogTemplateResource kProbeResource(9000, kProbeTemplate);

// Two fields with different limits, 5 and 6, so that the number in a message tells which check
// failed. The initial values "first" and "second" lie exactly on their limits.
class CProbeDlg : public CDialog {
public:
    CProbeDlg() : CDialog(9000) {}
    CString m_strA = "first";
    CString m_strB = "second";
    // Counts runs of the exchange in both directions: filling the fields and reading them back.
    int m_nExchanges = 0;

protected:
    // The same function serves both directions. The length check follows the transfer of its own
    // field because it tests the member just read; it is given no control id, and a failure is
    // expected to put the focus on the field exchanged just before it.
    void DoDataExchange(CDataExchange* pDX) override {
        ++m_nExchanges;
        DDX_Text(pDX, 200, m_strA);
        DDV_MaxChars(pDX, m_strA, 5);
        DDX_Text(pDX, 201, m_strB);
        DDV_MaxChars(pDX, m_strB, 6);
    }
};

// Both fields are made too long at once, 6 characters against 5 and 10 against 6, and then mended
// one after the other. Each OK gets one step further through the exchange.
TEST_F(DialogTest, ExchangeFillsOnOpenReadsBackOnOkAndStopsAtTheFirstFailure) {
    CProbeDlg dlg;
    const int result = RunDialog(dlg, [&](QDialog* d) {
        EXPECT_EQ(dlg.m_nExchanges, 1) << "once when the dialog opens";
        EXPECT_EQ(Edit(d, 200)->text(), QStringLiteral("first"));
        EXPECT_EQ(Edit(d, 201)->text(), QStringLiteral("second"));
        EXPECT_EQ(Button(d, IDOK)->accessibleName(), QStringLiteral("OK"));

        Retype(Edit(d, 200), QStringLiteral("abcdef"));
        Retype(Edit(d, 201), QStringLiteral("tooooolong"));
        std::vector<BoxSeen> boxes = ClickCollectingBoxes(Button(d, IDOK));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Please enter no more than 5 characters."));
        // A refused OK does not roll back: m_strA already holds the overlong text, while m_strB
        // keeps its old value because the exchange never reached it.
        EXPECT_EQ(dlg.m_strA, "abcdef") << "members up to the failing check are read";
        EXPECT_EQ(dlg.m_strB, "second") << "nothing after it";
        EXPECT_EQ(d->focusWidget(), Edit(d, 200));

        Retype(Edit(d, 200), QStringLiteral("abc"));
        boxes = ClickCollectingBoxes(Button(d, IDOK));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Please enter no more than 6 characters."));
        EXPECT_EQ(d->focusWidget(), Edit(d, 201));
        EXPECT_EQ(Edit(d, 201)->selectedText(), QStringLiteral("tooooolong"));

        Retype(Edit(d, 201), QStringLiteral("fine"));
        QTest::keyClick(Edit(d, 201), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strA, "abc");
    EXPECT_EQ(dlg.m_strB, "fine");
    // The dialog object outlives its window. The members stay readable after DoModal, but the
    // window handle and the controls must not be used any more.
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "the window is gone after DoModal";
    EXPECT_EQ(dlg.GetDlgItem(200), nullptr);
}

TEST_F(DialogTest, CancelLeavesMembersAsTheyWere) {
    CProbeDlg dlg;
    EXPECT_EQ(RunDialog(dlg,
                        [](QDialog* d) {
                            Retype(Edit(d, 200), QStringLiteral("xyz"));
                            QTest::keyClick(Edit(d, 200), Qt::Key_Escape);
                        }),
              IDCANCEL);
    EXPECT_EQ(dlg.m_strA, "first");
    // Still the single run that filled the fields. Cancelling must not start an exchange at all,
    // which is why the typed "xyz" never reaches the member.
    EXPECT_EQ(dlg.m_nExchanges, 1);
}

TEST_F(DialogTest, DialogBelongsToTheOpenDialogOrTheMainWindow) {
    QMainWindow main;
    main.show();
    AfxSetMainWnd(&main);
    CProbeDlg outer;
    RunDialog(outer, [&](QDialog* d) {
        EXPECT_EQ(d->parentWidget(), &main);
        // Opened from inside the outer dialog's loop, so two modal loops are nested and the inner
        // one has to end first. Its parent must be the outer dialog even though a main window is
        // set: an open dialog comes before the main window as owner.
        CProbeDlg inner;
        EXPECT_EQ(RunDialog(inner,
                            [&](QDialog* d2) {
                                EXPECT_EQ(d2->parentWidget(), d);
                                QTest::keyClick(d2, Qt::Key_Escape);
                            }),
                  IDCANCEL);
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

TEST_F(DialogTest, UnknownTemplateCannotRun) {
    // No template is registered under this id. DoModal must return -1 at once without opening a
    // window, so no script is needed to close one.
    CDialog dlg(12345);
    EXPECT_EQ(dlg.DoModal(), -1);
}

} // namespace

// What a screen reader finds, read in-process through QAccessible: every
// menu item named by its text without the key (the key is its shortcut),
// checkable items with their state, every toolbar control, status-bar pane
// and dialog control named with its role.

#include "tests/support/FrameFixture.h"

#include "platform/window/CStatusBar.h"
#include "platform/window/CToolBar.h"
#include "tests/support/GuiTestEnvironment.h"
#include "tests/support/ModalScript.h"
#include "ui/CAboutDlg.h"
#include "ui/CDefaultPasswordDlg.h"
#include "ui/CEnterPasswordDlg.h"
#include "ui/CLoginStatusDlg.h"
#include "ui/CSetPasswordDlg.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

QV_GUI_TEST_ENVIRONMENT;

// A copy of the values read at one moment, so a later change to the widget does not show in a Node
// already taken.
struct Node {
    QAccessible::Role role;
    QString name;
    QString shortcut;
    bool checkable;
    bool checked;
};

Node Read(QAccessibleInterface* pIface) {
    // The state flags are integer bit-fields, and brace initialisation refuses to narrow those to
    // bool, hence the explicit casts.
    return {pIface->role(), pIface->text(QAccessible::Name), pIface->text(QAccessible::Accelerator),
            bool(pIface->state().checkable), bool(pIface->state().checked)};
}

// Reads direct children only, in the interface's own order. An object without an interface gives
// an empty list and a null child is skipped, so callers see a missing entry as a wrong size or
// list, not as a crash.
std::vector<Node> Children(QObject* pObject) {
    std::vector<Node> nodes;
    QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(pObject);
    if (!pIface)
        return nodes;
    for (int i = 0; i < pIface->childCount(); ++i)
        if (QAccessibleInterface* pChild = pIface->child(i))
            nodes.push_back(Read(pChild));
    return nodes;
}

class Accessibility : public FrameFixture {
protected:
    // Being a fixture member, it exists before the test body starts and outlives the scripts that
    // a test declares locally.
    qvtest::ModalScript m_backstop{qvtest::ModalScript::Extras::Leave, 10000};
};

TEST_F(Accessibility, MenuItemsAreNamedWithoutTheirKeyAndShowTheirState) {
    struct Item {
        const char* pszName;
        const char* pszShortcut; // as the menu draws it; "" none
        bool checkable;
    };
    // Rows stand in menu order with separators left out, because they are matched by position
    // below. The titles keep their '&' because the same string is handed to GetMenu.
    const std::vector<std::pair<const char*, std::vector<Item>>> menus = {
        {"&File",
         {{"New", "Ctrl+N", false},
          {"Open...", "Ctrl+O", false},
          {"Save", "Ctrl+S", false},
          {"Save As...", "", false},
          {"Print...", "Ctrl+P", false},
          {"Print Preview", "", false},
          {"Print Setup...", "", false},
          {"Recent File", "", false},
          {"Exit", "", false}}},
        {"&Edit",
         {{"Undo", "Ctrl+Z", false},
          {"Cut", "Ctrl+X", false},
          {"Copy", "Ctrl+C", false},
          {"Paste", "Ctrl+V", false},
          {"Select All", "", false}}},
        {"&Search",
         {{"Find...", "", false}, {"Find Next", "F3", false}, {"Replace...", "", false}}},
        {"Se&curity", {{"Set Password...", "", false}, {"Strong Encryption", "", true}}},
        {"&View", {{"Toolbar", "", true}, {"Status Bar", "", true}}},
        {"&Help", {{"About QUORVANE...", "", false}}},
    };
    QStringList bar;
    for (const Node& node : Children(Frame()->menuBar())) {
        EXPECT_EQ(node.role, QAccessible::MenuItem);
        bar << node.name;
    }
    // The marker is gone wherever it stood in the title: "Se&curity" reads as "Security".
    EXPECT_EQ(bar, (QStringList{"File", "Edit", "Search", "Security", "View", "Help"}));
    for (const auto& [pszMenu, items] : menus) {
        SCOPED_TRACE(pszMenu);
        QMenu* pMenu = Frame()->GetMenu(pszMenu);
        ASSERT_NE(pMenu, nullptr);
        pMenu->popup(Frame()->mapToGlobal(QPoint(0, 0))); // states as the menu opens
        Idle();
        std::vector<Node> nodes;
        // Dropping separators lines the nodes up with the rows: the File menu has twelve entries,
        // three of them separators, which leaves the nine listed.
        for (const Node& node : Children(pMenu))
            if (node.role != QAccessible::Separator)
                nodes.push_back(node);
        // Must stop the test on a mismatch, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(nodes.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(items[i].pszName);
            EXPECT_EQ(nodes[i].role, QAccessible::MenuItem);
            EXPECT_EQ(nodes[i].name, items[i].pszName) << "the text without '&', tab or key";
            if (*items[i].pszShortcut) {
                // Looks for the key within the text, so a longer accelerator text passes too. Rows
                // with "" make no claim about the shortcut.
                EXPECT_TRUE(nodes[i].shortcut.contains(items[i].pszShortcut))
                    << nodes[i].shortcut.toStdString();
            }
            EXPECT_EQ(nodes[i].checkable, items[i].checkable);
        }
        pMenu->hide();
    }
    // A checkable item says whether it is on, and follows it.
    QMenu* pView = Frame()->GetMenu("&View");
    // Queries afresh on each call, so every check sees the current state. Child 0 is Toolbar, the
    // first row of the View menu.
    auto toolbarItem = [&] {
        QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(pView);
        return Read(pIface->child(0));
    };
    ASSERT_TRUE(Run(ID_VIEW_TOOLBAR));
    Idle();
    // Taken after the first toggle, so the test does not depend on how the bar started. If it was
    // shown, the first run hides it, bShown is false, and the second run must leave the item
    // checked.
    const bool bShown = Frame()->GetControlBar(AFX_IDW_TOOLBAR)->isVisible();
    EXPECT_EQ(toolbarItem().checked, bShown);
    ASSERT_TRUE(Run(ID_VIEW_TOOLBAR));
    Idle();
    EXPECT_EQ(toolbarItem().checked, !bShown);
}

TEST_F(Accessibility, ToolbarControlsAndStatusPanesAreNamed) {
    QWidget* pToolBar = Frame()->GetControlBar(AFX_IDW_TOOLBAR);
    ASSERT_NE(pToolBar, nullptr);
    QStringList names;
    for (const Node& node : Children(pToolBar)) {
        if (node.role == QAccessible::Separator)
            continue;
        EXPECT_FALSE(node.name.isEmpty()) << "a control of role " << int(node.role);
        names << node.name;
    }
    // An exact, ordered match: "More Buttons" comes first although it is none of the commands, and
    // the nine command buttons follow in toolbar order.
    EXPECT_EQ(names, (QStringList{"More Buttons", "New", "Open", "Save", "Cut", "Copy", "Paste",
                                  "Print", "About QUORVANE", "Set Password"}));

    QWidget* pStatus = Frame()->GetControlBar(AFX_IDW_STATUS_BAR);
    ASSERT_NE(pStatus, nullptr);
    QStringList panes;
    // Searches all descendants and does not filter by visibility, so a hidden label would also
    // have to be in the list below.
    for (QLabel* pLabel : pStatus->findChildren<QLabel*>()) {
        QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(pLabel);
        ASSERT_NE(pIface, nullptr);
        EXPECT_EQ(pIface->role(), QAccessible::StaticText);
        panes << pIface->text(QAccessible::Name);
    }
    EXPECT_EQ(panes, (QStringList{"Message", "Caps Lock", "Num Lock", "Scroll Lock"}));
}

// Every control of a dialog: its role and name.
QStringList DialogControls(QWidget* pDialog) {
    QStringList out;
    for (QWidget* pWidget : pDialog->findChildren<QWidget*>()) {
        // Asks whether the widget would show if the dialog did, so the answer does not depend on
        // the dialog itself being on screen.
        if (!pWidget->isVisibleTo(pDialog))
            continue;
        QAccessibleInterface* pIface = QAccessible::queryAccessibleInterface(pWidget);
        if (!pIface)
            continue;
        const QString name = pIface->text(QAccessible::Name);
        // A non-fatal check, as the fatal ASSERT forms need a function returning void. An unnamed
        // control is reported and still goes into the list.
        EXPECT_FALSE(name.isEmpty())
            << pDialog->windowTitle().toStdString() << ": " << pWidget->metaObject()->className();
        // The role goes in as its number, so an OK button gives "43 OK". The name is filled in
        // last, so a '%' in it is not taken for a placeholder.
        out << QStringLiteral("%1 %2").arg(int(pIface->role())).arg(name);
    }
    return out;
}

// Must build the same format as DialogControls, since the two are compared as plain strings.
QString Role(QAccessible::Role role, const char* pszName) {
    return QStringLiteral("%1 %2").arg(int(role)).arg(QLatin1String(pszName));
}

TEST_F(Accessibility, EveryDialogControlHasItsRoleAndName) {
    using A = QAccessible;
    // Holds factories, so each dialog is created only when its turn comes. The lists follow child
    // order, and "Username:" appears twice because the edit field carries the same name as the
    // label beside it.
    const std::vector<std::pair<std::function<std::unique_ptr<CDialog>()>, QStringList>> dialogs = {
        {[] { return std::make_unique<CAboutDlg>(); },
         {Role(A::Graphic, "QUORVANE"), Role(A::StaticText, "QUORVANE Version 1.0"),
          Role(A::PushButton, "OK")}},
        {[] { return std::make_unique<CEnterPasswordDlg>(); },
         {Role(A::EditableText, "Username:"), Role(A::EditableText, "Password:"),
          Role(A::PushButton, "OK"), Role(A::PushButton, "Cancel"),
          Role(A::StaticText, "Username:"), Role(A::StaticText, "Password:")}},
        {[] { return std::make_unique<CLoginStatusDlg>(); },
         {Role(A::EditableText, "Username:"), Role(A::PushButton, "Logout"),
          Role(A::StaticText, "Username:"),
          Role(A::StaticText, "You are currently logged in as:")}},
    };
    for (const auto& [make, want] : dialogs) {
        std::unique_ptr<CDialog> pDlg = make();
        QStringList seen;
        qvtest::ModalScript modals(qvtest::ModalScript::Extras::Leave);
        // Has to be queued before DoModal, which does not return until the dialog ends. The step
        // reads the controls while the dialog is open, then rejects it. If it never ran, seen
        // would stay empty and the comparison would fail.
        modals.Then([&](QWidget* pModal) {
            seen = DialogControls(pModal);
            qvtest::AsDialog(pModal)->reject();
        });
        pDlg->DoModal();
        EXPECT_EQ(seen, want);
    }
    // The two lambdas have different types, so each is wrapped in std::function to let the braced
    // list have one element type.
    for (auto make : {std::function<std::unique_ptr<CDialog>()>(
                          [] { return std::make_unique<CSetPasswordDlg>(); }),
                      std::function<std::unique_ptr<CDialog>()>(
                          [] { return std::make_unique<CDefaultPasswordDlg>(); })}) {
        std::unique_ptr<CDialog> pDlg = make();
        qvtest::ModalScript modals(qvtest::ModalScript::Extras::Leave);
        modals.Then([&](QWidget* pModal) {
            // The returned list is dropped; the check for empty names inside the call is the test
            // here, and roles are not compared.
            DialogControls(pModal); // every control named
            qvtest::AsDialog(pModal)->reject();
        });
        pDlg->DoModal();
    }
    CFindReplaceDialog find(true, QString(), QString(), false, true, Frame());
    // The dialog lives on the stack, so Qt must not delete it on close.
    find.setAttribute(Qt::WA_DeleteOnClose, false);
    find.show();
    const QStringList findControls = DialogControls(&find);
    // Checks only that these are present, so order and further controls are free, though
    // DialogControls still requires each one it lists to have a name.
    for (const QString& want :
         {Role(A::EditableText, "Find what"), Role(A::CheckBox, "Match case"),
          Role(A::Grouping, "Direction"), Role(A::RadioButton, "Up"), Role(A::RadioButton, "Down"),
          Role(A::PushButton, "Find Next"), Role(A::PushButton, "Cancel")})
        EXPECT_TRUE(findControls.contains(want))
            << want.toStdString() << " in " << findControls.join('|').toStdString();
    find.hide();
}

} // namespace

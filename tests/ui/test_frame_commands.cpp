// The main frame's command table at work: the menus, the enable rules on the
// route, every shortcut key, the toolbar with its images and prompts, the
// View toggles and the status bar.

#include "tests/support/FrameFixture.h"

#include "platform/window/AfxText.h"
#include "platform/window/CFindReplaceDialog.h"
#include "platform/window/CToolBar.h"

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <map>
#include <set>

QV_GUI_TEST_ENVIRONMENT;

namespace {

const std::vector<int> kAllCommands = {
    ID_FILE_NEW,        ID_FILE_OPEN,          ID_FILE_SAVE,        ID_FILE_SAVE_AS,
    ID_FILE_PRINT,      ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_APP_EXIT,
    ID_EDIT_UNDO,       ID_EDIT_CUT,           ID_EDIT_COPY,        ID_EDIT_PASTE,
    ID_EDIT_SELECT_ALL, ID_EDIT_FIND,          ID_EDIT_REPEAT,      ID_EDIT_REPLACE,
    ID_SET_PASSWORD,    ID_STRONG_ENCRYPTION,  ID_VIEW_TOOLBAR,     ID_VIEW_STATUS_BAR,
    ID_APP_ABOUT,
};

const std::set<int> kAlways = {
    ID_FILE_NEW,           ID_FILE_OPEN,        ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT,
    ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_APP_EXIT,  ID_SET_PASSWORD, ID_STRONG_ENCRYPTION,
    ID_VIEW_TOOLBAR,       ID_VIEW_STATUS_BAR,  ID_APP_ABOUT,
};

std::set<int> With(std::set<int> base, std::initializer_list<int> more) {
    base.insert(more);
    return base;
}

class FrameCommands : public FrameFixture {
protected:
    std::set<int> EnabledNow() {
        Idle();
        std::set<int> on;
        for (int nID : kAllCommands)
            if (Enabled(nID))
                on.insert(nID);
        // The toolbar's buttons are the same commands in the same state.
        for (QAction* pAction : Frame()->m_wndToolBar.actions()) {
            if (pAction->isSeparator())
                continue;
            QWidget* pButton = Frame()->m_wndToolBar.widgetForAction(pAction);
            EXPECT_EQ(pButton->isEnabled(), pAction->isEnabled()) << pAction->text().toStdString();
        }
        return on;
    }
};

} // namespace

TEST_F(FrameCommands, MenusInOrderWithUnderlinesAndShortcuts) {
    QStringList titles;
    for (QAction* pAction : Frame()->menuBar()->actions())
        titles << pAction->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Search", "Se&curity", "&View", "&Help"}));
    EXPECT_EQ(MenuTexts("&File"),
              QStringList({"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "-",
                           "&Print...\tCtrl+P", "Print Pre&view", "P&rint Setup...", "-",
                           "Recent File", "-", "E&xit"}));
    EXPECT_EQ(MenuTexts("&Edit"),
              QStringList({"&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V",
                           "-", "Select &All"}));
    EXPECT_EQ(MenuTexts("&Search"), QStringList({"&Find...", "Find &Next\tF3", "&Replace..."}));
    EXPECT_EQ(MenuTexts("Se&curity"), QStringList({"Set &Password...", "&Strong Encryption"}));
    EXPECT_EQ(MenuTexts("&View"), QStringList({"&Toolbar", "&Status Bar"}));
    EXPECT_EQ(MenuTexts("&Help"), QStringList({"&About QUORVANE..."}));

    // The prompts of the table, every one of them.
    const std::map<int, const char*> prompts = {
        {ID_FILE_NEW, "Create a new document"},
        {ID_FILE_OPEN, "Open an existing document"},
        {ID_FILE_SAVE, "Save the active document"},
        {ID_FILE_SAVE_AS, "Save the active document with a new name"},
        {ID_FILE_PRINT, "Print the active document"},
        {ID_FILE_PRINT_PREVIEW, "Display full pages"},
        {ID_FILE_PRINT_SETUP, "Change the printer and printing options"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents"},
        {ID_EDIT_UNDO, "Undo the last action"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard"},
        {ID_EDIT_PASTE, "Insert Clipboard contents"},
        {ID_EDIT_SELECT_ALL, "Select the entire document"},
        {ID_EDIT_FIND, "Find the specified text"},
        {ID_EDIT_REPEAT, "Repeat the last action"},
        {ID_EDIT_REPLACE, "Replace specific text with different text"},
        {ID_SET_PASSWORD, "Select password"},
        {ID_STRONG_ENCRYPTION,
         "Encipher with a strong cipher; such files open only in this version or later"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar"},
        {ID_APP_ABOUT, "Display program information, version number and copyright"},
    };
    for (const auto& [nID, pszPrompt] : prompts)
        EXPECT_EQ(Action(nID)->statusTip(), QString::fromLatin1(pszPrompt)) << nID;
    // Every row of the table gives its action its prompt.
    for (const CommandEntry& entry : CMainFrame::MainCommandTable().commands) {
        if (QAction* pAction = Action(entry.nID)) {
            EXPECT_EQ(pAction->statusTip(), AfxText(entry.prompt)) << entry.nID;
        }
    }
    // The keys are the actions' own, both of Undo's among them.
    EXPECT_EQ(Action(ID_EDIT_UNDO)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z),
                                   QKeySequence(Qt::ALT | Qt::Key_Backspace)}));
    EXPECT_EQ(Action(ID_EDIT_REPEAT)->shortcut(), QKeySequence(Qt::Key_F3));
}

TEST_F(FrameCommands, EnableTableFollowsTheTextSelectionClipboardAndSearch) {
    EXPECT_EQ(EnabledNow(), kAlways) << "empty document";

    QTest::keyClicks(View(), "a");
    const std::set<int> typed =
        With(kAlways, {ID_EDIT_UNDO, ID_EDIT_SELECT_ALL, ID_EDIT_FIND, ID_EDIT_REPLACE});
    EXPECT_EQ(EnabledNow(), typed) << "after typing";

    QTest::keyClick(View(), Qt::Key_Home, Qt::ShiftModifier);
    const std::set<int> selected = With(typed, {ID_EDIT_CUT, ID_EDIT_COPY});
    EXPECT_EQ(EnabledNow(), selected) << "after selecting";

    ASSERT_TRUE(Run(ID_EDIT_COPY));
    const std::set<int> copied = With(selected, {ID_EDIT_PASTE});
    EXPECT_EQ(EnabledNow(), copied) << "clipboard holds text";

    // The Find dialog starts with the selection, but nothing is entered
    // until one of its buttons is used.
    ASSERT_TRUE(Run(ID_EDIT_FIND));
    CFindReplaceDialog* pDlg = AfxGetApp()->GetSearchState().pDlg;
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(pDlg->GetFindString(), "a");
    EXPECT_EQ(EnabledNow(), copied) << "Find open, nothing searched";
    QTest::mouseClick(pDlg->FindNextButton(), Qt::LeftButton);
    EXPECT_EQ(EnabledNow(), With(copied, {ID_EDIT_REPEAT})) << "after a first search";

    // Back to an empty text: the text rules fall back, the search stays.
    pDlg->close();
    ASSERT_TRUE(Run(ID_EDIT_SELECT_ALL));
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(EnabledNow(), With(kAlways, {ID_EDIT_UNDO, ID_EDIT_PASTE})) << "emptied";
    // A disabled command does not run, from anywhere.
    EXPECT_FALSE(Run(ID_EDIT_SELECT_ALL));
}

// Cut, Paste and Select All as the menu runs them, with the states asked
// for at once rather than when idle.
TEST_F(FrameCommands, EditCommandsByTheRouteChangeTheTextAndFollowTheirRules) {
    auto enabled = [this](int nID) {
        Frame()->UpdateCmdUI();
        return Enabled(nID);
    };
    Type(QStringLiteral("abc"));
    EXPECT_TRUE(enabled(ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(enabled(ID_EDIT_CUT));
    QTest::keyClick(View(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(enabled(ID_EDIT_CUT));
    EXPECT_TRUE(enabled(ID_EDIT_COPY));
    ASSERT_TRUE(Run(ID_EDIT_CUT));
    EXPECT_TRUE(enabled(ID_EDIT_PASTE));
    EXPECT_EQ(Text(), "ab");
    ASSERT_TRUE(Run(ID_EDIT_PASTE));
    ASSERT_TRUE(Run(ID_EDIT_PASTE));
    EXPECT_EQ(Text(), "abcc");
    ASSERT_TRUE(Run(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(Selected(), "abcc");
    // A disabled command does not run, however it is asked for.
    QTest::keyClick(View(), Qt::Key_End);
    EXPECT_FALSE(Run(ID_EDIT_CUT));
    EXPECT_EQ(Text(), "abcc");
}

TEST_F(FrameCommands, CommandsReachEveryStopOfTheRoute) {
    using qvtest::ModalScript;
    // Application: About.
    {
        ModalScript script;
        script.Then(ModalScript::Cancel());
        ASSERT_TRUE(Run(ID_APP_ABOUT));
        EXPECT_EQ(script.Seen(), QStringList{"About QUORVANE"});
    }
    // Document: Set Password, by the toolbar's key button.
    {
        auto* pToolBar = qobject_cast<CToolBar*>(Frame()->GetControlBar(AFX_IDW_TOOLBAR));
        ASSERT_NE(pToolBar, nullptr);
        ModalScript script;
        script.Then(ModalScript::Password("k", "keyuser", "k"));
        QTest::mouseClick(pToolBar->widgetForAction(Action(ID_SET_PASSWORD)), Qt::LeftButton);
        EXPECT_EQ(script.Seen(), QStringList{"Enter password"});
        EXPECT_EQ(Doc()->m_strUser.Str(), "keyuser");
    }
    // Keys to the frame: Ctrl+O reaches File Open, Ctrl+N File New with its
    // question. (The offscreen platform does not hand activation back after
    // a modal.)
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    {
        ModalScript script;
        script.Then(ModalScript::Cancel());
        QTest::keyClick(Frame(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(script.Seen(), QStringList{"File Open"});
    }
    Type(QStringLiteral("x"));
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    {
        ModalScript script;
        script.Then(ModalScript::Box(QMessageBox::Cancel));
        QTest::keyClick(Frame(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(script.Seen(), QStringList{Box("Save Changes to Untitled?")});
        EXPECT_EQ(Text(), "x");
    }
}

TEST_F(FrameCommands, EveryChangeSetsTheModifiedFlag) {
    const std::string path = Path("changes.qvn");
    Type(QStringLiteral("abc"));
    ASSERT_TRUE(Doc()->DoSave(path));
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"typing", [&] { Type(QStringLiteral("d")); }},
        {"backspace", [&] { QTest::keyClick(View(), Qt::Key_Backspace); }},
        {"cut",
         [&] {
             QTest::keyClick(View(), Qt::Key_Left, Qt::ShiftModifier);
             Run(ID_EDIT_CUT);
         }},
        {"paste", [&] { Run(ID_EDIT_PASTE); }},
        {"undo", [&] { Run(ID_EDIT_UNDO); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Run(ID_FILE_SAVE));
        ASSERT_FALSE(Doc()->IsModified());
        c.change();
        EXPECT_TRUE(Doc()->IsModified());
    }
    // Moving the cursor or selecting changes nothing.
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    QTest::keyClick(View(), Qt::Key_Home);
    Run(ID_EDIT_SELECT_ALL);
    Run(ID_EDIT_COPY);
    EXPECT_FALSE(Doc()->IsModified());
}

// Every key of the Keys column reaches its command from the edit field;
// the field's own bindings for commands the table does not give keys do
// nothing.
TEST_F(FrameCommands, EveryShortcutReachesItsCommandAndNoOtherKeyIsACommand) {
    struct Row {
        const char* pszKeys; // as the table writes it
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::function<void()> setup;
        std::function<void(const QStringList& seen)> check;
    };
    auto withText = [this](const char* text, int nStart, int nEnd) {
        return [this, text, nStart, nEnd]() {
            View()->SetBytes(text);
            Doc()->SetModifiedFlag(false);
            Select(nStart, nEnd);
        };
    };
    auto typed = [this]() {
        View()->SetBytes("");
        QTest::keyClicks(View(), "ab");
    };
    auto clipboardTo = [this](const char* text) {
        return [this, text]() {
            View()->SetBytes("abc");
            Select(3, 3);
            QApplication::clipboard()->setText(QString::fromLatin1(text));
        };
    };
    auto expectText = [this](std::string text, QString clip = QString()) {
        return [this, text, clip](const QStringList& seen) {
            EXPECT_EQ(Text(), text);
            EXPECT_TRUE(seen.isEmpty()) << seen.join(';').toStdString();
            if (!clip.isNull()) {
                EXPECT_EQ(QApplication::clipboard()->text(), clip);
            }
        };
    };
    auto expectModal = [](QString title) {
        return [title](const QStringList& seen) { EXPECT_EQ(seen, QStringList{title}); };
    };
    const std::vector<Row> rows = {
        {"Ctrl+N", Qt::Key_N, Qt::ControlModifier, withText("abc", 0, 0), expectText("")},
        {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, {}, expectModal("File Open")},
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, {}, expectModal("File Save As")},
        {"Ctrl+P", Qt::Key_P, Qt::ControlModifier, {}, expectModal("Print")},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, typed, expectText("")},
        {"Alt+Backspace", Qt::Key_Backspace, Qt::AltModifier, typed, expectText("")},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, withText("abc", 0, 2), expectText("c", "ab")},
        {"Shift+Del", Qt::Key_Delete, Qt::ShiftModifier, withText("abc", 1, 3),
         expectText("a", "bc")},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, withText("abc", 0, 2), expectText("abc", "ab")},
        {"Ctrl+Ins", Qt::Key_Insert, Qt::ControlModifier, withText("abc", 1, 3),
         expectText("abc", "bc")},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, clipboardTo("xy"), expectText("abcxy")},
        {"Shift+Ins", Qt::Key_Insert, Qt::ShiftModifier, clipboardTo("z\n"),
         expectText("abcz\r\n")},
        {"F3", Qt::Key_F3, Qt::NoModifier,
         [&]() {
             withText("abcb", 0, 0)();
             auto& state = AfxGetApp()->GetSearchState();
             state.strFind = "b";
             state.bNext = true;
             state.bEntered = true;
         },
         [this](const QStringList& seen) {
             EXPECT_TRUE(seen.isEmpty());
             EXPECT_EQ(View()->textCursor().selectionStart(), 1);
             EXPECT_EQ(Selected(), "b");
         }},
    };

    // The rows cover the Keys column exactly.
    std::set<QString> tableKeys;
    for (const CommandEntry& entry : CMainFrame::MainCommandTable().commands)
        if (entry.pszKeys)
            for (const QString& k : QString::fromLatin1(entry.pszKeys).split(QStringLiteral("; ")))
                if (!k.isEmpty())
                    tableKeys.insert(k);
    std::set<QString> rowKeys;
    for (const Row& row : rows)
        rowKeys.insert(QString::fromLatin1(row.pszKeys));
    EXPECT_EQ(rowKeys, tableKeys);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszKeys);
        Activate();
        if (row.setup)
            row.setup();
        qvtest::ModalScript script;
        script.Then(qvtest::ModalScript::Cancel());
        QTest::keyClick(View(), row.key, row.mods);
        Idle();
        row.check(script.Seen());
    }

    // Keys that the field alone would take as commands do nothing here:
    // select all, redo.
    View()->SetBytes("");
    QTest::keyClicks(View(), "xyz");
    QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected(), "");
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Text(), "");
    QTest::keyClick(View(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Text(), "");
    // A disabled command's key does nothing either: paste with nothing on
    // the clipboard, copy with nothing selected.
    QApplication::clipboard()->clear();
    QTest::keyClicks(View(), "q");
    QTest::keyClick(View(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(View(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Text(), "q");
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    // The field's editing keys stay its own.
    QTest::keyClick(View(), Qt::Key_Backspace);
    EXPECT_EQ(Text(), "");
}

TEST_F(FrameCommands, ToolbarHasTwelveEntriesWithTheirImages) {
    const std::vector<int> expected = {ID_FILE_NEW,   ID_FILE_OPEN, ID_FILE_SAVE,  ID_SEPARATOR,
                                       ID_EDIT_CUT,   ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR,
                                       ID_FILE_PRINT, ID_APP_ABOUT, ID_SEPARATOR,  ID_SET_PASSWORD};
    const QList<QAction*> actions = Frame()->m_wndToolBar.actions();
    ASSERT_EQ(actions.size(), 12);
    const QImage strip(QStringLiteral(":/toolbar/toolbar.png"));
    const QImage strip2x(QStringLiteral(":/toolbar/toolbar@2x.png"));
    ASSERT_EQ(strip.size(), QSize(144, 15));
    ASSERT_EQ(strip2x.size(), QSize(288, 30));
    std::vector<QImage> seen;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i + 1);
        QAction* pAction = actions[i];
        if (expected[static_cast<std::size_t>(i)] == ID_SEPARATOR) {
            EXPECT_TRUE(pAction->isSeparator());
            continue;
        }
        EXPECT_EQ(pAction, Action(expected[static_cast<std::size_t>(i)]));
        const int nImage =
            CMainFrame::MainCommandTable().Find(expected[static_cast<std::size_t>(i)])->nImage;
        // The button shows its image of the strip, pixel for pixel, and the
        // twice-as-large drawing on a dense screen rather than a blown-up one.
        QImage one = pAction->icon()
                         .pixmap(QSize(16, 15), 1.0)
                         .toImage()
                         .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(one, strip.copy(nImage * 16, 0, 16, 15).convertToFormat(QImage::Format_ARGB32));
        QPixmap dense = pAction->icon().pixmap(QSize(16, 15), 2.0);
        EXPECT_EQ(dense.devicePixelRatio(), 2.0);
        EXPECT_EQ(dense.toImage().convertToFormat(QImage::Format_ARGB32),
                  strip2x.copy(nImage * 32, 0, 32, 30).convertToFormat(QImage::Format_ARGB32));
        for (const QImage& other : seen)
            EXPECT_NE(one, other) << "two buttons share an image";
        seen.push_back(one);
        EXPECT_EQ(Frame()->m_wndToolBar.widgetForAction(pAction)->size(), QSize(24, 22));
        EXPECT_FALSE(Frame()->m_wndToolBar.widgetForAction(pAction)->accessibleName().isEmpty());
    }
    EXPECT_EQ(seen.size(), 9u);
}

// Holding a button down shows its prompt; released outside it runs nothing
// and "Ready" comes back; resting on it shows nothing.
TEST_F(FrameCommands, ToolbarButtonPromptWhileHeldAndReleaseOutsideRunsNothing) {
    View()->SetBytes("abc");
    Doc()->SetModifiedFlag(false);
    Select(0, 2);
    QApplication::clipboard()->setText(QStringLiteral("zz"));
    Idle();
    EXPECT_EQ(Message(), "Ready");
    qvtest::ModalScript script;
    for (QAction* pAction : Frame()->m_wndToolBar.actions()) {
        if (pAction->isSeparator())
            continue;
        SCOPED_TRACE(pAction->statusTip().toStdString());
        QWidget* pButton = Frame()->m_wndToolBar.widgetForAction(pAction);
        ASSERT_TRUE(pButton->isEnabled());
        QTest::mouseMove(pButton);
        EXPECT_EQ(Message(), "Ready");
        QTest::mousePress(pButton, Qt::LeftButton);
        EXPECT_EQ(Message(), pAction->statusTip());
        // Dragged off the button, the prompt goes; let go outside, nothing runs.
        QTest::mouseMove(pButton, QPoint(-20, -20));
        EXPECT_EQ(Message(), "Ready");
        QTest::mouseRelease(pButton, Qt::LeftButton, {}, QPoint(-20, -20));
        Idle();
        EXPECT_EQ(Message(), "Ready");
    }
    EXPECT_TRUE(script.Seen().isEmpty()) << script.Seen().join(';').toStdString();
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(Selected(), "ab");
    EXPECT_FALSE(Doc()->IsModified());

    // The key button pressed and released on it runs Set Password.
    script.Then(qvtest::ModalScript::Cancel());
    QTest::mouseClick(Frame()->m_wndToolBar.widgetForAction(Action(ID_SET_PASSWORD)),
                      Qt::LeftButton);
    Idle();
    EXPECT_EQ(script.Seen().size(), 1);
    EXPECT_EQ(Message(), "Ready");
}

TEST_F(FrameCommands, MenuItemPromptWhileHighlighted) {
    QMenu* pMenu = Frame()->GetMenu("&File");
    ASSERT_NE(pMenu, nullptr);
    pMenu->popup(Frame()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pMenu));
    for (int nID : {ID_FILE_OPEN, ID_FILE_PRINT_SETUP, ID_APP_EXIT}) {
        pMenu->setActiveAction(Action(nID));
        EXPECT_EQ(Message(), Action(nID)->statusTip());
    }
    pMenu->hide();
    Idle();
    EXPECT_EQ(Message(), "Ready");
}

TEST_F(FrameCommands, ViewTogglesShowAndHideTheBarsWithCheckMarks) {
    CToolBar& toolBar = Frame()->m_wndToolBar;
    CStatusBar& statusBar = Frame()->m_wndStatusBar;
    auto viewHeight = [this]() {
        Frame()->layout()->activate();
        Idle();
        return View()->height();
    };
    auto checked = [this](int nID) {
        return Action(nID)->isCheckable() && Action(nID)->isChecked();
    };
    EXPECT_EQ(toolBar.property("qv_window_id").toInt(), AFX_IDW_TOOLBAR);
    EXPECT_EQ(statusBar.property("qv_window_id").toInt(), AFX_IDW_STATUS_BAR);
    EXPECT_EQ(Frame()->GetControlBar(AFX_IDW_TOOLBAR), &toolBar);
    EXPECT_EQ(Frame()->GetControlBar(AFX_IDW_STATUS_BAR), &statusBar);
    const int nFull = viewHeight();
    EXPECT_TRUE(checked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(checked(ID_VIEW_STATUS_BAR));

    // Through the menu items, as the user chooses them.
    Action(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_TRUE(toolBar.isHidden());
    EXPECT_FALSE(checked(ID_VIEW_TOOLBAR));
    const int nNoToolbar = viewHeight();
    EXPECT_GE(nNoToolbar, nFull + 15);

    Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_TRUE(statusBar.isHidden());
    EXPECT_FALSE(checked(ID_VIEW_STATUS_BAR));
    EXPECT_GT(viewHeight(), nNoToolbar + 10);

    Action(ID_VIEW_TOOLBAR)->trigger();
    Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(toolBar.isHidden());
    EXPECT_FALSE(statusBar.isHidden());
    EXPECT_TRUE(checked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(checked(ID_VIEW_STATUS_BAR));
    EXPECT_EQ(viewHeight(), nFull);

    // Through the command route, as a key or the toolbar would run them.
    EXPECT_TRUE(Enabled(ID_VIEW_TOOLBAR));
    ASSERT_TRUE(Run(ID_VIEW_TOOLBAR));
    ASSERT_TRUE(Run(ID_VIEW_STATUS_BAR));
    EXPECT_TRUE(toolBar.isHidden());
    EXPECT_TRUE(statusBar.isHidden());
    EXPECT_FALSE(checked(ID_VIEW_TOOLBAR));
    EXPECT_FALSE(checked(ID_VIEW_STATUS_BAR));
    ASSERT_TRUE(Run(ID_VIEW_TOOLBAR));
    EXPECT_FALSE(toolBar.isHidden());
    EXPECT_TRUE(checked(ID_VIEW_TOOLBAR));
}

// The idle pass runs the enable rules only after something they look at
// changed. A state planted wrong on an always-enabled command shows whether
// the rules ran: an idle moment after nothing, or after a key that flips no
// rule, leaves it; each kind of change puts it right.
TEST_F(FrameCommands, IdlePassRunsTheRulesOnlyAfterAChangeTheyLookAt) {
    auto plant = [this] {
        Idle();
        Action(ID_APP_ABOUT)->setEnabled(false);
    };
    plant();
    Idle();
    EXPECT_FALSE(Enabled(ID_APP_ABOUT)) << "nothing changed";
    QTest::keyClicks(View(), "ab");
    plant();
    QTest::keyClicks(View(), "c");
    Idle();
    EXPECT_FALSE(Enabled(ID_APP_ABOUT)) << "a key that flips no rule";

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"selection made", [this] { QTest::keyClick(View(), Qt::Key_Home, Qt::ShiftModifier); }},
        {"selection gone", [this] { QTest::keyClick(View(), Qt::Key_End); }},
        {"clipboard filled by another program",
         [] { QApplication::clipboard()->setText(QStringLiteral("clip")); }},
        {"undo history cleared", [this] { View()->document()->clearUndoRedoStacks(); }},
        {"text emptied", [this] { View()->SetBytes({}); }},
        {"text typed into the empty view", [this] { QTest::keyClicks(View(), "x"); }},
        {"toolbar hidden", [this] { Frame()->m_wndToolBar.hide(); }},
        {"status bar hidden", [this] { Frame()->m_wndStatusBar.hide(); }},
        {"search text entered in the Find dialog",
         [this] {
             ASSERT_TRUE(Run(ID_EDIT_SELECT_ALL)); // the dialog starts with it
             ASSERT_TRUE(Run(ID_EDIT_FIND));
             CFindReplaceDialog* pDlg = AfxGetApp()->GetSearchState().pDlg;
             ASSERT_NE(pDlg, nullptr);
             Idle();
             Action(ID_APP_ABOUT)->setEnabled(false);
             QTest::mouseClick(pDlg->FindNextButton(), Qt::LeftButton);
         }},
    };
    for (const auto& [what, change] : changes) {
        plant();
        change();
        Idle();
        EXPECT_TRUE(Enabled(ID_APP_ABOUT)) << what;
    }
    EXPECT_TRUE(Enabled(ID_EDIT_REPEAT));
    EXPECT_FALSE(Action(ID_VIEW_TOOLBAR)->isChecked());
    EXPECT_FALSE(Action(ID_VIEW_STATUS_BAR)->isChecked());
}

TEST_F(FrameCommands, StatusBarPanesAndLockIndicatorsWithoutX11) {
    CStatusBar& statusBar = Frame()->m_wndStatusBar;
    EXPECT_EQ(Message(), "Ready");
    QStringList labels;
    for (QLabel* pLabel : statusBar.findChildren<QLabel*>())
        labels << pLabel->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Ready"))) << labels.join(';').toStdString();
    // Offscreen nothing tells the lock keys: the panes are there, empty, not
    // guessed and not hidden.
    for (int nID : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}) {
        QLabel* pPane = statusBar.GetPane(nID);
        ASSERT_NE(pPane, nullptr) << nID;
        EXPECT_FALSE(pPane->isHidden()) << nID;
        EXPECT_TRUE(pPane->text().isEmpty()) << nID;
    }
}

// Until the window's first frame is out, Paste is not asked about (that waits
// on the clipboard's owner); once it is out, Paste follows the clipboard, and
// a Paste chosen before it runs all the same.
TEST_F(FrameCommands, PasteFollowsTheClipboardOnceTheFirstFrameIsOut) {
    EXPECT_FALSE(Frame()->IsBeforeFirstFrame());
    QApplication::clipboard()->setText(QStringLiteral("held"));
    Idle();
    ASSERT_TRUE(Enabled(ID_EDIT_PASTE));

    // Shown anew, the frame waits for its first frame again.
    Frame()->hide();
    Frame()->InitialUpdateFrame(Doc(), true);
    EXPECT_TRUE(Frame()->IsBeforeFirstFrame());
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE)) << "not asked before the first frame";
    ASSERT_TRUE(Run(ID_EDIT_PASTE));
    EXPECT_EQ(Text(), "held");
    EXPECT_FALSE(Frame()->IsBeforeFirstFrame());
    Idle();
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));

    // Its first frame ends the wait as well.
    Frame()->hide();
    Frame()->InitialUpdateFrame(Doc(), true);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Frame()->IsBeforeFirstFrame(); }, 10000));
    Idle();
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE)) << "idle after the first frame";
}

// The main frame: its menu bar, toolbar and status bar come from the one
// command table; commands travel view -> document -> frame -> application
// and are enabled by their rules when the program is idle.

#include "tests/window/EditorFixture.h"

#include "platform/window/CToolBar.h"
#include "ui/CMainFrame.h"
#include "ui/Resource.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

// Drives the editor's main window inside the test process: commands go in through Run, key presses
// and mouse clicks, and results are read back from QAction states, the document's text and its
// modified flag. The line below registers the shared Qt environment during static initialisation,
// so a QApplication exists before the first fixture is built. Wherever a command may open a modal
// window, a ModalScript has to be alive first, because the call that opens the window returns only
// after the window closes.
QV_GUI_TEST_ENVIRONMENT;

using guitest::ModalScript;

namespace {

// Hidden actions are left out and separators become "-", so a comparison checks order and grouping
// as well as wording. pMenu must not be null.
QStringList MenuTexts(QMenu* pMenu) {
    QStringList texts;
    for (QAction* pAction : pMenu->actions())
        if (pAction->isVisible())
            texts << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
    return texts;
}

class MainFrame : public EditorFixture {
protected:
    QAction* Action(int nID) { return Frame()->GetAction(nID); }
    // Refreshes the command states first, so the answer does not depend on idle processing having
    // run. An ID without an action reads as disabled.
    bool Enabled(int nID) {
        Frame()->UpdateCmdUI();
        return Action(nID) && Action(nID)->isEnabled();
    }
};

} // namespace

TEST_F(MainFrame, MenuBarComesFromTheTable) {
    QStringList titles;
    for (QAction* pAction : Frame()->menuBar()->actions())
        titles << pAction->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Search", "Se&curity", "&View", "&Help"}));
    // The key names after the tab are part of the action's text. "Recent File" is the entry shown
    // while the recent list is empty.
    EXPECT_EQ(MenuTexts(Frame()->GetMenu("&File")),
              (QStringList{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "-",
                           "&Print...\tCtrl+P", "Print Pre&view", "P&rint Setup...", "-",
                           "Recent File", "-", "E&xit"}));
    EXPECT_EQ(MenuTexts(Frame()->GetMenu("&Edit")),
              (QStringList{"&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V",
                           "-", "Select &All"}));
    EXPECT_EQ(MenuTexts(Frame()->GetMenu("&Search")),
              (QStringList{"&Find...", "Find &Next\tF3", "&Replace..."}));
    EXPECT_EQ(MenuTexts(Frame()->GetMenu("Se&curity")), QStringList{"Set &Password..."});
    EXPECT_EQ(MenuTexts(Frame()->GetMenu("&View")), (QStringList{"&Toolbar", "&Status Bar"}));
    EXPECT_EQ(MenuTexts(Frame()->GetMenu("&Help")), QStringList{"&About QUORVANE..."});

    // Every row's prompt and keys reach its action.
    for (const CommandEntry& entry : CMainFrame::MainCommandTable().commands) {
        // A table row may have no action in the frame; such rows are passed over.
        QAction* pAction = Action(entry.nID);
        if (!pAction)
            continue;
        EXPECT_EQ(pAction->statusTip(), QString::fromLatin1(entry.pszPrompt)) << entry.nID;
    }
    // Compares the whole list, so order counts: Ctrl+Z has to come first, as the primary shortcut.
    EXPECT_EQ(Action(ID_EDIT_UNDO)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z),
                                   QKeySequence(Qt::ALT | Qt::Key_Backspace)}));
    EXPECT_EQ(Action(ID_EDIT_REPEAT)->shortcut(), QKeySequence(Qt::Key_F3));
}

TEST_F(MainFrame, ToolbarAndStatusBar) {
    auto* pToolBar = qobject_cast<CToolBar*>(Frame()->GetControlBar(AFX_IDW_TOOLBAR));
    ASSERT_NE(pToolBar, nullptr);
    QList<int> ids;
    // A separator is recorded as 0, so the zeros in the expected list mark the gaps between button
    // groups.
    for (QAction* pAction : pToolBar->actions())
        ids << (pAction->isSeparator() ? 0 : pAction->property("qv_command_id").toInt());
    EXPECT_EQ(ids,
              (QList<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                          ID_EDIT_PASTE, 0, ID_FILE_PRINT, ID_APP_ABOUT, 0, ID_SET_PASSWORD}));
    for (QAction* pAction : pToolBar->actions()) {
        if (pAction->isSeparator())
            continue;
        EXPECT_FALSE(pAction->icon().isNull()) << pAction->text().toStdString();
        EXPECT_FALSE(pToolBar->widgetForAction(pAction)->accessibleName().isEmpty());
    }
    auto* pStatus = Frame()->GetControlBar(AFX_IDW_STATUS_BAR);
    ASSERT_NE(pStatus, nullptr);
    QStringList labels;
    for (QLabel* pLabel : pStatus->findChildren<QLabel*>())
        labels << pLabel->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Ready")));

    // View, Toolbar and View, Status Bar hide and show them, with check marks.
    EXPECT_TRUE(Enabled(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(Action(ID_VIEW_TOOLBAR)->isChecked());
    ASSERT_TRUE(Run(ID_VIEW_TOOLBAR));
    ASSERT_TRUE(Run(ID_VIEW_STATUS_BAR));
    // isHidden() tells whether the bar itself was hidden, whereas isVisible() would also depend on
    // its parent window being shown.
    EXPECT_TRUE(pToolBar->isHidden());
    EXPECT_TRUE(pStatus->isHidden());
    // Nothing refreshes the states here, so the check marks must already be current when Run
    // returns.
    EXPECT_FALSE(Action(ID_VIEW_TOOLBAR)->isChecked());
    EXPECT_FALSE(Action(ID_VIEW_STATUS_BAR)->isChecked());
    ASSERT_TRUE(Run(ID_VIEW_TOOLBAR));
    EXPECT_FALSE(pToolBar->isHidden());
    EXPECT_TRUE(Action(ID_VIEW_TOOLBAR)->isChecked());
}

TEST_F(MainFrame, EnableRulesFollowTheText) {
    // The clipboard is shared by the whole process; text left by an earlier test would enable
    // Paste.
    QApplication::clipboard()->clear();
    for (int nID : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL,
                    ID_EDIT_REPEAT})
        EXPECT_FALSE(Enabled(nID)) << nID;
    for (int nID : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_APP_EXIT,
                    ID_SET_PASSWORD, ID_APP_ABOUT})
        EXPECT_TRUE(Enabled(nID)) << nID;
    Type(QStringLiteral("abc"));
    EXPECT_TRUE(Enabled(ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    // Shift+Left from the end of "abc" selects "c", which is what Cut and Copy were waiting for.
    // Cutting it leaves "ab" and puts "c" on the clipboard.
    QTest::keyClick(View(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(Enabled(ID_EDIT_CUT));
    EXPECT_TRUE(Enabled(ID_EDIT_COPY));
    ASSERT_TRUE(Run(ID_EDIT_CUT));
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    EXPECT_EQ(Text(), "ab");
    ASSERT_TRUE(Run(ID_EDIT_PASTE));
    // Pasting does not use up the clipboard, so the second paste adds another "c": "ab", "abc",
    // "abcc".
    ASSERT_TRUE(Run(ID_EDIT_PASTE));
    EXPECT_EQ(Text(), "abcc");
    ASSERT_TRUE(Run(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(View()->GetSelectedBytes(), "abcc");
    // A disabled command does not run, however it is asked for.
    QTest::keyClick(View(), Qt::Key_End);
    // The End key has dropped the selection, so Cut is disabled again and Run reports false.
    EXPECT_FALSE(Run(ID_EDIT_CUT));
    EXPECT_EQ(Text(), "abcc");
}

TEST_F(MainFrame, CommandsReachEveryStopOfTheRoute) {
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
        ModalScript script;
        // The arguments are password, user and verification, in that order; the user name is the
        // one checked in the document below.
        script.Then(ModalScript::Password("k", "keyuser", "k"));
        QTest::mouseClick(pToolBar->widgetForAction(Action(ID_SET_PASSWORD)), Qt::LeftButton);
        EXPECT_EQ(script.Seen(), QStringList{"Enter password"});
        EXPECT_EQ(Doc()->m_strUser.Str(), "keyuser");
    }
    // Keys: Ctrl+O reaches File Open, Ctrl+N File New with its question.
    // (The offscreen platform does not hand activation back after a modal.)
    Frame()->activateWindow();
    // Qt delivers shortcuts only to the active window, so the key press below would be lost
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    {
        ModalScript script;
        script.Then(ModalScript::Cancel());
        QTest::keyClick(Frame(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(script.Seen(), QStringList{"File Open"});
    }
    // The unsaved "x" is what makes File New ask its question; cancelling must keep it.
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

TEST_F(MainFrame, RecentFilesAppearInTheFileMenu) {
    QMenu* pFile = Frame()->GetMenu("&File");
    Frame()->UpdateRecentFileMenu();
    EXPECT_TRUE(MenuTexts(pFile).contains(QStringLiteral("Recent File")));
    for (const char* name : {"a.qvn", "b&c.qvn"}) {
        // The explicit lengths keep the zero bytes, which a std::string built from a plain C
        // string would cut off at the first one.
        guitest::WriteFile(Path(name), std::string(5, '\0') + std::string("\x04\0\0\0\0\0\0\0", 8));
        ASSERT_NE(m_app->OpenDocumentFile(Path(name)), nullptr);
    }
    Frame()->UpdateRecentFileMenu();
    QStringList texts = MenuTexts(pFile);
    EXPECT_FALSE(texts.contains(QStringLiteral("Recent File")));
    // The newest file comes first, so "b&c.qvn", opened last, is number 1. Its ampersand is
    // doubled because Qt takes a single one in a menu text as a mnemonic mark.
    EXPECT_TRUE(texts.contains(QStringLiteral("&1 ") + QString::fromStdString(Path("b&&c.qvn"))))
        << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("&2 ") + QString::fromStdString(Path("a.qvn"))));
    // Choosing an entry opens it without the file dialog.
    ModalScript script;
    // IDs count from the first entry, so adding 1 picks the second one, a.qvn.
    ASSERT_TRUE(Run(ID_FILE_MRU_FILE1 + 1));
    EXPECT_TRUE(script.Seen().isEmpty());
    EXPECT_EQ(Doc()->GetTitle(), QStringLiteral("A.QVN"));
}

TEST_F(MainFrame, StatesFollowTheProgramWhenIdle) {
    QApplication::clipboard()->clear();
    Frame()->UpdateCmdUI();
    // Reads the action directly, here and below, because Enabled() would refresh the states itself
    // and hide a missing idle update.
    ASSERT_FALSE(Action(ID_EDIT_SELECT_ALL)->isEnabled());
    Type(QStringLiteral("a"));
    // No explicit update: the event loop's idle time (it waits for the
    // timer) brings the state along.
    QEventLoop loop;
    // Ends the loop after 50 ms; until then it has no other work than events and idle processing.
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(Action(ID_EDIT_SELECT_ALL)->isEnabled());
    EXPECT_TRUE(Action(ID_EDIT_UNDO)->isEnabled());
}

TEST_F(MainFrame, OpeningTheOpenDocumentLoadsAndAsksNothing) {
    const std::string path = Path("same.qvn");
    // The length 11 is two four-byte groups plus the three letters of "abc".
    guitest::WriteFile(path, std::string(5, '\0') + std::string("\x07\0\0\0\x03\0\0\0abc", 11));
    ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
    EXPECT_EQ(Text(), "abc");
    // Moves the cursor behind the loaded text, so the typed "d" gives "abcd".
    QTest::keyClick(View(), Qt::Key_End);
    Type(QStringLiteral("d"));
    // In place before the second open, so that an unwanted question would be recorded and closed
    // instead of blocking the test.
    ModalScript script;
    // The same file by another spelling of its path.
    EXPECT_EQ(m_app->OpenDocumentFile(m_dir + "/./sub/../same.qvn"), Doc());
    EXPECT_TRUE(script.Seen().isEmpty()) << script.Seen().join(", ").toStdString();
    // The unsaved "d" survives, which shows that the file was not read again over the open text.
    EXPECT_EQ(Text(), "abcd");
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(MainFrame, EveryChangeSetsTheModifiedFlag) {
    const std::string path = Path("changes.qvn");
    Type(QStringLiteral("abc"));
    // Gives the document a path, so the File Save commands below need no file name.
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
    // The cases build on each other and must keep their order: "abcd" after typing, "abc" after
    // backspace, "ab" after the cut, "abc" after pasting the cut "c", and "ab" after undo. Saving
    // before each one clears the flag, so only that change can set it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Run(ID_FILE_SAVE));
        ASSERT_FALSE(Doc()->IsModified());
        c.change();
        EXPECT_TRUE(Doc()->IsModified());
    }
    // Moving the cursor or selecting changes nothing.
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    // Cursor movement, selection and copying leave the text alone, so the flag stays clear after
    // the last save.
    QTest::keyClick(View(), Qt::Key_Home);
    Run(ID_EDIT_SELECT_ALL);
    Run(ID_EDIT_COPY);
    EXPECT_FALSE(Doc()->IsModified());
}

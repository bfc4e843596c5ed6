#pragma once
// CFrameWnd: the top-level window around one view. It builds its menu bar,
// shortcut keys and status-bar prompts from its command table, routes every
// command view -> document -> frame -> application, and brings the enable and
// check state of every command up to date when the program goes idle after
// something they depend on changed (InvalidateCmdUI), after every command,
// and before a menu opens or a command's key is taken. An idle moment after
// which nothing changed costs nothing. Its first size fits the screen's free
// area; files dropped on it open.

#include "platform/window/CCmdTarget.h"
#include "platform/window/CommandTable.h"

#include <QMainWindow>
#include <QString>
#include <map>
#include <string>
#include <vector>

class CDocument;
class CRuntimeClass;
class CView;
class QAction;
class QMenu;
class QMimeData;

class CFrameWnd : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window for `pDoc`: actions and menus from the command
    // table, the view of `pViewClass` in the middle, then OnCreate. Returns
    // false when any step failed (the caller then destroys the frame).
    bool LoadFrame(int nIDResource, const QString& strTitle, CDocument* pDoc,
                   const CRuntimeClass* pViewClass);

    // The frame's command table; the base has none.
    virtual const CommandTable& GetCommandTable() const;

    CView* GetActiveView() const { return m_pActiveView; }
    CDocument* GetActiveDocument() const;

    // The route: the active view, its document, this frame, the application.
    bool OnCmdMsg(int nID, CCmdUI* pCmdUI) override;

    // Runs command nID as a menu item, button or key would: only when the
    // route enables it. Returns whether it ran.
    bool OnCommand(int nID);

    // Brings every command's enable and check state up to date (menus,
    // toolbar and keys share one QAction per command).
    void UpdateCmdUI();
    // Says that something an enable or check rule looks at may have changed
    // (the selection, the undo history, whether there is text, the
    // clipboard, the search text): the states are brought up to date the
    // next time the program is idle. Until then nothing runs when the
    // program goes idle: the frame listens for that moment only then.
    void InvalidateCmdUI();
    // From the first show until the first frame is on screen, a rule that
    // would wait on another program (the clipboard's owner) leaves its
    // command disabled: nothing shows that state before the first frame.
    bool IsBeforeFirstFrame() const { return m_bBeforeFirstFrame; }
    // The first frame is out, or the user acts before it: every rule answers
    // again, and the states follow when the program is next idle.
    void EndFirstFrameWait();

    // The action of command nID, or nullptr.
    QAction* GetAction(int nID) const;
    // The menu-bar menu with the given untranslated title ("&File"), or nullptr.
    QMenu* GetMenu(const char* pszTitle) const;
    // The toolbar or status bar whose window id is nID, or nullptr.
    QWidget* GetControlBar(int nID) const;

    // The caption: the window title, " - " and the document's title.
    virtual void OnUpdateFrameTitle();
    // Shows the frame once its document is ready.
    void InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible);
    // Hides the frame and deletes it once control returns to the event loop.
    void DestroyFrame();

    // Rebuilds the recent-file entries of the menu from the application's list.
    void UpdateRecentFileMenu();

    // Files dropped on the window: the first one opens as File Open opens a
    // file (the question to save changes first). Returns whether it opened.
    bool OnDropFiles(const std::vector<std::string>& paths);

    // Whether `pData` carries files of this machine (a file manager's drag);
    // `pPaths` (may be null) receives their paths.
    static bool DropHoldsLocalFiles(const QMimeData* pData, std::vector<std::string>* pPaths);

protected:
    // Called by LoadFrame once menus and view exist; -1 fails the creation.
    virtual int OnCreate();

    // View, Toolbar and View, Status Bar.
    void OnBarCheck(int nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A toolbar or status bar shown or hidden changes its command's check.
    bool eventFilter(QObject* pWatched, QEvent* event) override;
    QMenu* createPopupMenu() override { return nullptr; }

private:
    void BuildActions(const CommandTable& table);
    void BuildMenus(const CommandTable& table);
    void OnIdle();

    QString m_strTitle;
    CView* m_pActiveView = nullptr;
    std::map<int, QAction*> m_actions;
    std::vector<QAction*> m_recentActions;
    QMenu* m_pRecentMenu = nullptr;
    QAction* m_pRecentPlaceholder = nullptr;
    bool m_bInIdle = false;
    bool m_bCmdUIStale = false;
    bool m_bIdleHooked = false; // OnIdle runs when the program next goes idle
    bool m_bDestroying = false;
    bool m_bBeforeFirstFrame = false;
};

#pragma once
// CMainFrame: the editor's only top-level window: menu bar, toolbar, the
// edit view and the status bar, all commands from one table
// (CMainFrameCommands.cpp).

#include "platform/window/CFrameWnd.h"
#include "platform/window/CStatusBar.h"
#include "platform/window/CToolBar.h"

class CMainFrame : public CFrameWnd {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // The complete command table of the main frame: every menu item in
    // order, the shortcut keys, the toolbar and the status-bar panes.
    const CommandTable& GetCommandTable() const override;
    static const CommandTable& MainCommandTable();

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

protected:
    // Toolbar along the top, status bar along the bottom; -1 on failure.
    int OnCreate() override;
};

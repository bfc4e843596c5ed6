/*
 * Sets up the frame's two bars from the command table once the base frame exists. The first step
 * that fails ends OnCreate with -1, and the later steps are not tried.
 */
#include "ui/CMainFrame.h"

#include "resources/QvResources.h"
#include "ui/Resource.h"

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

const CommandTable& CMainFrame::GetCommandTable() const {
    return MainCommandTable();
}

int CMainFrame::OnCreate() {
    if (CFrameWnd::OnCreate() == -1)
        return -1;
    const CommandTable& table = GetCommandTable();
    if (!m_wndToolBar.Create(this, AFX_IDW_TOOLBAR))
        return -1;
    // The strip from its pixels compiled in: no image is decoded at start.
    if (!m_wndToolBar.LoadBitmap(QvToolbarStrip(), QStringLiteral(":/toolbar/toolbar@2x.png"),
                                 QSize(16, 15)))
        return -1;
    // The buttons' image numbers in the table index the 16 by 15 pictures of the strip loaded just
    // above.
    if (!m_wndToolBar.SetButtons(table.toolbar))
        return -1;
    if (!m_wndStatusBar.Create(this, AFX_IDW_STATUS_BAR))
        return -1;
    if (!m_wndStatusBar.SetIndicators(table.indicators))
        return -1;
    return 0;
}

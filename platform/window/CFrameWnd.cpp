/*
 * Turns a command table into one QAction per command and surrounds a single view with the menus,
 * keys and caption that use those actions. A triggered action enters OnCommand, which asks the
 * route in OnCmdMsg for the command's state and then sends the command along that same route.
 * UpdateCmdUI puts the state question for the whole set of actions; InvalidateCmdUI merely marks
 * them stale and waits for one idle notice, so a burst of changes costs one refresh. LoadFrame
 * must come before InitialUpdateFrame, which refreshes and shows what it built. Closing goes
 * through the document if there is one, and DestroyFrame leaves the deletion to the event loop.
 */
#include "platform/window/CFrameWnd.h"

#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxRes.h"
#include "platform/window/AfxText.h"
#include "platform/window/CDocument.h"
#include "platform/window/CRuntimeClass.h"
#include "platform/window/CView.h"
#include "platform/window/CWinApp.h"
#include "platform/window/ScreenRoom.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <filesystem>

namespace {

// Holds the command id on an action. UpdateCmdUI reads it back from the recent-file actions, which
// are not in m_actions.
const char* const kIdProperty = "qv_command_id";
// The untranslated title of a menu-bar menu.
const char* const kMenuTitleProperty = "qv_menu_title";

} // namespace

// Both bar commands rely on the command id being the bar's window id as well: the handlers pass it
// straight to GetControlBar.
CFrameWnd::CFrameWnd() {
    MapCommandRange(ID_VIEW_TOOLBAR, ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck);
    MapCommandRange(ID_VIEW_STATUS_BAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck);
    MapUpdate(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu);
    MapUpdate(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu);
}

CFrameWnd::~CFrameWnd() {
    // DestroyFrame has already done this on the usual way out; the test covers a frame deleted
    // directly and leaves another main window in place.
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this)
        AfxGetApp()->SetMainFrame(nullptr);
    if (m_pActiveView) {
        // Cleared before the document lets go of the view, so that the view no longer points at a
        // frame being destroyed.
        m_pActiveView->m_pFrame = nullptr;
        if (CDocument* pDoc = m_pActiveView->GetDocument())
            pDoc->RemoveView(m_pActiveView);
    }
}

const CommandTable& CFrameWnd::GetCommandTable() const {
    // Static because a reference is returned: the empty table must outlive the call.
    static const CommandTable empty;
    return empty;
}

bool CFrameWnd::LoadFrame(int, const QString& strTitle, CDocument* pDoc,
                          const CRuntimeClass* pViewClass) {
    m_strTitle = strTitle;
    const CommandTable& table = GetCommandTable();
    // Actions come before menus, since BuildMenus looks each item up with GetAction and leaves out
    // an id that has no action.
    BuildActions(table);
    BuildMenus(table);

    if (pViewClass) {
        auto* pView = CreateObjectAs<CView>(pViewClass);
        if (!pView)
            return false;
        // Frame and view are linked both ways before the document gets the view, so whatever runs
        // from AddView or OnCreate onwards finds both.
        pView->m_pFrame = this;
        m_pActiveView = pView;
        setCentralWidget(pView->GetWidget());
        if (pDoc)
            pDoc->AddView(pView);
    }
    if (OnCreate() == -1)
        return false;
    // Runs after OnCreate, so bars made there are included; a bar added later would not be
    // watched. The property is valid just on children that were given a window id.
    for (QWidget* pChild : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (pChild->property("qv_window_id").isValid())
            pChild->installEventFilter(this);

    // 640 by 480, within the screen's room at any scale.
    resize(BoundedByScreen(QSize(640, 480), screen()));
    setAcceptDrops(true);
    OnUpdateFrameTitle();
    // Enable and check states follow the program when it goes idle.
    InvalidateCmdUI();
    return true;
}

int CFrameWnd::OnCreate() {
    return 0;
}

void CFrameWnd::BuildActions(const CommandTable& table) {
    for (const CommandEntry& entry : table.commands) {
        if (entry.nID >= ID_FILE_MRU_FILE1 && entry.nID <= ID_FILE_MRU_FILE4)
            continue; // made from the recent-file list
        auto* pAction = new QAction(this);
        pAction->setProperty(kIdProperty, entry.nID);
        // The menu draws the key after a tab from the action's own shortcut,
        // so the text is the item's name alone: what a screen reader says,
        // with the key as the item's shortcut.
        if (!entry.menuText.IsEmpty())
            pAction->setText(AfxText(entry.menuText).section(QLatin1Char('\t'), 0, 0));
        if (entry.pszKeys && *entry.pszKeys) {
            // One entry may list several keys. The portable form parses the same whatever the
            // user's language.
            pAction->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(entry.pszKeys),
                                                               QKeySequence::PortableText));
            pAction->setShortcutContext(Qt::WindowShortcut);
            pAction->setShortcutVisibleInContextMenu(true);
        }
        if (!entry.prompt.IsEmpty())
            pAction->setStatusTip(AfxText(entry.prompt));
        pAction->setIconVisibleInMenu(false);
        // Disabled until an update finds a target that enables it; until then neither its menu
        // item nor its key triggers.
        pAction->setEnabled(false);
        const int nID = entry.nID;
        connect(pAction, &QAction::triggered, this, [this, nID]() { OnCommand(nID); });
        // Keys reach the command whether or not a menu shows the item.
        addAction(pAction);
        m_actions[entry.nID] = pAction;
    }
}

void CFrameWnd::BuildMenus(const CommandTable& table) {
    for (const MenuEntry& menuEntry : table.menus) {
        QMenu* pMenu = menuBar()->addMenu(AfxText(menuEntry.title));
        const TextRef& title = menuEntry.title;
        // The title before translation, so that GetMenu finds the menu whatever language is shown.
        // A title without a text id supplies its own bytes.
        pMenu->menuAction()->setProperty(
            kMenuTitleProperty,
            QByteArray(title.id != TextId::none ? SourceText(title.id) : title.pszBytes));
        for (int nID : menuEntry.items) {
            if (nID == ID_SEPARATOR) {
                pMenu->addSeparator();
            } else if (nID == ID_FILE_MRU_FILE1) {
                // The first recent-file id marks where the list goes. The placeholder made here
                // stays in the menu for good, as the point before which UpdateRecentFileMenu
                // inserts entries.
                m_pRecentMenu = pMenu;
                m_pRecentPlaceholder = pMenu->addAction(AfxText(TextId::recentFile));
                m_pRecentPlaceholder->setEnabled(false);
            } else if (QAction* pAction = GetAction(nID)) {
                pMenu->addAction(pAction);
            }
        }
        // A menu about to open shows the current states, like the toolbar.
        connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu]() {
            // The list is rebuilt before the states are updated, because its new actions start out
            // enabled.
            if (pMenu == m_pRecentMenu)
                UpdateRecentFileMenu();
            EndFirstFrameWait();
            UpdateCmdUI();
        });
    }
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

// The first target to return true ends the search, so a view can take a command before the
// application sees it. With a CCmdUI the route answers for the command's state; with nullptr it
// runs the command.
bool CFrameWnd::OnCmdMsg(int nID, CCmdUI* pCmdUI) {
    if (m_pActiveView && m_pActiveView->OnCmdMsg(nID, pCmdUI))
        return true;
    if (CDocument* pDoc = GetActiveDocument(); pDoc && pDoc->OnCmdMsg(nID, pCmdUI))
        return true;
    // The qualified call reaches the frame's own mapped handlers; unqualified, it would call this
    // override again without end.
    if (CCmdTarget::OnCmdMsg(nID, pCmdUI))
        return true;
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp->OnCmdMsg(nID, pCmdUI))
        return true;
    return false;
}

bool CFrameWnd::OnCommand(int nID) {
    // The state may have changed since the last idle update.
    EndFirstFrameWait();
    CCmdUI state(nID);
    if (!OnCmdMsg(nID, &state) || !state.m_bEnabled)
        return false;
    // The handler may delete the frame, so members are touched afterwards only while the guard
    // holds; the result is kept in a local.
    QPointer<CFrameWnd> guard(this);
    bool bDone = OnCmdMsg(nID, nullptr);
    if (guard)
        UpdateCmdUI();
    return bDone;
}

void CFrameWnd::UpdateCmdUI() {
    // Cleared before the rules run, so that an InvalidateCmdUI made by one of them is kept for the
    // next idle moment.
    m_bCmdUIStale = false;
    for (auto& [nID, pAction] : m_actions) {
        CCmdUI state(nID);
        bool bHandled = OnCmdMsg(nID, &state);
        pAction->setEnabled(bHandled && state.m_bEnabled);
        // A negative check means that no rule set one, and the action stays as it is. Qt flips a
        // checkable action by itself on a click; the update after the command puts back what the
        // rule says.
        if (state.m_nCheck >= 0) {
            pAction->setCheckable(true);
            pAction->setChecked(state.m_nCheck != 0);
        }
    }
    for (QAction* pAction : m_recentActions) {
        int nID = pAction->property(kIdProperty).toInt();
        CCmdUI state(nID);
        pAction->setEnabled(OnCmdMsg(nID, &state) && state.m_bEnabled);
    }
}

void CFrameWnd::InvalidateCmdUI() {
    m_bCmdUIStale = true;
    // One connection serves any number of requests: three calls before the program goes idle give
    // one OnIdle and one update.
    if (m_bIdleHooked)
        return;
    // Without a dispatcher nothing is hooked, but the stale mark stays and a later call tries
    // again.
    if (auto* pDispatcher = QAbstractEventDispatcher::instance()) {
        m_bIdleHooked = true;
        connect(pDispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CFrameWnd::OnIdle,
                Qt::SingleShotConnection);
    }
}

void CFrameWnd::EndFirstFrameWait() {
    if (!m_bBeforeFirstFrame)
        return;
    m_bBeforeFirstFrame = false;
    InvalidateCmdUI();
}

void CFrameWnd::OnIdle() {
    // The single-shot connection is already gone, so the flag must fall before any return;
    // otherwise InvalidateCmdUI would never hook again.
    m_bIdleHooked = false;
    // A menu or a command may have updated the states since the request, which leaves nothing to
    // do.
    if (!m_bCmdUIStale || m_bDestroying)
        return;
    // Reached when a rule runs an event loop of its own that goes idle while UpdateCmdUI is still
    // on the stack.
    if (m_bInIdle) {
        InvalidateCmdUI(); // the next idle moment, after this one
        return;
    }
    m_bInIdle = true;
    UpdateCmdUI();
    m_bInIdle = false;
}

QAction* CFrameWnd::GetAction(int nID) const {
    auto it = m_actions.find(nID);
    return it == m_actions.end() ? nullptr : it->second;
}

QMenu* CFrameWnd::GetMenu(const char* pszTitle) const {
    for (QAction* pAction : menuBar()->actions())
        if (pAction->menu() && pAction->property(kMenuTitleProperty).toByteArray() == pszTitle)
            return pAction->menu();
    return nullptr;
}

// A child without the property reads as id 0, so nID must not be 0.
QWidget* CFrameWnd::GetControlBar(int nID) const {
    for (QWidget* pChild : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (pChild->property("qv_window_id").toInt() == nID)
            return pChild;
    return nullptr;
}

void CFrameWnd::OnBarCheck(int nID) {
    if (QWidget* pBar = GetControlBar(nID))
        pBar->setVisible(!pBar->isVisible());
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    QWidget* pBar = GetControlBar(pCmdUI->m_nID);
    pCmdUI->Enable(pBar != nullptr);
    // Asks isHidden, not !isVisible: InitialUpdateFrame updates the states before show(), when a
    // bar is not yet visible but has not been hidden either, and its item must be checked.
    pCmdUI->SetCheck(pBar && !pBar->isHidden() ? 1 : 0);
}

void CFrameWnd::OnUpdateFrameTitle() {
    QString title = m_strTitle;
    if (CDocument* pDoc = GetActiveDocument())
        title += QStringLiteral(" - ") + pDoc->GetTitle();
    // "[*]" is Qt's modified marker; doubled it shows as itself.
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(title);
}

void CFrameWnd::InitialUpdateFrame(CDocument*, bool bMakeVisible) {
    const bool bWasVisible = isVisible();
    // Set before the view's first update and UpdateCmdUI, so that rules asking IsBeforeFirstFrame
    // already see it. A frame on screen has no first frame to wait for.
    if (bMakeVisible && !bWasVisible)
        m_bBeforeFirstFrame = true;
    if (m_pActiveView)
        m_pActiveView->OnInitialUpdate();
    OnUpdateFrameTitle();
    UpdateRecentFileMenu();
    // Updated at once rather than at idle, so the window appears with its states in place.
    UpdateCmdUI();
    if (bMakeVisible) {
        show();
        // A window mapped for the first time goes on top by itself; one
        // already on screen is brought up.
        if (bWasVisible)
            raise();
        activateWindow();
        if (m_pActiveView)
            m_pActiveView->GetWidget()->setFocus();
    }
}

// May be called more than once; the first call does the work. The flag also makes closeEvent
// accept without asking and keeps OnIdle from updating.
void CFrameWnd::DestroyFrame() {
    if (m_bDestroying)
        return;
    m_bDestroying = true;
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this)
        AfxGetApp()->SetMainFrame(nullptr);
    hide();
    // Deferred because callers such as closeEvent are still running in this object.
    deleteLater();
}

bool CFrameWnd::eventFilter(QObject* pWatched, QEvent* event) {
    // These events report a bar's own showing or hiding, the same state that isHidden gives the
    // check rule.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        InvalidateCmdUI();
    return QMainWindow::eventFilter(pWatched, event);
}

void CFrameWnd::closeEvent(QCloseEvent* event) {
    if (m_bDestroying) {
        event->accept();
        return;
    }
    CDocument* pDoc = GetActiveDocument();
    // False means the close must not go on, as when the user cancels the question; the window then
    // stays open.
    if (pDoc && !pDoc->SaveModified()) {
        event->ignore();
        return;
    }
    event->accept();
    if (pDoc)
        pDoc->OnCloseDocument(); // destroys this frame too
    else
        DestroyFrame();
}

// All or nothing: two local files and one web link give false. pPaths is written only on success.
bool CFrameWnd::DropHoldsLocalFiles(const QMimeData* pData, std::vector<std::string>* pPaths) {
    if (!pData || !pData->hasUrls())
        return false;
    std::vector<std::string> paths;
    for (const QUrl& url : pData->urls()) {
        if (!url.isLocalFile())
            return false;
        paths.push_back(AfxPathFromDisplay(url.toLocalFile()));
    }
    if (paths.empty())
        return false;
    if (pPaths)
        *pPaths = std::move(paths);
    return true;
}

bool CFrameWnd::OnDropFiles(const std::vector<std::string>& paths) {
    CWinApp* pApp = AfxGetApp();
    if (paths.empty() || !pApp)
        return false;
    activateWindow();
    // One document at a time: the first file is the one opened.
    return pApp->OpenDocumentFile(paths.front()) != nullptr;
}

namespace {

// A dropped file is opened, never taken: the drop is a copy, so a source
// that was offered a move (a file manager, Qt's proposal) keeps the file.
bool AcceptAsCopy(QDropEvent* event) {
    // Without a copy on offer the event is left untouched, and the caller hands it to the base
    // class.
    if (!(event->possibleActions() & Qt::CopyAction))
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

void CFrameWnd::dragEnterEvent(QDragEnterEvent* event) {
    if (!DropHoldsLocalFiles(event->mimeData(), nullptr) || !AcceptAsCopy(event))
        QMainWindow::dragEnterEvent(event);
}

void CFrameWnd::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    if (!DropHoldsLocalFiles(event->mimeData(), &paths) || !AcceptAsCopy(event)) {
        QMainWindow::dropEvent(event);
        return;
    }
    // The open may ask questions (save changes, the document's own): not inside
    // the drag source's drop call.
    QPointer<CFrameWnd> guard(this);
    // The lambda keeps its own copy of the paths, since the drag's data need not outlive this
    // event.
    QMetaObject::invokeMethod(
        this,
        [guard, paths] {
            if (guard)
                guard->OnDropFiles(paths);
        },
        Qt::QueuedConnection);
}

void CFrameWnd::UpdateRecentFileMenu() {
    if (!m_pRecentMenu || !m_pRecentPlaceholder)
        return;
    // Deleting an action also takes it out of the menu, so each rebuild starts with the
    // placeholder alone.
    for (QAction* pAction : m_recentActions)
        delete pAction;
    m_recentActions.clear();

    CWinApp* pApp = AfxGetApp();
    const std::vector<std::string> names =
        pApp ? pApp->GetRecentFiles() : std::vector<std::string>{};
    std::string cwd = QDir::currentPath().toStdString();
    for (std::size_t i = 0; i < names.size() && i < 4; ++i) {
        std::filesystem::path p(names[i]);
        // A file in the current directory is shown by its name alone.
        std::string shown = p.parent_path().string() == cwd ? p.filename().string() : names[i];
        QString text = AfxPathToDisplay(shown);
        // A single & would mark an access key. As the first entry, R&D.txt becomes "&1 R&&D.txt",
        // drawn as "1 R&D.txt" with 1 as the key.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The number is filled in before the name, so a "%1" inside a file name is not taken for a
        // place marker.
        auto* pAction = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(text), m_pRecentMenu);
        const int nID = ID_FILE_MRU_FILE1 + static_cast<int>(i);
        pAction->setProperty(kIdProperty, nID);
        if (const CommandEntry* pEntry = GetCommandTable().Find(nID);
            pEntry && !pEntry->prompt.IsEmpty())
            pAction->setStatusTip(AfxText(pEntry->prompt));
        connect(pAction, &QAction::triggered, this, [this, nID]() { OnCommand(nID); });
        // Inserting each entry before the placeholder keeps the order of the list, most recent
        // first.
        m_pRecentMenu->insertAction(m_pRecentPlaceholder, pAction);
        m_recentActions.push_back(pAction);
    }
    // Hidden rather than removed, as the next rebuild inserts before it again.
    m_pRecentPlaceholder->setVisible(m_recentActions.empty());
}

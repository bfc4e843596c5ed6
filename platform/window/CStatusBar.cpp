/*
 * Builds the bar from a list of ids: a stretching message label for ID_SEPARATOR and a permanent
 * pane for each other id. SetIndicators creates the labels and starts the lock-key watch, whose
 * Changed signal drives ShowIndicators. Prompts use QStatusBar's temporary message, which covers
 * the message label until it is cleared, so the idle text survives them.
 */
#include "platform/window/CStatusBar.h"

#include "platform/window/AfxRes.h"
#include "platform/window/AfxText.h"
#include "platform/window/CFrameWnd.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar() = default;

bool CStatusBar::Create(CFrameWnd* pParent, int nID) {
    if (!pParent)
        return false;
    setProperty("qv_window_id", nID);
    setObjectName(QStringLiteral("statusbar"));
    // QMainWindow takes ownership of the bar here, so the frame deletes it.
    pParent->setStatusBar(this);
    return true;
}

bool CStatusBar::SetIndicators(const std::vector<int>& ids) {
    // Every pane is as wide as the widest of the indicators' texts: measured
    // once, as every pane has the status bar's font.
    int nPaneWidth = -1;
    for (int nID : ids) {
        auto* pLabel = new QLabel(this);
        if (nID == ID_SEPARATOR) {
            pLabel->setText(AfxText(TextId::ready));
            pLabel->setAccessibleName(AfxText(TextId::statusMessage));
            // The stretch of 1 gives this label the space the panes leave over.
            addWidget(pLabel, 1);
            m_pMessage = pLabel;
        } else {
            pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // Wide enough for any of the indicators, so no pane moves when a
            // key's state changes; named for its key, shown or not.
            if (nPaneWidth < 0) {
                const QFontMetrics metrics = pLabel->fontMetrics();
                int nWidth = 0;
                for (TextId text :
                     {TextId::indicatorCaps, TextId::indicatorNum, TextId::indicatorScroll})
                    nWidth = std::max(nWidth, metrics.horizontalAdvance(AfxText(text)));
                // The -1 start value marks the width as not yet measured. If the widest text takes
                // 40 pixels, every pane gets at least 48.
                nPaneWidth = nWidth + 8;
            }
            pLabel->setMinimumWidth(nPaneWidth);
            if (nID == ID_INDICATOR_CAPS)
                pLabel->setAccessibleName(AfxText(TextId::capsLockName));
            else if (nID == ID_INDICATOR_NUM)
                pLabel->setAccessibleName(AfxText(TextId::numLockName));
            else if (nID == ID_INDICATOR_SCRL)
                pLabel->setAccessibleName(AfxText(TextId::scrollLockName));
            // Permanent widgets sit at the far end and, unlike the message label, are not hidden
            // by a temporary message.
            addPermanentWidget(pLabel);
            m_panes[nID] = pLabel;
        }
    }
    // A bar with no panes needs no watch, and the null test keeps a second call from connecting
    // the signal twice.
    if (!m_pLockKeys && !m_panes.empty()) {
        m_pLockKeys = AfxCreateLockKeyWatch();
        connect(m_pLockKeys.get(), &CLockKeyWatch::Changed, this, &CStatusBar::ShowIndicators);
    }
    // Fills the new panes at once instead of leaving them blank until a key changes.
    UpdateIndicators();
    return true;
}

void CStatusBar::UpdateIndicators() {
    ShowIndicators(m_pLockKeys ? m_pLockKeys->States() : LockKeyStates());
}

void CStatusBar::ShowIndicators(const LockKeyStates& states) {
    static const struct {
        int nID;
        LockKey key;
        TextId text;
    } kIndicators[] = {
        {ID_INDICATOR_CAPS, LockKey::caps, TextId::indicatorCaps},
        {ID_INDICATOR_NUM, LockKey::num, TextId::indicatorNum},
        {ID_INDICATOR_SCRL, LockKey::scroll, TextId::indicatorScroll},
    };
    for (const auto& ind : kIndicators) {
        QLabel* pLabel = GetPane(ind.nID);
        // A bar may have been built with only some of the indicators, so an absent pane is
        // skipped.
        if (!pLabel)
            continue;
        // Empty where the key is off, and where its state cannot be read.
        QString text = states[ind.key].value_or(false) ? AfxText(ind.text) : QString();
        // The states of the keys arrive together; comparing first leaves the panes of unchanged
        // keys alone.
        if (pLabel->text() != text)
            pLabel->setText(text);
    }
}

void CStatusBar::ShowPrompt(const QString& prompt) {
    // No timeout is passed, so a prompt stays until another replaces it or it is cleared.
    if (prompt.isEmpty())
        clearMessage();
    else
        showMessage(prompt);
}

void CStatusBar::ShowIdleMessage() {
    clearMessage();
}

QString CStatusBar::GetMessageText() const {
    // Follows what is visible: the temporary message while there is one, otherwise the label
    // beneath it.
    QString message = currentMessage();
    return message.isEmpty() ? GetIdleText() : message;
}

QString CStatusBar::GetIdleText() const {
    return m_pMessage ? m_pMessage->text() : QString();
}

void CStatusBar::SetPaneText(int nID, const QString& text) {
    if (QLabel* pLabel = GetPane(nID))
        pLabel->setText(text);
}

QLabel* CStatusBar::GetPane(int nID) const {
    // The message label is not in m_panes, so its id is handled apart; this also lets SetPaneText
    // change the idle text. An unknown id gives nullptr, and SetPaneText then does nothing.
    if (nID == ID_SEPARATOR)
        return m_pMessage;
    auto it = m_panes.find(nID);
    return it == m_panes.end() ? nullptr : it->second;
}

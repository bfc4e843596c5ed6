#include "CStatusBar.h"

#include "AfxRes.h"
#include "CFrameWnd.h"

#include <QLabel>

bool CStatusBar::Create(CFrameWnd* pParent, int nID) {
    if (!pParent)
        return false;
    setProperty("qv_window_id", nID);
    setObjectName(QStringLiteral("statusbar"));
    pParent->setStatusBar(this);
    return true;
}

bool CStatusBar::SetIndicators(const std::vector<int>& ids) {
    for (int nID : ids) {
        auto* pLabel = new QLabel(this);
        if (nID == ID_SEPARATOR) {
            pLabel->setText(QString::fromLatin1(AFX_IDS_IDLEMESSAGE_TEXT));
            addWidget(pLabel, 1);
            m_pMessage = pLabel;
        } else {
            pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            pLabel->setMinimumWidth(pLabel->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
            addPermanentWidget(pLabel);
            m_panes[nID] = pLabel;
        }
    }
    return true;
}

QString CStatusBar::GetIdleText() const { return m_pMessage ? m_pMessage->text() : QString(); }

void CStatusBar::SetPaneText(int nID, const QString& text) {
    if (QLabel* pLabel = GetPane(nID))
        pLabel->setText(text);
}

QLabel* CStatusBar::GetPane(int nID) const {
    if (nID == ID_SEPARATOR)
        return m_pMessage;
    auto it = m_panes.find(nID);
    return it == m_panes.end() ? nullptr : it->second;
}

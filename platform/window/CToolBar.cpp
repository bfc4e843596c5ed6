#include "platform/window/CToolBar.h"

#include "platform/window/AfxRes.h"
#include "platform/window/CFrameWnd.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QStatusTipEvent>
#include <QToolButton>

bool CToolBar::Create(CFrameWnd* pParent, int nID) {
    if (!pParent)
        return false;
    m_pFrame = pParent;
    setParent(pParent);
    setProperty("qv_window_id", nID);
    setObjectName(QStringLiteral("toolbar"));
    setWindowTitle(QStringLiteral("Toolbar"));
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    pParent->addToolBar(Qt::TopToolBarArea, this);
    return true;
}

bool CToolBar::LoadBitmap(const QString& path, const QString& path2x, QSize imageSize) {
    m_bitmap = QPixmap(path);
    if (!path2x.isEmpty())
        m_bitmap2x = QPixmap(path2x);
    m_imageSize = imageSize;
    if (m_bitmap.isNull() || imageSize.isEmpty())
        return false;
    setIconSize(imageSize);
    return true;
}

QIcon CToolBar::GetImage(int nImage) const {
    if (nImage < 0 || m_imageSize.isEmpty() ||
        (nImage + 1) * m_imageSize.width() > m_bitmap.width())
        return {};
    QIcon icon;
    icon.addPixmap(
        m_bitmap.copy(nImage * m_imageSize.width(), 0, m_imageSize.width(), m_imageSize.height()));
    QSize big = m_imageSize * 2;
    if (!m_bitmap2x.isNull() && (nImage + 1) * big.width() <= m_bitmap2x.width()) {
        QPixmap p = m_bitmap2x.copy(nImage * big.width(), 0, big.width(), big.height());
        p.setDevicePixelRatio(2.0);
        icon.addPixmap(p);
    }
    return icon;
}

bool CToolBar::SetButtons(const std::vector<int>& ids) {
    if (!m_pFrame)
        return false;
    clear();
    const CommandTable& table = m_pFrame->GetCommandTable();
    for (int nID : ids) {
        if (nID == ID_SEPARATOR) {
            addSeparator();
            continue;
        }
        QAction* pAction = m_pFrame->GetAction(nID);
        const CommandEntry* pEntry = table.Find(nID);
        if (!pAction || !pEntry)
            return false;
        pAction->setIcon(GetImage(pEntry->nImage));
        addAction(pAction);
        if (QWidget* pButton = widgetForAction(pAction)) {
            // Screen readers name the button by its command.
            QString name =
                pAction->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
            pButton->setAccessibleName(name.remove(QStringLiteral("...")));
            pButton->setToolTip(pAction->statusTip());
            pButton->setFixedSize(kButtonSize);
            pButton->installEventFilter(this);
            if (auto* pTool = qobject_cast<QToolButton*>(pButton)) {
                connect(pTool, &QToolButton::pressed, this,
                        [this, pAction]() { ShowPrompt(pAction->statusTip()); });
                connect(pTool, &QToolButton::released, this, [this]() { ShowPrompt(QString()); });
            }
        }
    }
    return true;
}

bool CToolBar::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // The pointer entering or leaving a button shows no prompt: only holding
    // it down does.
    if (pEvent->type() == QEvent::StatusTip && pWatched != m_pFrame)
        return true;
    // However the button lets go (inside, outside, or dragged off it),
    // the prompt goes with the press.
    if (pEvent->type() == QEvent::MouseButtonRelease)
        ShowPrompt(QString());
    return QToolBar::eventFilter(pWatched, pEvent);
}

void CToolBar::ShowPrompt(const QString& prompt) {
    // The frame shows a status tip in its status bar; an empty one is "Ready".
    if (!m_pFrame)
        return;
    QStatusTipEvent tip(prompt);
    QCoreApplication::sendEvent(m_pFrame, &tip);
}

#include "platform/window/CToolBar.h"

#include "platform/window/AfxRes.h"
#include "platform/window/AfxText.h"
#include "platform/window/CBandedStyle.h"
#include "platform/window/CFrameWnd.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QStatusTipEvent>
#include <QToolButton>

#include <memory>

// The strip at twice the size, decoded the first time a dense screen asks
// for one of its images: most screens never do, and it is the largest image
// the program would decode at start.
struct CToolBar::LargeStrip {
    QString path;
    QPixmap pixmap;
    bool bLoaded = false;
    const QPixmap& Get() {
        if (!bLoaded) {
            pixmap = QPixmap(path);
            bLoaded = true;
        }
        return pixmap;
    }
};

namespace {

// One button's image: the strip's own size at once, the large one added from
// the large strip when a pixmap for a device pixel ratio above 1 is asked
// for. Everything else (sizes, the disabled look) is the plain icon's.
class LazyLargeImageEngine : public QIconEngine {
public:
    LazyLargeImageEngine(const QIcon& icon, std::shared_ptr<CToolBar::LargeStrip> pStrip,
                         const QRect& large)
        : m_icon(icon), m_pStrip(std::move(pStrip)), m_large(large) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_icon.pixmap(size, mode, state);
    }
    // `size` in device pixels, as QIcon asks for a dense screen.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        if (scale > 1.0)
            AddLarge();
        return m_icon.pixmap(size / scale, scale, mode, state);
    }
    // Qt 6.4's QIcon asks through the hook rather than scaledPixmap.
    void virtual_hook(int id, void* pData) override {
        if (id == QIconEngine::ScaledPixmapHook) {
            auto* pArg = static_cast<QIconEngine::ScaledPixmapArgument*>(pData);
            pArg->pixmap = scaledPixmap(pArg->size, pArg->mode, pArg->state, pArg->scale);
            return;
        }
        if (id == QIconEngine::IsNullHook) {
            *static_cast<bool*>(pData) = m_icon.isNull();
            return;
        }
        QIconEngine::virtual_hook(id, pData);
    }
    void paint(QPainter* pPainter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        if (pPainter->device() && pPainter->device()->devicePixelRatio() > 1.0)
            AddLarge();
        m_icon.paint(pPainter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_icon.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return m_icon.availableSizes(mode, state);
    }
    bool isNull() override { return m_icon.isNull(); }
    QString key() const override { return QStringLiteral("LazyLargeImageEngine"); }
    QIconEngine* clone() const override { return new LazyLargeImageEngine(*this); }

private:
    void AddLarge() {
        if (m_bLargeAdded || !m_pStrip)
            return;
        m_bLargeAdded = true;
        const QPixmap& strip = m_pStrip->Get();
        if (strip.isNull() || !strip.rect().contains(m_large))
            return;
        QPixmap p = strip.copy(m_large);
        p.setDevicePixelRatio(2.0);
        m_icon.addPixmap(p);
    }

    QIcon m_icon;
    std::shared_ptr<CToolBar::LargeStrip> m_pStrip;
    QRect m_large;
    bool m_bLargeAdded = false;
};

// A screen reader sees a gap between buttons as a separator, not as an
// unnamed control.
QAccessibleInterface* SeparatorAccessible(const QString& className, QObject* pObject) {
    if (className == QLatin1String("QToolBarSeparator") && pObject && pObject->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(pObject), QAccessible::Separator);
    return nullptr;
}

} // namespace

bool CToolBar::Create(CFrameWnd* pParent, int nID) {
    if (!pParent)
        return false;
    static const bool s_separators = (QAccessible::installFactory(&SeparatorAccessible), true);
    (void)s_separators;
    m_pFrame = pParent;
    setParent(pParent);
    setProperty("qv_window_id", nID);
    setObjectName(QStringLiteral("toolbar"));
    setWindowTitle(AfxText(TextId::toolbarTitle));
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Its panel's lines run the window's width: drawn in bands (the same
    // pixels), each of them stays on this thread.
    setStyle(CBandedStyle::Instance());
    pParent->addToolBar(Qt::TopToolBarArea, this);
    // The button that shows the buttons a narrow window has no room for.
    for (auto* pButton : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (pButton->objectName() == QLatin1String("qt_toolbar_ext_button"))
            pButton->setAccessibleName(AfxText(TextId::toolbarMore));
    return true;
}

bool CToolBar::LoadBitmap(const QString& path, const QString& path2x, QSize imageSize) {
    return LoadBitmap(QPixmap(path), path2x, imageSize);
}

bool CToolBar::LoadBitmap(const QPixmap& strip, const QString& path2x, QSize imageSize) {
    m_bitmap = strip;
    m_pLarge.reset();
    if (!path2x.isEmpty()) {
        m_pLarge = std::make_shared<LargeStrip>();
        m_pLarge->path = path2x;
    }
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
    if (!m_pLarge)
        return icon;
    const QSize big = m_imageSize * 2;
    return QIcon(
        new LazyLargeImageEngine(icon, m_pLarge, QRect(QPoint(nImage * big.width(), 0), big)));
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

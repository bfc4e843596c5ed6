#include "platform/window/CBandedStyle.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The most spans a blend may have and still run on the thread that draws.
constexpr int kMostSpans = 95;
// Shorter bands would cost more in repeated drawing than the hand-offs.
constexpr int kShortestBand = 8;

QStyle* Base() {
    return QApplication::style();
}

// The whole-number scale of a transform that only scales and moves, else 0:
// bands are cut at whole device pixels, and only at the scales whose
// pixels the banded drawing is shown to keep.
int WholeScale(const QTransform& transform) {
    if (transform.type() > QTransform::TxScale)
        return 0;
    const qreal sx = transform.m11();
    const qreal sy = transform.m22();
    if (sx != sy || (sx != 1.0 && sx != 2.0))
        return 0;
    return static_cast<int>(sx);
}

// The bands of `rect` along `orientation`, each at most `nBand` long.
std::vector<QRect> Bands(const QRect& rect, Qt::Orientation orientation, int nBand) {
    const bool bAlong = orientation == Qt::Horizontal;
    const int nLength = bAlong ? rect.width() : rect.height();
    std::vector<QRect> bands;
    for (int nAt = 0; nAt < nLength; nAt += nBand) {
        const int nPart = std::min(nBand, nLength - nAt);
        bands.push_back(bAlong ? QRect(rect.x() + nAt, rect.y(), nPart, rect.height())
                               : QRect(rect.x(), rect.y() + nAt, rect.width(), nPart));
    }
    return bands;
}

// The band length, in the painter's pixels, for a control over `rect`; 0
// when it is not to be banded (too thick, short enough already, or drawn
// through a transform that does not keep whole pixels whole).
int BandFor(QPainter* pPainter, const QRect& rect, Qt::Orientation orientation,
            CBandedStyle::EShape shape) {
    const int nScale = WholeScale(pPainter->deviceTransform());
    if (!nScale)
        return 0;
    const bool bAlong = orientation == Qt::Horizontal;
    const int nBand = CBandedStyle::BandLength((bAlong ? rect.height() : rect.width()) * nScale,
                                               bAlong ? shape : CBandedStyle::EShape::lines) /
                      nScale;
    return nBand >= 1 && (bAlong ? rect.width() : rect.height()) > nBand ? nBand : 0;
}

// Copies the painter's state that a style's drawing starts from.
void CopyState(const QPainter& from, QPainter& to) {
    to.setRenderHints(from.renderHints());
    to.setOpacity(from.opacity());
    to.setCompositionMode(from.compositionMode());
    to.setPen(from.pen());
    to.setBrush(from.brush());
    to.setBrushOrigin(from.brushOrigin());
    to.setFont(from.font());
    to.setBackground(from.background());
    to.setBackgroundMode(from.backgroundMode());
    to.setLayoutDirection(from.layoutDirection());
}

// Runs `draw` once for each band of `rect`, the painter clipped to it
// (within its own clip). Only for controls whose drawing sets no clip of its
// own, which would reach past the band.
template <typename Draw>
void DrawInClippedBands(QPainter* pPainter, const QRect& rect, Qt::Orientation orientation,
                        const Draw& draw) {
    const int nBand = BandFor(pPainter, rect, orientation, CBandedStyle::EShape::lines);
    if (!nBand) {
        draw(pPainter);
        return;
    }
    for (const QRect& band : Bands(rect, orientation, nBand)) {
        pPainter->save();
        pPainter->setClipRect(band, Qt::IntersectClip);
        draw(pPainter);
        pPainter->restore();
    }
}

// Runs `draw` once for each band of `rect` with a painter of its own on an
// image of the whole control, which holds that band of the image being
// painted and confines the engine itself to it (a clip the drawing sets
// cannot reach past that), then puts the band back through the painter (so
// its clip holds). Nothing of the control is cut away, so every outline is
// laid out as when drawn whole. Drawn whole where the painter does not
// paint an image of whole bytes a pixel.
template <typename Draw>
void DrawInConfinedBands(QPainter* pPainter, const QRect& rect, Qt::Orientation orientation,
                         const Draw& draw) {
    QPaintEngine* pEngine = pPainter->paintEngine();
    QPaintDevice* pDevice = pEngine ? pEngine->paintDevice() : nullptr;
    const int nBand = BandFor(pPainter, rect, orientation, CBandedStyle::EShape::outlines);
    if (!nBand || !pDevice || pDevice->devType() != QInternal::Image ||
        static_cast<const QImage*>(pDevice)->depth() % 8 != 0) {
        draw(pPainter, rect);
        return;
    }
    const QImage& target = *static_cast<const QImage*>(pDevice);
    const QTransform toDevice = pPainter->deviceTransform();
    const QRect whole = toDevice.mapRect(rect) & target.rect();
    if (whole.isEmpty())
        return;
    const int nBytes = target.depth() / 8;
    const qreal dRatio = target.devicePixelRatio();
    QImage work(whole.size(), target.format());
    work.setDevicePixelRatio(dRatio);
    const QTransform toWork = toDevice * QTransform::fromTranslate(-whole.x(), -whole.y()) *
                              QTransform::fromScale(1.0 / dRatio, 1.0 / dRatio);
    for (const QRect& band : Bands(rect, orientation, nBand)) {
        const QRect deviceBand = toDevice.mapRect(band) & whole;
        if (deviceBand.isEmpty())
            continue;
        const QRect local = deviceBand.translated(-whole.topLeft());
        for (int y = 0; y < local.height(); ++y)
            std::memcpy(work.scanLine(local.y() + y) + local.x() * nBytes,
                        target.constScanLine(deviceBand.y() + y) + deviceBand.x() * nBytes,
                        static_cast<std::size_t>(local.width() * nBytes));
        work.paintEngine()->setSystemClip(QRegion(local));
        {
            QPainter painter(&work);
            painter.setWorldTransform(toWork);
            CopyState(*pPainter, painter);
            draw(&painter, band);
        }
        pPainter->save();
        pPainter->setOpacity(1.0);
        pPainter->setCompositionMode(QPainter::CompositionMode_Source);
        pPainter->drawImage(toDevice.inverted().mapRect(QRectF(deviceBand)), work, QRectF(local));
        pPainter->restore();
    }
}

} // namespace

CBandedStyle* CBandedStyle::Instance() {
    static QPointer<CBandedStyle> pStyle;
    if (!pStyle) {
        pStyle = new CBandedStyle;
        pStyle->setParent(qApp);
    }
    return pStyle;
}

int CBandedStyle::BandLength(int nThickness, EShape shape) {
    // A band of outlined shapes may send the parts of both long edges in it
    // to one blend.
    const int nLength =
        shape == EShape::outlines ? (kMostSpans - nThickness) / 2 : kMostSpans - nThickness;
    return nLength >= kShortestBand ? nLength : 0;
}

void CBandedStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* pOpt,
                                      QPainter* pPainter, const QWidget* pWidget) const {
    const auto* pBar = qstyleoption_cast<const QStyleOptionSlider*>(pOpt);
    if (cc != CC_ScrollBar || !pBar || !pPainter) {
        Base()->drawComplexControl(cc, pOpt, pPainter, pWidget);
        return;
    }
    // The application's style may clip parts of a bar itself (the groove's
    // edge), which a clip set here would not hold, and its outlines' corners
    // come out otherwise when a band's edge cuts them: confined bands.
    // Each band draws the groove, and of the rest only what comes near it.
    DrawInConfinedBands(
        pPainter, pBar->rect, pBar->orientation, [&](QPainter* pBand, const QRect& band) {
            QStyleOptionSlider opt(*pBar);
            const QRect near = band.adjusted(-4, -4, 4, 4);
            for (SubControl sc : {SC_ScrollBarSubLine, SC_ScrollBarAddLine, SC_ScrollBarSlider})
                if ((opt.subControls & sc) &&
                    !Base()->subControlRect(cc, pBar, sc, pWidget).intersects(near))
                    opt.subControls &= ~sc;
            Base()->drawComplexControl(cc, &opt, pBand, pWidget);
        });
}

void CBandedStyle::drawControl(ControlElement element, const QStyleOption* pOpt, QPainter* pPainter,
                               const QWidget* pWidget) const {
    if (element != CE_ToolBar || !pOpt || !pPainter) {
        Base()->drawControl(element, pOpt, pPainter, pWidget);
        return;
    }
    DrawInClippedBands(
        pPainter, pOpt->rect, (pOpt->state & State_Horizontal) ? Qt::Horizontal : Qt::Vertical,
        [&](QPainter* pBand) { Base()->drawControl(element, pOpt, pBand, pWidget); });
}

void CBandedStyle::polish(QWidget* pWidget) {
    Base()->polish(pWidget);
}

void CBandedStyle::unpolish(QWidget* pWidget) {
    Base()->unpolish(pWidget);
}

void CBandedStyle::polish(QApplication* pApp) {
    Base()->polish(pApp);
}

void CBandedStyle::unpolish(QApplication* pApp) {
    Base()->unpolish(pApp);
}

void CBandedStyle::polish(QPalette& palette) {
    Base()->polish(palette);
}

QRect CBandedStyle::itemTextRect(const QFontMetrics& fm, const QRect& r, int flags, bool bEnabled,
                                 const QString& text) const {
    return Base()->itemTextRect(fm, r, flags, bEnabled, text);
}

QRect CBandedStyle::itemPixmapRect(const QRect& r, int flags, const QPixmap& pixmap) const {
    return Base()->itemPixmapRect(r, flags, pixmap);
}

void CBandedStyle::drawItemText(QPainter* pPainter, const QRect& rect, int flags,
                                const QPalette& pal, bool bEnabled, const QString& text,
                                QPalette::ColorRole textRole) const {
    Base()->drawItemText(pPainter, rect, flags, pal, bEnabled, text, textRole);
}

void CBandedStyle::drawItemPixmap(QPainter* pPainter, const QRect& rect, int alignment,
                                  const QPixmap& pixmap) const {
    Base()->drawItemPixmap(pPainter, rect, alignment, pixmap);
}

QPalette CBandedStyle::standardPalette() const {
    return Base()->standardPalette();
}

void CBandedStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* pOpt, QPainter* pPainter,
                                 const QWidget* pWidget) const {
    Base()->drawPrimitive(pe, pOpt, pPainter, pWidget);
}

QRect CBandedStyle::subElementRect(SubElement subElement, const QStyleOption* pOpt,
                                   const QWidget* pWidget) const {
    return Base()->subElementRect(subElement, pOpt, pWidget);
}

QStyle::SubControl CBandedStyle::hitTestComplexControl(ComplexControl cc,
                                                       const QStyleOptionComplex* pOpt,
                                                       const QPoint& pt,
                                                       const QWidget* pWidget) const {
    return Base()->hitTestComplexControl(cc, pOpt, pt, pWidget);
}

QRect CBandedStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* pOpt,
                                   SubControl sc, const QWidget* pWidget) const {
    return Base()->subControlRect(cc, pOpt, sc, pWidget);
}

int CBandedStyle::pixelMetric(PixelMetric metric, const QStyleOption* pOpt,
                              const QWidget* pWidget) const {
    return Base()->pixelMetric(metric, pOpt, pWidget);
}

QSize CBandedStyle::sizeFromContents(ContentsType ct, const QStyleOption* pOpt,
                                     const QSize& contentsSize, const QWidget* pWidget) const {
    return Base()->sizeFromContents(ct, pOpt, contentsSize, pWidget);
}

int CBandedStyle::styleHint(StyleHint hint, const QStyleOption* pOpt, const QWidget* pWidget,
                            QStyleHintReturn* pReturnData) const {
    return Base()->styleHint(hint, pOpt, pWidget, pReturnData);
}

QPixmap CBandedStyle::standardPixmap(StandardPixmap sp, const QStyleOption* pOpt,
                                     const QWidget* pWidget) const {
    return Base()->standardPixmap(sp, pOpt, pWidget);
}

QIcon CBandedStyle::standardIcon(StandardPixmap sp, const QStyleOption* pOpt,
                                 const QWidget* pWidget) const {
    return Base()->standardIcon(sp, pOpt, pWidget);
}

QPixmap CBandedStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                          const QStyleOption* pOpt) const {
    return Base()->generatedIconPixmap(mode, pixmap, pOpt);
}

int CBandedStyle::layoutSpacing(QSizePolicy::ControlType control1,
                                QSizePolicy::ControlType control2, Qt::Orientation orientation,
                                const QStyleOption* pOpt, const QWidget* pWidget) const {
    return Base()->layoutSpacing(control1, control2, orientation, pOpt, pWidget);
}

#pragma once
// CBandedStyle: the application's style, drawing long, thin controls (the
// edit view's scroll bars, the toolbar's panel) in bands along their length,
// so that each band's pixels are those of one whole draw.
//
// Why: Qt 6.4's raster engine hands every blend of more than 95 spans (a
// fill that many rows tall, a line that many pixels long: a line gives one
// span a pixel) to the global thread pool in parts and waits for them. The
// scroll bars and the toolbar panel are all such lines and fills, with
// little work in each: at start-up the hand-offs and the pool's threads cost
// more than the work. In bands short enough, every blend stays under that
// size and runs where it is drawn.
//
// Everything else is the application's style as it stands at each call
// (forwarded by hand, not through a QProxyStyle: that would either take the
// application's style over as its own base, or make a second instance of
// the desktop style);
// the one instance is shared by every widget given it and lives with the
// application.

#include <QStyle>

class CBandedStyle : public QStyle {
    Q_OBJECT
public:
    // The shared instance (made on first use, owned by the application).
    static CBandedStyle* Instance();

    void polish(QWidget* pWidget) override;
    void unpolish(QWidget* pWidget) override;
    void polish(QApplication* pApp) override;
    void unpolish(QApplication* pApp) override;
    void polish(QPalette& palette) override;
    QRect itemTextRect(const QFontMetrics& fm, const QRect& r, int flags, bool bEnabled,
                       const QString& text) const override;
    QRect itemPixmapRect(const QRect& r, int flags, const QPixmap& pixmap) const override;
    void drawItemText(QPainter* pPainter, const QRect& rect, int flags, const QPalette& pal,
                      bool bEnabled, const QString& text,
                      QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void drawItemPixmap(QPainter* pPainter, const QRect& rect, int alignment,
                        const QPixmap& pixmap) const override;
    QPalette standardPalette() const override;
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* pOpt, QPainter* pPainter,
                       const QWidget* pWidget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* pOpt, QPainter* pPainter,
                     const QWidget* pWidget = nullptr) const override;
    QRect subElementRect(SubElement subElement, const QStyleOption* pOpt,
                         const QWidget* pWidget = nullptr) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* pOpt, QPainter* pPainter,
                            const QWidget* pWidget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* pOpt,
                                     const QPoint& pt,
                                     const QWidget* pWidget = nullptr) const override;
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* pOpt, SubControl sc,
                         const QWidget* pWidget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* pOpt = nullptr,
                    const QWidget* pWidget = nullptr) const override;
    QSize sizeFromContents(ContentsType ct, const QStyleOption* pOpt, const QSize& contentsSize,
                           const QWidget* pWidget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* pOpt = nullptr,
                  const QWidget* pWidget = nullptr,
                  QStyleHintReturn* pReturnData = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap sp, const QStyleOption* pOpt = nullptr,
                           const QWidget* pWidget = nullptr) const override;
    QIcon standardIcon(StandardPixmap sp, const QStyleOption* pOpt = nullptr,
                       const QWidget* pWidget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                const QStyleOption* pOpt) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption* pOpt = nullptr,
                      const QWidget* pWidget = nullptr) const override;

    // What runs along a control's length: lines (and fills), or outlined
    // shapes, whose two long edges may meet in one blend.
    enum class EShape { lines, outlines };
    // The most device pixels a band may run along a control `nThickness`
    // device pixels across; 0 when the control is too thick to band.
    static int BandLength(int nThickness, EShape shape);

private:
    CBandedStyle() = default;
};

// The banded style draws the scroll bars and the toolbar's panel with the
// very pixels the application's style draws, whatever their size, state and
// screen density, and measures them the same.

#include "platform/window/CBandedStyle.h"
#include "tests/support/GuiTestEnvironment.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QToolBar>

#include <gtest/gtest.h>

QV_GUI_TEST_ENVIRONMENT;

namespace {

// One scroll bar to compare. Configure puts the geometry, range, value and enabled flag on a real
// widget; `active` and `bSunken` are read by Render alone, which passes them on in the style
// option.
struct CBarCase {
    Qt::Orientation orientation;
    int nLength;
    int nMaximum; // 0: nothing to scroll, the slider the whole groove
    int nValue;
    bool bEnabled;
    QStyle::SubControls active = QStyle::SC_None; // under the pointer, or pressed
    bool bSunken = false;
};

const CBarCase kBars[] = {
    {Qt::Vertical, 370, 0, 0, true},
    {Qt::Vertical, 370, 0, 0, false},
    {Qt::Vertical, 370, 650, 325, true},
    {Qt::Vertical, 79, 10, 10, true},
    {Qt::Vertical, 80, 10, 0, true},
    {Qt::Vertical, 1013, 5000, 4000, true},
    {Qt::Horizontal, 622, 0, 0, false},
    {Qt::Horizontal, 622, 300, 150, true},
    {Qt::Horizontal, 1900, 300, 299, true},
    {Qt::Horizontal, 30, 3, 1, true},
    {Qt::Vertical, 370, 650, 300, true, QStyle::SC_ScrollBarSlider, true},
    {Qt::Horizontal, 622, 300, 10, true, QStyle::SC_ScrollBarAddLine, false},
};

void Configure(QScrollBar& bar, const CBarCase& c) {
    bar.setOrientation(c.orientation);
    // The range comes before the value, because setValue clamps to the range in force: against
    // QScrollBar's initial 0 to 99, a value of 325 would end up as 99.
    bar.setRange(0, c.nMaximum);
    // Qt's usual slider length is the groove times page step / (range + page step). With 20 here,
    // a maximum of 0 gives 20/20, the whole groove, and a maximum of 10 gives 20/30, two thirds of
    // it.
    bar.setPageStep(20);
    bar.setValue(c.nValue);
    bar.setEnabled(c.bEnabled);
    // The thickness is asked of the bar's own style, so a style must be set before Configure is
    // called. Should the two styles disagree on it, the images differ in size and compare unequal.
    const int nExtent = bar.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar);
    bar.resize(c.orientation == Qt::Vertical ? QSize(nExtent, c.nLength)
                                             : QSize(c.nLength, nExtent));
}

std::string Describe(const CBarCase& c) {
    return (c.orientation == Qt::Vertical ? "vertical " : "horizontal ") +
           std::to_string(c.nLength) + " px, " + std::to_string(c.nValue) + " of " +
           std::to_string(c.nMaximum) + (c.bEnabled ? "" : ", disabled");
}

// The widget as it paints itself into an image (white below it).
QImage Painted(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. Without the fill, pixels the widget leaves alone would
    // differ at random between two images.
    image.fill(Qt::white);
    // Empty flags replace the default ones, which draw the window background and the children. For
    // a toolbar this leaves its buttons out, so that only what the bar paints itself is compared.
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The bar in case `c` drawn by `style` into an image of `dScale` device
// pixels a pixel.
QImage Render(const QStyle& style, const QScrollBar& bar, const CBarCase& c, qreal dScale) {
    // The size is in device pixels and is rounded: a length of 79 at scale 1.5 is 118.5, which
    // becomes 119.
    QImage image(bar.size() * dScale, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, which takes its scale from the image; the style can then
    // go on drawing in the bar's own coordinates.
    image.setDevicePixelRatio(dScale);
    image.fill(Qt::transparent);
    QStyleOptionSlider opt;
    // Takes the rectangle, palette and general state such as enabled from the widget. The slider's
    // fields, and the horizontal flag below, are not part of that and have to be filled in by
    // hand.
    opt.initFrom(&bar);
    opt.orientation = bar.orientation();
    opt.minimum = bar.minimum();
    opt.maximum = bar.maximum();
    opt.sliderPosition = bar.sliderPosition();
    opt.sliderValue = bar.value();
    opt.singleStep = bar.singleStep();
    opt.pageStep = bar.pageStep();
    opt.upsideDown = false;
    if (bar.orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = c.active;
    // A pressed control counts as sunken only, not as hovered as well. The row with the slider
    // active takes this branch, the one with the add-line button the other.
    if (c.bSunken)
        opt.state |= QStyle::State_Sunken;
    else if (c.active != QStyle::SC_None)
        opt.state |= QStyle::State_MouseOver;
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &opt, &painter, &bar);
    return image;
}

} // namespace

TEST(BandedStyle, ScrollBarsShowTheApplicationStylesPixels) {
    for (const CBarCase& c : kBars) {
        QScrollBar plain;
        QScrollBar banded;
        banded.setStyle(CBandedStyle::Instance());
        Configure(plain, c);
        Configure(banded, c);
        EXPECT_EQ(banded.sizeHint(), plain.sizeHint()) << Describe(c);
        // This goes through the widget's own painting. Render below calls the style directly,
        // which is how the pressed and hovered rows and the other scales are reached.
        EXPECT_EQ(Painted(banded), Painted(plain)) << Describe(c);
        // Dense screens: whole scales banded, the others drawn whole.
        for (qreal dScale : {1.0, 2.0, 3.0, 1.5})
            EXPECT_EQ(Render(*CBandedStyle::Instance(), banded, c, dScale),
                      Render(*QApplication::style(), plain, c, dScale))
                << Describe(c) << " at " << dScale;
    }
}

TEST(BandedStyle, ToolBarPanelsShowTheApplicationStylesPixels) {
    for (Qt::ToolBarArea area : {Qt::TopToolBarArea, Qt::LeftToolBarArea}) {
        for (int nLength : {200, 640, 1900}) {
            QImage images[2];
            // Pass 0 keeps the application's style and pass 1 takes the banded one. Each pass
            // builds its own window, so both bars are laid out from the same start.
            for (int i = 0; i < 2; ++i) {
                QMainWindow wnd;
                auto* pBar = new QToolBar(&wnd);
                // The style is set before the bar is added and filled, so its measurements take
                // part in the layout, and a difference in them shows up as images of unequal size.
                if (i == 1)
                    pBar->setStyle(CBandedStyle::Instance());
                wnd.addToolBar(area, pBar);
                pBar->addAction(QStringLiteral("One"));
                pBar->addSeparator();
                pBar->addAction(QStringLiteral("Two"));
                // nLength runs along the bar: it is the window's width for a bar at the top and
                // its height for one at the left.
                wnd.resize(area == Qt::TopToolBarArea ? QSize(nLength, 300) : QSize(300, nLength));
                wnd.show();
                images[i] = Painted(*pBar);
            }
            EXPECT_EQ(images[1], images[0])
                << (area == Qt::TopToolBarArea ? "top " : "left ") << nLength << " px";
        }
    }
}

TEST(BandedStyle, BandsShortenAsTheControlThickensAndStopWhenTooThick) {
    for (auto shape : {CBandedStyle::EShape::lines, CBandedStyle::EShape::outlines}) {
        // Together with the next check this also shows that the length at 16 is above 0. At 95 it
        // is exactly 0, for both shapes.
        EXPECT_GT(CBandedStyle::BandLength(16, shape), CBandedStyle::BandLength(32, shape));
        EXPECT_GT(CBandedStyle::BandLength(32, shape), 0);
        EXPECT_EQ(CBandedStyle::BandLength(95, shape), 0);
    }
    // The loop compares each shape only with itself; this compares the two at one thickness.
    EXPECT_LT(CBandedStyle::BandLength(14, CBandedStyle::EShape::outlines),
              CBandedStyle::BandLength(14, CBandedStyle::EShape::lines));
}

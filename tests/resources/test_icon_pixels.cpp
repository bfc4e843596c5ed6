// The window icons and the toolbar strip compiled in as raw pixels
// (resources/icons/*.rgba, resources/toolbar/toolbar.rgba, made by
// make_art.py) against the PNGs they come from, decoded by Qt: the pixels
// must not drift from the art, and the icons must carry the same sizes and
// draw the same pixmaps as icons loaded from the PNGs.

#include "resources/QvResources.h"
#include "tests/support/GuiTestEnvironment.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QResource>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace {

QV_GUI_TEST_ENVIRONMENT;

struct WindowIconCase {
    const char* base; // the PNGs' name, :/icons/BASE-N.png and BASE-N.rgba
    std::vector<int> sizes;
    QIcon (*make)();
};

std::vector<WindowIconCase> Cases() {
    return {{"quorvane", {16, 32, 48}, &QvProgramWindowIcon},
            {"login", {16, 32, 48, 64, 128}, &QvLoginWindowIcon}};
}

QString PngPath(const char* base, int size) {
    return QStringLiteral(":/icons/%1-%2.png").arg(QLatin1String(base)).arg(size);
}

// The first pixel where two images of one size and format differ, or -1.
qsizetype FirstDifference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const quint32*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const quint32*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (rowA[x] != rowB[x])
                return qsizetype(y) * a.width() + x;
    }
    return -1;
}

TEST(IconPixels, EqualThePngsDecodedByQt) {
    for (const WindowIconCase& c : Cases()) {
        SCOPED_TRACE(c.base);
        for (const int size : c.sizes) {
            SCOPED_TRACE(size);
            QImage png(PngPath(c.base, size));
            ASSERT_FALSE(png.isNull());
            ASSERT_EQ(png.size(), QSize(size, size));
            png = png.convertToFormat(QImage::Format_RGBA8888);
            const QResource pixels(
                QStringLiteral(":/icons/%1-%2.rgba").arg(QLatin1String(c.base)).arg(size));
            ASSERT_TRUE(pixels.isValid());
            EXPECT_EQ(pixels.compressionAlgorithm(), QResource::NoCompression)
                << "read in place at start: quorvane.qrc must store it uncompressed";
            ASSERT_EQ(pixels.size(), qint64(size) * size * 4);
            // A copy: the resource's bytes need not be 32-bit aligned.
            const QByteArray bytes(reinterpret_cast<const char*>(pixels.data()),
                                   qsizetype(pixels.size()));
            const QImage compiled(reinterpret_cast<const uchar*>(bytes.constData()), size, size,
                                  size * 4, QImage::Format_RGBA8888);
            const qsizetype at = FirstDifference(png, compiled);
            EXPECT_EQ(at, -1) << "pixel " << at % size << "," << at / size
                              << " differs from the PNG: run resources/make_art.py --pixels";
        }
    }
}

// The window manager gets every size an icon has, each drawn from its
// pixmap: the icons from the pixels give the same sizes and the same pixmaps
// as the icons the PNGs make.
TEST(IconPixels, WindowIconsMatchIconsFromThePngs) {
    for (const WindowIconCase& c : Cases()) {
        SCOPED_TRACE(c.base);
        const QIcon icon = c.make();
        QList<QSize> expected;
        for (int size : c.sizes)
            expected.append(QSize(size, size));
        EXPECT_EQ(icon.availableSizes(), expected);
        for (int size : c.sizes) {
            SCOPED_TRACE(size);
            const QImage drawn = icon.pixmap(QSize(size, size)).toImage();
            const QImage png = QPixmap(PngPath(c.base, size)).toImage();
            ASSERT_EQ(drawn.size(), QSize(size, size));
            ASSERT_EQ(drawn.format(), png.format());
            EXPECT_EQ(FirstDifference(drawn, png), -1);
        }
    }
}

// The frame cuts its toolbar images from the strip: the strip from the
// pixels is the PNG's pixmap, pixel for pixel and in the same form.
TEST(IconPixels, ToolbarStripIsThePngsPixmap) {
    const QResource pixels(QStringLiteral(":/toolbar/toolbar.rgba"));
    ASSERT_TRUE(pixels.isValid());
    EXPECT_EQ(pixels.compressionAlgorithm(), QResource::NoCompression)
        << "read in place at start: quorvane.qrc must store it uncompressed";
    const QImage strip = QvToolbarStrip().toImage();
    const QImage png = QPixmap(QStringLiteral(":/toolbar/toolbar.png")).toImage();
    ASSERT_EQ(png.size(), QSize(144, 15));
    ASSERT_EQ(strip.size(), png.size());
    ASSERT_EQ(strip.format(), png.format());
    const qsizetype at = FirstDifference(strip, png);
    EXPECT_EQ(at, -1) << "pixel " << at % 144 << "," << at / 144
                      << " differs from the PNG: run resources/make_art.py --pixels";
}

} // namespace

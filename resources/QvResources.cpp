#include "resources/QvResources.h"

#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QtGlobal>

#include <cstring>
#include <initializer_list>
#include <utility>

// Q_INIT_RESOURCE names a function at global scope, so it must be used
// outside any namespace.
void QvInitResources() {
    Q_INIT_RESOURCE(quorvane);
}

namespace {

// The icon of `base` at `sizes` from its raw pixels, :/icons/BASE-N.rgba
// (bytes R, G, B, A, rows top to bottom), stored uncompressed so that they
// are read as they lie in the program; the pixmap is made in the form it
// draws from. A size whose pixels are missing or of the wrong length is
// left out.
QIcon IconFromPixels(QLatin1String base, std::initializer_list<int> sizes) {
    QIcon icon;
    for (const int side : sizes) {
        const QResource pixels(QStringLiteral(":/icons/%1-%2.rgba").arg(base).arg(side));
        if (pixels.compressionAlgorithm() != QResource::NoCompression ||
            pixels.size() != qint64(side) * side * 4)
            continue;
        // Copied into an image of its own: the resource's bytes need not be
        // 32-bit aligned, which an image over given data must be.
        QImage image(side, side, QImage::Format_RGBA8888);
        if (image.isNull() || image.bytesPerLine() != side * 4)
            continue;
        std::memcpy(image.bits(), pixels.data(), std::size_t(side) * side * 4);
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

} // namespace

QIcon QvProgramWindowIcon() {
    return IconFromPixels(QLatin1String("quorvane"), {16, 32, 48});
}

QIcon QvLoginWindowIcon() {
    return IconFromPixels(QLatin1String("login"), {16, 32, 48, 64, 128});
}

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

// The image of `size` from its raw pixels at `path` (bytes R, G, B, A, rows
// top to bottom), stored uncompressed so that they are read as they lie in
// the program; null when they are missing, compressed or of the wrong
// length.
QImage ImageFromPixels(const QString& path, QSize size) {
    const QResource pixels(path);
    const qint64 nBytes = qint64(size.width()) * size.height() * 4;
    if (pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() != nBytes)
        return {};
    // Copied into an image of its own: the resource's bytes need not be
    // 32-bit aligned, which an image over given data must be.
    QImage image(size, QImage::Format_RGBA8888);
    if (image.isNull() || image.bytesPerLine() != size.width() * 4)
        return {};
    std::memcpy(image.bits(), pixels.data(), std::size_t(nBytes));
    return image;
}

// The icon of `base` at `sizes` from its raw pixels, :/icons/BASE-N.rgba;
// each pixmap is made in the form it draws from. A size whose pixels are
// missing or of the wrong length is left out.
QIcon IconFromPixels(QLatin1String base, std::initializer_list<int> sizes) {
    QIcon icon;
    for (const int side : sizes) {
        QImage image =
            ImageFromPixels(QStringLiteral(":/icons/%1-%2.rgba").arg(base).arg(side), {side, side});
        if (!image.isNull())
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

QPixmap QvToolbarStrip() {
    QImage image = ImageFromPixels(QStringLiteral(":/toolbar/toolbar.rgba"), {144, 15});
    return image.isNull() ? QPixmap() : QPixmap::fromImage(std::move(image));
}

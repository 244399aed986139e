/*
 * Picks a file by pixel density and, when a caller wants a size the file does not have, makes a
 * new image whose pixel count and ratio mark together give that logical size.
 */
#include "gadget/imageloader.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>

#include "gadget/buttonart.h"

namespace {

// Every picture is a PNG: read it as one, without asking each image format
// plugin whether it knows the file, which would load them all.
QPixmap readPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

QPixmap ImageLoader::pixmap(const QString &path)
{
    return pixmap(path, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QPixmap ImageLoader::pixmap(const QString &path, qreal devicePixelRatio)
{
    // Ratios between 1 and 2 take the double-density file too; if it cannot be read, the plain
    // file is returned with ratio 1.
    if (devicePixelRatio > 1.0) {
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        // A dot in a directory name is no suffix, and a path without any dot skips the lookup.
        if (dot > slash) {
            QPixmap large = readPng(path.left(dot) + QLatin1String("@2x") + path.mid(dot));
            if (!large.isNull()) {
                large.setDevicePixelRatio(2.0);
                return large;
            }
        }
    }
    return readPng(path);
}

QPixmap ImageLoader::picture(const QString &path, int logicalSize)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QPixmap own = pixmap(path, ratio);
    if (own.isNull() || own.deviceIndependentSize().toSize() == QSize(logicalSize, logicalSize))
        return own;
    QImage drawn = ButtonArt::render(QFileInfo(path).completeBaseName(), logicalSize, ratio);
    if (drawn.isNull()) {
        // At ratio 1.5 a size of 20 becomes 30 pixels, which the ratio set below turns back into
        // 20 logical ones.
        const int pixels = qRound(logicalSize * ratio);
        drawn =
            own.toImage().scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    drawn.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(drawn);
}

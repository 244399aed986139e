#include "gadget/imageloader.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QResource>

#include <cstring>

#include "gadget/buttonart.h"

namespace {

// The embedded picture's ready pixels, made from the PNG at build time
// (":/pixels/Close@2x.pixels" for ":/Close@2x.png"): a header, then the rows as
// premultiplied ARGB32. A null image when there are none.
QImage readyPixels(const QString &path)
{
    if (!path.startsWith(QLatin1String(":/")) || !path.endsWith(QLatin1String(".png")))
        return {};
    const QResource resource(QLatin1String(":/pixels/") + path.mid(2, path.size() - 6) +
                             QLatin1String(".pixels"));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
        resource.size() < 16)
        return {};
    const uchar *data = resource.data();
    quint32 header[3];
    std::memcpy(header, data + 4, sizeof header);
    const int width = int(header[1]);
    const int height = int(header[2]);
    if (std::memcmp(data, "DWPX", 4) != 0 || header[0] != 0x01020304 || width <= 0 || height <= 0 ||
        resource.size() != 16 + qint64(width) * height * 4)
        return {};
    // Used where they lie when they are aligned for 32-bit pixels, copied otherwise.
    const uchar *pixels = data + 16;
    QImage image(pixels, width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
    if (quintptr(pixels) % alignof(quint32) != 0)
        image = image.copy();
    // As the image reader does for a file named so: "@2x" is twice the pixels.
    const QChar scale = path.at(path.size() - 6);
    if (path.size() > 9 && path.at(path.size() - 7) == QLatin1Char('@') &&
        path.at(path.size() - 5) == QLatin1Char('x') && scale >= QLatin1Char('2') &&
        scale <= QLatin1Char('9'))
        image.setDevicePixelRatio(scale.digitValue());
    return image;
}

// Every picture is a PNG: read it as one, without asking each image format
// plugin whether it knows the file, which would load them all. The embedded
// ones are not even decoded: their pixels are ready.
QPixmap readPng(const QString &path)
{
    const QImage ready = readyPixels(path);
    if (!ready.isNull())
        return QPixmap::fromImage(ready);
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

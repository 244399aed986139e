#include "gadget/imageloader.h"

#include <QGuiApplication>

QPixmap ImageLoader::pixmap(const QString &path)
{
    return pixmap(path, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QPixmap ImageLoader::pixmap(const QString &path, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (dot > slash) {
            QPixmap large(path.left(dot) + QLatin1String("@2x") + path.mid(dot));
            if (!large.isNull()) {
                large.setDevicePixelRatio(2.0);
                return large;
            }
        }
    }
    return QPixmap(path);
}

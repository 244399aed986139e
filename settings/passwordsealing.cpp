#include "settings/passwordsealing.h"

QString sealPassword(const QString &password)
{
    Q_UNUSED(password);
    return QString();
}

QString unsealPassword(const QString &sealed)
{
    Q_UNUSED(sealed);
    return QString();
}

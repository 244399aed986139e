#include "sources/calendarcache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include "service/transferlimits.h"

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool writePrivately(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before the first byte: the copy of a private calendar is private too.
    if (!file.setPermissions(ownerOnly)) {
        file.cancelWriting();
        return false;
    }
    file.write(bytes);
    return file.commit();
}

} // namespace

CalendarCache::CalendarCache(const QString &address, const QString &username)
    : folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
             QStringLiteral("/calendars"))
{
    // The newline keeps the two parts apart: "ab" with "c" would otherwise hash the same as "a"
    // with "bc".
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(address.toUtf8());
    digest.addData(QByteArrayView("\n", 1));
    digest.addData(username.toUtf8());
    name = QString::fromLatin1(digest.result().toHex());
}

bool CalendarCache::load(Copy *copy) const
{
    QFile body(bodyPath());
    if (!body.open(QIODevice::ReadOnly) || body.size() > TransferLimits::calendarReplyCap)
        return false;
    copy->body = body.readAll();

    QFile meta(metaPath());
    if (meta.open(QIODevice::ReadOnly)) {
        const QJsonObject fields = QJsonDocument::fromJson(meta.read(64 * 1024)).object();
        copy->etag = fields.value(QLatin1String("etag")).toString().toLatin1();
        copy->lastModified = fields.value(QLatin1String("lastModified")).toString().toLatin1();
        copy->fetched =
            QDateTime::fromString(fields.value(QLatin1String("fetched")).toString(), Qt::ISODate);
    }
    if (!copy->fetched.isValid())
        copy->fetched = QFileInfo(body).lastModified();
    return true;
}

bool CalendarCache::store(const Copy &copy) const
{
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QJsonObject fields;
    fields.insert(QLatin1String("etag"), QString::fromLatin1(copy.etag));
    fields.insert(QLatin1String("lastModified"), QString::fromLatin1(copy.lastModified));
    fields.insert(QLatin1String("fetched"), copy.fetched.toString(Qt::ISODateWithMs));
    // The body first: a validator must never outlive the copy it describes.
    QFile::remove(metaPath());
    return writePrivately(bodyPath(), copy.body) &&
           writePrivately(metaPath(), QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

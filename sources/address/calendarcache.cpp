/*
 * Keeps a fetched calendar on disk as two files sharing one digest name: the body (.ics) and a
 * JSON file with its etag, lastModified and fetch time. store() writes both through SafeFile and
 * load() reads them back. The body alone makes a usable copy; the JSON file only adds to it.
 */
#include "sources/address/calendarcache.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "settings/safefile.h"
#include "sources/network/transferlimits.h"

CalendarCache::CalendarCache(const QString &address, const QString &username)
    : folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
             QStringLiteral("/calendars"))
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(address.toUtf8());
    // The line break keeps the two parts apart: without it the pairs "ab", "c" and "a", "bc" would
    // share one digest, and so one copy.
    digest.addData(QByteArrayView("\n", 1));
    digest.addData(username.toUtf8());
    name = QString::fromLatin1(digest.result().toHex());
}

bool CalendarCache::load(Copy *copy, QString *problem) const
{
    QString why;
    const SafeFile::Status read =
        SafeFile::read(bodyPath(), TransferLimits::calendarReplyCap, &copy->body, &why);
    if (read != SafeFile::Status::Done) {
        // No copy yet is no problem.
        if (problem && read != SafeFile::Status::Missing)
            *problem = why;
        return false;
    }

    QByteArray metaBytes;
    // A JSON file that is missing or refused does not fail the load; the caller's etag and
    // lastModified then stay as they were passed in.
    if (SafeFile::read(metaPath(), 64 * 1024, &metaBytes, &why) == SafeFile::Status::Done) {
        const QJsonObject fields = QJsonDocument::fromJson(metaBytes).object();
        copy->etag = fields.value(QLatin1String("etag")).toString().toLatin1();
        copy->lastModified = fields.value(QLatin1String("lastModified")).toString().toLatin1();
        copy->fetched =
            QDateTime::fromString(fields.value(QLatin1String("fetched")).toString(), Qt::ISODate);
    }
    // Without a recorded fetch time, the body file's modification time stands in for it.
    if (!copy->fetched.isValid())
        copy->fetched = QFileInfo(bodyPath()).lastModified();
    return true;
}

bool CalendarCache::store(const Copy &copy, QString *problem) const
{
    QString why;
    // Captures by reference, so it hands on whatever reason the failing SafeFile call has put in
    // why.
    const auto failed = [&] {
        if (problem)
            *problem = why;
        return false;
    };
    if (!SafeFile::makePrivateFolder(folder, &why))
        return failed();
    QJsonObject fields;
    fields.insert(QLatin1String("etag"), QString::fromLatin1(copy.etag));
    fields.insert(QLatin1String("lastModified"), QString::fromLatin1(copy.lastModified));
    fields.insert(QLatin1String("fetched"), copy.fetched.toString(Qt::ISODateWithMs));
    // The body first: a validator must never outlive the copy it describes.
    // A copy there that cannot be read is replaced, the folder being the user's own.
    QFile::remove(metaPath());
    // The JSON file is written only once the body is in place. If that second write fails, false
    // is returned although the new body stays, and load() then finds it without validators.
    if (SafeFile::write(bodyPath(), copy.body, SafeFile::Mode::Private, &why) !=
            SafeFile::Status::Done ||
        SafeFile::write(metaPath(), QJsonDocument(fields).toJson(QJsonDocument::Compact),
                        SafeFile::Mode::Private, &why) != SafeFile::Status::Done)
        return failed();
    return true;
}

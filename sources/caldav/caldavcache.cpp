/*
 * Keeps one account's calendars and their raw answers in a binary file: a header with magic
 * number, version and SHA-256 digest, then the payload. The constructor derives the path from
 * address and user name. save builds the payload first, because the header carries its digest;
 * load checks the header and then reads the fields in the order save wrote them. Both sides set
 * the same stream version, so a new field needs a higher file version and a test for it in load.
 */
#include "sources/caldav/caldavcache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>
#include <QStandardPaths>

#include "settings/safefile.h"
#include "sources/network/transferlimits.h"

namespace {

const quint32 magic = 0x44574344; // "DWCD"
// 2 adds each calendar's colour; a file of version 1 still reads.
const quint32 version = 2;
// Several calendars' answers, each within the cap of one answer.
constexpr qint64 sizeCap = 4 * TransferLimits::calendarReplyCap;

} // namespace

CalDavCache::CalDavCache(const QUrl &address, const QString &username)
{
    // Without the trailing slash, an address typed as /dav and as /dav/ leads to the same file.
    // The line break between address and user cannot occur in an encoded address, so two different
    // pairs do not join to the same text.
    QUrl account = address.adjusted(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
    const QByteArray id = QCryptographicHash::hash(account.toEncoded() + '\n' + username.toUtf8(),
                                                   QCryptographicHash::Sha256)
                              .toHex()
                              .left(32);
    path = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/caldav/") + QString::fromLatin1(id) + QStringLiteral(".cache");
}

bool CalDavCache::load(QList<Calendar> *calendars, QDateTime *saved, QString *problem) const
{
    QByteArray content;
    QString why;
    const SafeFile::Status status = SafeFile::read(path, sizeCap, &content, &why);
    if (status != SafeFile::Status::Done) {
        // A missing file is the normal first run and leaves `problem` untouched.
        if (problem && status != SafeFile::Status::Missing)
            *problem = why;
        return false;
    }
    QDataStream header(content);
    header.setVersion(QDataStream::Qt_6_4);
    quint32 fileMagic = 0;
    quint32 fileVersion = 0;
    QByteArray digest;
    header >> fileMagic >> fileVersion >> digest;
    if (header.status() != QDataStream::Ok || fileMagic != magic || fileVersion < 1 ||
        fileVersion > version)
        return false;
    // A file cut short or damaged is noticed here, before any count in it is believed.
    const QByteArray payload = content.mid(header.device()->pos());
    if (QCryptographicHash::hash(payload, QCryptographicHash::Sha256) != digest)
        return false;

    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    // Each list element takes at least one byte, so a count above the payload's size cannot be
    // true: with 100 payload bytes, 101 is refused. This bounds the loops below.
    const auto count = [&in, &payload](qint32 *n) {
        in >> *n;
        return in.status() == QDataStream::Ok && *n >= 0 && *n <= payload.size();
    };
    QDateTime when;
    qint32 calendarCount = 0;
    in >> when;
    if (!count(&calendarCount))
        return false;
    // Filled apart from the caller's list, so that a false return leaves `calendars` and `saved`
    // as they were.
    QList<Calendar> read;
    for (qint32 i = 0; i < calendarCount; ++i) {
        Calendar calendar;
        qint32 answers = 0;
        in >> calendar.url >> calendar.name >> calendar.ctag;
        // A version 1 payload goes straight from ctag to the answer count; reading a colour there
        // would shift the fields behind it.
        if (fileVersion >= 2)
            in >> calendar.color;
        if (!count(&answers))
            return false;
        for (qint32 j = 0; j < answers; ++j) {
            Answer answer;
            qint32 bodies = 0;
            in >> answer.first >> answer.last >> answer.ctag;
            if (!count(&bodies))
                return false;
            for (qint32 k = 0; k < bodies; ++k) {
                QByteArray body;
                in >> body;
                answer.bodies.append(body);
            }
            calendar.answers.append(answer);
        }
        read.append(calendar);
    }
    // The stream keeps its first error, so this one test also covers the bodies read without a
    // test in the loop.
    if (in.status() != QDataStream::Ok)
        return false;
    *calendars = read;
    *saved = when;
    return true;
}

bool CalDavCache::save(const QList<Calendar> &calendars, QString *problem) const
{
    QString why;
    const auto failed = [&] {
        if (problem)
            *problem = why;
        return false;
    };
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << QDateTime::currentDateTimeUtc() << qint32(calendars.size());
    for (const Calendar &calendar : calendars) {
        out << calendar.url << calendar.name << calendar.ctag << calendar.color
            << qint32(calendar.answers.size());
        for (const Answer &answer : calendar.answers) {
            out << answer.first << answer.last << answer.ctag << qint32(answer.bodies.size());
            for (const QByteArray &body : answer.bodies)
                out << body;
        }
    }
    if (out.status() != QDataStream::Ok || payload.size() > sizeCap)
        return false;

    QByteArray content;
    {
        // The block ends the stream's hold on `content` before the payload is appended to it.
        QDataStream header(&content, QIODevice::WriteOnly);
        header.setVersion(QDataStream::Qt_6_4);
        // The digest is written with its length, the payload without one: load takes whatever
        // follows the 44 header bytes (4 + 4 + 4 + 32) as payload.
        header << magic << version << QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    }
    content += payload;
    if (!SafeFile::makePrivateFolder(QFileInfo(path).absolutePath(), &why) ||
        SafeFile::write(path, content, SafeFile::Mode::Private, &why) != SafeFile::Status::Done)
        return failed();
    return true;
}

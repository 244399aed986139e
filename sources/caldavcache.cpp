#include "sources/caldavcache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const quint32 magic = 0x44574344; // "DWCD"
const quint32 version = 1;

} // namespace

CalDavCache::CalDavCache(const QUrl &address, const QString &username)
{
    // Without the user info and the trailing slash, two spellings of one address lead to the same
    // file. The newline in the hash keeps address and user name apart.
    QUrl account = address.adjusted(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
    const QByteArray id = QCryptographicHash::hash(account.toEncoded() + '\n' + username.toUtf8(),
                                                   QCryptographicHash::Sha256)
                              .toHex()
                              .left(32);
    path = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/caldav/") + QString::fromLatin1(id) + QStringLiteral(".cache");
}

bool CalDavCache::load(QList<Calendar> *calendars, QDateTime *saved) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 fileMagic = 0;
    quint32 fileVersion = 0;
    QDateTime when;
    in >> fileMagic >> fileVersion;
    if (fileMagic != magic || fileVersion != version)
        return false;
    in >> when;
    qint32 count = 0;
    in >> count;
    QList<Calendar> read;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        Calendar calendar;
        qint32 answers = 0;
        in >> calendar.url >> calendar.name >> calendar.ctag >> answers;
        for (qint32 j = 0; j < answers && in.status() == QDataStream::Ok; ++j) {
            Answer answer;
            in >> answer.first >> answer.last >> answer.ctag >> answer.bodies;
            calendar.answers.append(answer);
        }
        read.append(calendar);
    }
    if (in.status() != QDataStream::Ok || count < 0)
        return false;
    *calendars = read;
    *saved = when;
    return true;
}

bool CalDavCache::save(const QList<Calendar> &calendars) const
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << magic << version << QDateTime::currentDateTimeUtc() << qint32(calendars.size());
    for (const Calendar &calendar : calendars) {
        out << calendar.url << calendar.name << calendar.ctag << qint32(calendar.answers.size());
        for (const Answer &answer : calendar.answers)
            out << answer.first << answer.last << answer.ctag << answer.bodies;
    }
    if (out.status() != QDataStream::Ok || !file.commit())
        return false;
    // The folder is the owner's alone already; the file is made so as well.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

/*
 * Keeps an account's unsent and refused changes as a JSON file, and turns them into objects and
 * back. save writes what encode makes of the list, or removes the file for an empty list; load
 * reads the file and leaves the checking to decode. The two directions must agree on key names,
 * date format and enum numbers. Each save writes the complete list it is given, so the caller
 * holds the full state in memory and saves after changing it.
 */
#include "sources/caldav/caldavoutbox.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "settings/safefile.h"
#include "sources/network/transferlimits.h"

namespace {

// Changes typed by hand: a few, each small; a body kept for a change is
// within a calendar answer's cap.
constexpr qint64 sizeCap = 4 * TransferLimits::calendarReplyCap;

// Repeat is stored as its number, here as with the kind of change in encode, so reordering those
// enums would change the meaning of files already on disk. The keys must match those in
// draftFromJson.
QJsonObject draftToJson(const EventDraft &draft)
{
    return QJsonObject{
        {QStringLiteral("title"), draft.title},
        {QStringLiteral("calendar"), draft.calendarKey},
        {QStringLiteral("allDay"), draft.allDay},
        {QStringLiteral("start"), draft.start.toString(Qt::ISODateWithMs)},
        {QStringLiteral("end"), draft.end.toString(Qt::ISODateWithMs)},
        {QStringLiteral("location"), draft.location},
        {QStringLiteral("notes"), draft.notes},
        {QStringLiteral("repeat"), int(draft.repeat)},
        {QStringLiteral("reminder"), draft.reminderMinutes},
    };
}

EventDraft draftFromJson(const QJsonObject &object)
{
    EventDraft draft;
    draft.title = object.value(QStringLiteral("title")).toString();
    draft.calendarKey = object.value(QStringLiteral("calendar")).toString();
    draft.allDay = object.value(QStringLiteral("allDay")).toBool();
    draft.start =
        QDateTime::fromString(object.value(QStringLiteral("start")).toString(), Qt::ISODateWithMs);
    draft.end =
        QDateTime::fromString(object.value(QStringLiteral("end")).toString(), Qt::ISODateWithMs);
    draft.location = object.value(QStringLiteral("location")).toString();
    draft.notes = object.value(QStringLiteral("notes")).toString();
    // A missing number reads as 0, the first value. One outside the range, such as -1, becomes
    // Other instead of being cast to a value the enum does not have.
    const int repeat = object.value(QStringLiteral("repeat")).toInt();
    draft.repeat = repeat >= 0 && repeat <= int(EventDraft::Repeat::Other)
                       ? EventDraft::Repeat(repeat)
                       : EventDraft::Repeat::Other;
    // A draft without a stored reminder reads as OtherReminder, so that it is not taken for a
    // reminder of 0 minutes.
    draft.reminderMinutes =
        object.value(QStringLiteral("reminder")).toInt(EventDraft::OtherReminder);
    return draft;
}

} // namespace

CalDavOutbox::CalDavOutbox(const QUrl &address, const QString &username)
{
    const QUrl account = address.adjusted(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
    const QByteArray id = QCryptographicHash::hash(account.toEncoded() + '\n' + username.toUtf8(),
                                                   QCryptographicHash::Sha256)
                              .toHex()
                              .left(32);
    // The name is made as for the cached copy, but the folder is the one for data: a cache folder
    // may be emptied at any time, and these changes exist nowhere else on disk.
    path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/outbox/") + QString::fromLatin1(id) + QStringLiteral(".json");
}

QList<CalDavOutbox::Entry> CalDavOutbox::load(QString *problem) const
{
    QByteArray bytes;
    QString why;
    const SafeFile::Status status = SafeFile::read(path, sizeCap, &bytes, &why);
    if (status != SafeFile::Status::Done) {
        // No file means nothing is waiting, so `problem` is set just for a file that is there and
        // cannot be used.
        if (problem && status != SafeFile::Status::Missing)
            *problem = why;
        return {};
    }
    bool ok = false;
    QList<Entry> entries = decode(bytes, &ok);
    // decode returns an empty list whenever it leaves `ok` false, so the caller gets either the
    // readable entries or none plus a reason.
    if (!ok && problem)
        *problem = QStringLiteral("%1 cannot be read").arg(path);
    return entries;
}

bool CalDavOutbox::save(const QList<Entry> &entries, QString *problem) const
{
    // With nothing waiting, the absence of the file is the goal: a file that was not there to
    // begin with counts as success.
    if (entries.isEmpty()) {
        if (!QFileInfo::exists(path) || QFile::remove(path))
            return true;
        if (problem)
            *problem = QStringLiteral("%1 cannot be removed").arg(path);
        return false;
    }
    if (!SafeFile::makePrivateFolder(QFileInfo(path).absolutePath(), problem))
        return false;
    QString why;
    if (SafeFile::write(path, encode(entries), SafeFile::Mode::Private, &why) !=
        SafeFile::Status::Done) {
        if (problem)
            *problem = why;
        return false;
    }
    return true;
}

QByteArray CalDavOutbox::encode(const QList<Entry> &entries)
{
    QJsonArray list;
    for (const Entry &entry : entries) {
        const EventChange &change = entry.change;
        // The ETag goes through Latin-1 and the body through UTF-8; decode uses the same pair the
        // other way round. A different encoding on one side would change the ETag that is kept
        // with the change.
        list.append(QJsonObject{
            {QStringLiteral("id"), entry.id},
            {QStringLiteral("calendar"), entry.calendar},
            {QStringLiteral("kind"), int(change.kind)},
            {QStringLiteral("uid"), change.uid},
            {QStringLiteral("occurrence"), change.occurrence.toString(Qt::ISODateWithMs)},
            {QStringLiteral("draft"), draftToJson(change.draft)},
            {QStringLiteral("before"), draftToJson(change.before)},
            {QStringLiteral("url"), entry.resource.url.toString()},
            {QStringLiteral("etag"), QString::fromLatin1(entry.resource.etag)},
            {QStringLiteral("body"), QString::fromUtf8(entry.resource.body)},
            {QStringLiteral("refused"), entry.refused},
            {QStringLiteral("problem"), entry.problem},
        });
    }
    // decode accepts version 1 and nothing else, so raising this number needs a matching branch
    // there, or the waiting changes of earlier files would be refused as unreadable.
    return QJsonDocument(
               QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("changes"), list}})
        .toJson(QJsonDocument::Compact);
}

// `ok` speaks for the document as a whole. An unusable entry is left out while the others are
// still returned, and `ok` is true even then.
QList<CalDavOutbox::Entry> CalDavOutbox::decode(const QByteArray &bytes, bool *ok)
{
    *ok = false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A missing version reads as 0 and is refused like a wrong one.
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        document.object().value(QStringLiteral("version")).toInt() != 1)
        return {};
    QList<Entry> entries;
    for (const QJsonValue &value : document.object().value(QStringLiteral("changes")).toArray()) {
        const QJsonObject object = value.toObject();
        // The default of -1 keeps a missing kind from passing as the kind numbered 0.
        const int kind = object.value(QStringLiteral("kind")).toInt(-1);
        if (kind < int(EventChange::Kind::Create) || kind > int(EventChange::Kind::Remove))
            continue;
        Entry entry;
        entry.id = object.value(QStringLiteral("id")).toString();
        entry.calendar = object.value(QStringLiteral("calendar")).toString();
        entry.change.kind = EventChange::Kind(kind);
        entry.change.uid = object.value(QStringLiteral("uid")).toString();
        entry.change.occurrence = QDateTime::fromString(
            object.value(QStringLiteral("occurrence")).toString(), Qt::ISODateWithMs);
        entry.change.draft = draftFromJson(object.value(QStringLiteral("draft")).toObject());
        entry.change.before = draftFromJson(object.value(QStringLiteral("before")).toObject());
        entry.resource.url = QUrl(object.value(QStringLiteral("url")).toString());
        entry.resource.etag = object.value(QStringLiteral("etag")).toString().toLatin1();
        entry.resource.body = object.value(QStringLiteral("body")).toString().toUtf8();
        entry.refused = object.value(QStringLiteral("refused")).toBool();
        entry.problem = object.value(QStringLiteral("problem")).toString();
        // The id ties a server answer to its entry, the calendar is where the change is sent and
        // the UID says which event it means; an entry lacking one of them could not be carried
        // out.
        if (entry.id.isEmpty() || entry.calendar.isEmpty() || entry.change.uid.isEmpty())
            continue;
        entries.append(entry);
    }
    *ok = true;
    return entries;
}

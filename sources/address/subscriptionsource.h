#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QNetworkProxy>
#include <QString>
#include <QUrl>

#include "sources/address/calendaraddress.h"
#include "sources/address/calendarcache.h"
#include "sources/eventsource.h"

class EngineClient;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// A calendar address: an https or webcal address fetched whole and kept in
// memory, or a local .ics file re-read when it changes. A fetched calendar is
// refreshed as often as the calendar asks, within 15 min to 24 h, or else as
// the preferences say (hourly unless told otherwise), with conditional
// requests, and its last good copy is kept on disk and shown at
// start before any network. A failed fetch never replaces a good copy.
class SubscriptionSource : public EventSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubscriptionSource)

public:
    SubscriptionSource(const QString &address, const QString &username, const QString &password,
                       bool timedEvents, const QNetworkProxy &proxy, QObject *parent = nullptr);
    ~SubscriptionSource() override;

    QString kind() const override;
    QString description() const override;

    // Milliseconds until the next fetch after a good one.
    int refreshInterval() const;
    // The calendar's own name and colour, once a body of it has been read.
    QList<Calendar> knownCalendars() const override;
    // Why the account's password could not be had: said, in place of Qt's
    // words, when the server asks for it. The calendar is fetched all the
    // same, without signing in.
    void setPasswordProblem(const QString &why) { passwordProblem = why; }
    // Where the last good copy of a fetched calendar is kept.
    QString cachePath() const { return cache.bodyPath(); }

    // A calendar file the user may change is written through the safe
    // writer, from the text read last; a calendar address only reads.
    QString writeProblem(const QString &calendarAddress) const override;
    std::optional<EventDraft> draftOf(const QString &calendarAddress, const QString &uid,
                                      const QDateTime &occurrence) const override;
    bool isOrganisedByOthers(const QString &calendarAddress, const QString &uid) const override;
    void write(const QString &calendarAddress, const EventChange &change, quint64 number) override;

public slots:
    void start() override;
    void requestEvents(const QDate &first, const QDate &last) override;
    void requestUpcoming(const QDate &first, const QDate &last) override;
    void refresh() override;
    void setTimedEvents(bool included) override;
    void requestAlarms(const QDateTime &from, const QDateTime &to, int defaultLeadMinutes) override;

private:
    void begin();
    void loadCache();
    void fetch();
    void fetchAfterCopy();
    void send(const QUrl &target);
    void fetchFinished();
    QString fetchError(const QNetworkReply *finished, int status) const;
    void readFile();
    void fileMayHaveChanged();
    // Where a body handed to the engine came from, and what is taken with it
    // once it reads.
    enum class Origin
    {
        Copy,
        Fetch,
        File
    };
    struct Reading
    {
        quint64 number = 0;
        Origin origin = Origin::File;
        QByteArray body;
        QByteArray etag;
        QByteArray lastModified;
        QDateTime when;
        // The name and colour it gives itself.
        Calendar own;
    };
    // What can be told at a glance not to be a calendar; false with `why` set.
    bool looksReadable(const QByteArray &body, QString *why) const;
    // Hands `body` to the engine, to be read in place of the calendar held.
    void read(Origin origin, const QByteArray &body, const QByteArray &bodyEtag,
              const QByteArray &bodyLastModified, const QDateTime &when);
    void bodyRead(quint64 number, bool ok, const QString &error, qint64 hint);
    bool copyPending() const;
    // True when the page is asked of the engine and pageReady() brings it.
    bool answer();
    void answerUpcoming();
    void fail(const QString &why);

    CalendarAddress address;
    QString username;
    QString password;
    QString passwordProblem;
    bool timedEvents;
    CalendarCache cache;
    QNetworkAccessManager *manager = nullptr;
    QNetworkReply *reply = nullptr;
    QTimer *refreshTimer;
    QTimer *reloadTimer = nullptr;
    EngineClient *engine;
    quint64 alarmsAsked = 0;
    QList<Reading> readings;
    qint64 refreshHint = 0;
    // The server said the copy being read is current.
    bool copyConfirmed = false;
    // The first fetch waits for the copy to be read.
    bool awaitingCopy = false;
    bool loaded = false;
    bool started = false;
    int redirects = 0;
    QByteArray etag;
    QByteArray lastModified;
    QDateTime fileStamp;
    qint64 fileSize = -1;
    // The watch on the file fired: read it whatever its stamp says.
    bool fileTouched = false;
    QDate first;
    QDate last;
    QDate upcomingFirst;
    QDate upcomingLast;
    // What the body read last says of itself.
    Calendar own;
    // A file: the text read last, and whether all of it could be read.
    QByteArray fileText;
    bool fileWhole = false;
};

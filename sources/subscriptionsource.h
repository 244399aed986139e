#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QNetworkProxy>
#include <QString>
#include <QUrl>

#include "model/calendardata.h"
#include "sources/calendaraddress.h"
#include "sources/calendarcache.h"
#include "sources/eventsource.h"

class QFileSystemWatcher;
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
    // Where the last good copy of a fetched calendar is kept.
    QString cachePath() const { return cache.bodyPath(); }

public slots:
    void start() override;
    void requestEvents(const QDate &first, const QDate &last) override;
    void refresh() override;
    void setTimedEvents(bool included) override;

private:
    void begin();
    void loadCache();
    void fetch();
    void send(const QUrl &target);
    void fetchFinished();
    QString fetchError(const QNetworkReply *finished, int status) const;
    void readFile();
    void fileMayHaveChanged();
    // Reads `body` in place of the calendar held; keeps it when `body` is no
    // calendar and says why.
    bool take(const QByteArray &body, QString *why);
    void answer();
    void fail(const QString &why);

    CalendarAddress address;
    QString username;
    QString password;
    bool timedEvents;
    CalendarCache cache;
    QNetworkAccessManager *manager = nullptr;
    QNetworkReply *reply = nullptr;
    QFileSystemWatcher *watcher = nullptr;
    QTimer *refreshTimer;
    QTimer *reloadTimer = nullptr;
    CalendarData data;
    bool loaded = false;
    bool started = false;
    int redirects = 0;
    QByteArray etag;
    QByteArray lastModified;
    QDateTime fileStamp;
    qint64 fileSize = -1;
    // The watch on the file itself fired: read it whatever its stamp says.
    bool fileTouched = false;
    QDate first;
    QDate last;
};

#pragma once

#include <QDate>
#include <QNetworkProxy>
#include <QObject>
#include <QString>

#include "model/event.h"

class AuthService;
class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The program's connection to the calendar service: logs in, opens a session
// on the default private feed and answers each date range with one query.
class CalendarService : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalendarService)

public:
    CalendarService();
    ~CalendarService() override;

    // Governs every later request, the login's included.
    void setProxy(QNetworkProxy::ProxyType type, const QString &host, quint16 port,
                  const QString &user, const QString &password);
    // Logs in and opens the session; returns whether queries can be sent.
    // Refused (false) while another login is under way.
    bool login(QString email, QString password);
    bool isLoggingIn() const { return loggingIn; }
    // A session is open and no query is outstanding.
    bool isReady() const { return ready; }
    QString errorString() const { return error; }

public slots:
    // Sends one query for the days from newStartDate to newEndDate. Before a
    // successful login it does nothing; while a query is outstanding the range
    // is kept (the latest one wins) and sent when that query ends.
    void getEvents(const QDate &newStartDate, const QDate &newEndDate);

signals:
    void eventsAvailable(EventList events);

protected slots:
    virtual void getSessionDone();
    virtual void getEventsDone();

private:
    bool requestSession();
    QNetworkRequest feedRequest(const QUrl &url) const;
    void sendQuery(QDate newStartDate, QDate newEndDate);

    bool ready = false;
    QString error;
    QString sessionId;
    QNetworkAccessManager *manager;
    QNetworkReply *reply = nullptr;
    QEventLoop *loop;
    AuthService *auth;

    bool sessionOpen = false;
    bool loggingIn = false;
    QNetworkReply *eventsReply = nullptr;
    QDate pendingStartDate;
    QDate pendingEndDate;
};

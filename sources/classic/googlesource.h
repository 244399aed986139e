#pragma once

#include <QDate>
#include <QNetworkProxy>
#include <QString>

#include "sources/eventsource.h"

class CalendarService;

// The classic account behind the source interface: the calendar service's
// login, session and one feed query per range, exactly as that service
// makes them. The start-up login runs from the event loop, never inside the
// caller of start().
class GoogleSource : public EventSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GoogleSource)

public:
    // `loginAtStart`: start() logs in (a remembered account); otherwise only
    // connectNow() does.
    GoogleSource(const QString &email, const QString &password, bool loginAtStart,
                 const QNetworkProxy &proxy, QObject *parent = nullptr);
    ~GoogleSource() override;

    QString kind() const override;
    QString description() const override;
    QString writeProblem(const QString &calendarAddress) const override;
    // Logs in and opens the session, waiting for both answers.
    bool connectNow() override;

public slots:
    void start() override;
    void requestEvents(const QDate &first, const QDate &last) override;
    void refresh() override;

private:
    bool logIn();
    // Made at the first login: an account never used loads no network code.
    CalendarService *service();

    CalendarService *calendarService = nullptr;
    QNetworkProxy proxy;
    QString email;
    QString password;
    bool loginAtStart;
    bool started = false;
    // A login was asked for: until then there is no account to speak of.
    bool used;
    QDate first;
    QDate last;
};

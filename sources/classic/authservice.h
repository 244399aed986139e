#pragma once

#include <QObject>
#include <QString>

class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;

// Obtains a ClientLogin token for a Google account. login() waits for the
// answer in a private event loop, so the caller sees a plain call.
class AuthService : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthService)

public:
    AuthService(QNetworkAccessManager *manager, const QString &service);
    ~AuthService() override;

    // Returns true when the service granted the login: status 200 and a token in the
    // answer. Past the transfer limits the request is abandoned. A call made while an
    // earlier one still waits is refused.
    virtual bool login(const QString &email, const QString &password);
    bool isLoggingIn() const { return reply != nullptr; }

    QString authToken() const { return token; }
    QString errorString() const { return error; }

private slots:
    void loginFinished();

private:
    QString service;
    QString error;
    QString token;
    QString lsid;
    QString sid;
    QNetworkAccessManager *manager;
    QNetworkReply *reply = nullptr;
    QEventLoop *loop;
};

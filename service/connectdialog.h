#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// Form for the calendar to connect: first its kind (the classic Google
// account, a CalDAV server, a calendar address), then the account or the
// address, the remember flag and the proxy. It only holds the values; the
// caller fills it and reads it back.
class ConnectDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectDialog)

public:
    explicit ConnectDialog(QWidget *parent);

    // "google", "caldav" or "ical"; setKind() also puts the focus on the
    // kind's first field. A kind not offered changes nothing.
    QString kind() const;
    void setKind(const QString &kind);
    // Offers the CalDAV choice.
    void offerCalDav();

    // The classic account.
    QString username() const;
    void setUsername(const QString &username);
    QString password() const;
    void setPassword(const QString &password);
    bool isRemembered() const;
    void setRemembered(bool remembered);
    // Ids are QNetworkProxy::ProxyType values: 1 SOCKS 5, 2 none, 3 HTTP.
    int proxyType() const;
    void setProxyType(int type);
    QString proxyAddress() const;
    void setProxyAddress(const QString &address);
    quint16 proxyPort() const;
    void setProxyPort(quint16 port);

    // The CalDAV server or calendar address, with its own optional account.
    QString address() const;
    void setAddress(const QString &address);
    QString sourceUsername() const;
    void setSourceUsername(const QString &username);
    QString sourcePassword() const;
    void setSourcePassword(const QString &password);
    bool isSourceRemembered() const;
    void setSourceRemembered(bool remembered);
    bool timedEvents() const;
    void setTimedEvents(bool timed);

private:
    void showKind();
    void browse();

    QComboBox *kindBox;
    QStackedWidget *pages;
    QLabel *addressLabel;
    QLineEdit *addressEdit;
    QPushButton *browseButton;
    QLineEdit *sourceUsernameEdit;
    QLineEdit *sourcePasswordEdit;
    QCheckBox *timedEventsBox;
    QCheckBox *sourceRememberBox;
    QLineEdit *usernameEdit;
    QLineEdit *passwordEdit;
    QLineEdit *proxyAddressEdit;
    QLineEdit *proxyPortEdit;
    QCheckBox *rememberBox;
    QButtonGroup *proxyTypeGroup;
    QDialogButtonBox *buttonBox;
};

#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QLineEdit;

// Form for the account, the remember flag and the proxy. It only holds the
// values; the caller fills it and reads it back.
class ConnectDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectDialog)

public:
    explicit ConnectDialog(QWidget *parent);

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

private:
    QLineEdit *usernameEdit;
    QLineEdit *passwordEdit;
    QLineEdit *proxyAddressEdit;
    QLineEdit *proxyPortEdit;
    QCheckBox *rememberBox;
    QButtonGroup *proxyTypeGroup;
    QDialogButtonBox *buttonBox;
};

#pragma once

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;

// Form for the calendar to connect: first its kind (a calendar address, a
// CalDAV server, the classic Google account), then the account or the
// address, the remember flag and the proxy. It holds the values and checks
// that the kind's required fields are filled before it accepts; the caller
// fills it and reads it back. The CalDAV server and the calendar address
// each keep their own address and account while the user switches between
// them. The dialog keeps one size whatever the kind.
class ConnectDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectDialog)

public:
    explicit ConnectDialog(QWidget *parent);

    // "ical" (the first offered), "caldav" or "google"; setKind() also puts
    // the focus on the kind's first field. A kind not offered changes nothing.
    QString kind() const;
    void setKind(const QString &kind);
    // Offers the CalDAV choice.
    void offerCalDav();
    // Editing a calendar of the list: its name and colour come first. An
    // empty name is the calendar's own, `ownName`, shown in its place.
    void offerAppearance(const QString &ownName);
    QString calendarName() const;
    void setCalendarName(const QString &name);
    QColor color() const;
    void setColor(const QColor &color);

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

    // The CalDAV server or calendar address of the kind shown, with its own
    // optional account.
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
    bool reminds() const;
    void setReminds(bool reminds);

    // While a connection is made: the form is read-only, OK is off and
    // `text` says what is fetched; Cancel stays. An empty text ends it.
    void setBusy(const QString &text);
    bool isBusy() const { return busy; }

    void accept() override;
    // While busy, asks the caller to stop instead of closing.
    void reject() override;

signals:
    // Cancel was pressed while busy: the caller stops the connection.
    void cancelRequested();

public:
    // Fits the form to the screen before the dialog is placed on it.
    void setVisible(bool visible) override;

protected:
    // Fits it again in the sizes of its style, which comes with the showing.
    void showEvent(QShowEvent *event) override;

private:
    // The form as high as the screen's work area allows, scrolling beyond:
    // OK and Cancel stay on the screen.
    void fitScreen();
    struct SourceFields
    {
        QString address;
        QString username;
        QString password;
        bool remembered = false;
    };

    void showKind();
    void browse();
    void chooseColor();
    void showColor();
    // A required field left empty: says so below the form and focuses it.
    bool requireFilled(QLineEdit *field, const QString &problem);
    void showProblem(const QString &text);

    QWidget *appearance;
    QLineEdit *nameEdit;
    QPushButton *colorButton;
    QColor chosenColor;
    QComboBox *kindBox;
    QStackedWidget *pages;
    QWidget *formWidget;
    QScrollArea *formScroll;
    QLabel *addressLabel;
    QLineEdit *addressEdit;
    QPushButton *browseButton;
    QLineEdit *sourceUsernameEdit;
    QLineEdit *sourcePasswordEdit;
    QCheckBox *timedEventsBox;
    QCheckBox *remindsBox;
    QCheckBox *sourceRememberBox;
    QLineEdit *usernameEdit;
    QLineEdit *passwordEdit;
    QLineEdit *proxyAddressEdit;
    QLineEdit *proxyPortEdit;
    QCheckBox *rememberBox;
    QButtonGroup *proxyTypeGroup;
    QLabel *statusIcon;
    QLabel *statusLabel;
    QDialogButtonBox *buttonBox;
    QList<QWidget *> form;
    // The other source kind's fields while this one is shown.
    QHash<QString, SourceFields> keptFields;
    QString shownSourceKind;
    bool busy = false;
};

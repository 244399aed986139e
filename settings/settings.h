#pragma once

#include <QDateTime>
#include <QMap>
#include <QPoint>
#include <QSettings>
#include <QSize>
#include <QString>

// The one store of everything the program keeps between runs ("Settings.ini" in
// the working directory). Every value is read and written through the static
// accessors, which work on the store the process opened: the one main makes
// first (see app/Process), or a test program its own. One is open at a time.
//
// QSettings holds the values in memory only; the store reads the file after
// checking what it is (a regular file of at most 1 MiB, no link of someone
// else's) and writes it as a whole or not at all, so a full disk never leaves
// a file cut short. A file refused is never written: the program runs with the
// defaults.
class Settings : public QSettings
{
    Q_OBJECT

public:
    // With `createMissing` false a missing file stays missing: another copy
    // of the program owns the folder. With a `refused` reason the file is not
    // even read (its folder is not the user's alone): the program runs with
    // the defaults, and writeProblem() tells why.
    explicit Settings(const QString &fileName, bool createMissing = true,
                      const QString &refused = QString());
    ~Settings() override;

    // The store open now. Reaching for it while none is open is a fault.
    static Settings &instance();

    static constexpr qint64 sizeCap = 1024 * 1024;

    // The file's name, not QSettings' own.
    QString fileName() const;
    // Saves what changed and reads again what someone else changed in the file.
    void sync();
    // The file is not used: not a regular file, a link not to be followed, too large.
    static bool isFileRefused();

    static constexpr QPoint defaultCalendarPosition{10, 10};
    static constexpr QSize defaultCalendarSize{350, 250};

    // The defaults when the file holds none.
    static QPoint calendarPosition();
    static void setCalendarPosition(const QPoint &position);
    static QSize calendarSize();
    static void setCalendarSize(const QSize &size);
    static QString username();
    static void setUsername(const QString &username);
    // Empty when the stored password cannot be read back (see passwordProblem()).
    static QString password();
    // Stores the sealed password. Returns false, with `problem` saying why, when it
    // has no stored form or the file cannot be kept from other users; nothing of it
    // is stored then.
    static bool setPassword(const QString &password, QString *problem = nullptr);
    // Why password() cannot give the password that was remembered: none is stored,
    // its key cannot be had, or its stored form is damaged. Empty when it can.
    static QString passwordProblem();
    // Whether a sealed password is stored at all, readable or not; a password
    // kept in the desktop's keyring leaves none here.
    static bool hasPassword();
    // Takes the key out of the file, as for a password kept in the keyring.
    static void removePassword();
    static bool isRemembered();
    static void setRemembered(bool remembered);
    static unsigned int proxyType();
    static void setProxyType(int type);
    static QString proxyAddress();
    static void setProxyAddress(const QString &address);
    static quint16 proxyPort();
    static void setProxyPort(quint16 port);

    // The calendar the window shows: "google" (the classic account above),
    // "caldav" or "ical". A file without the key reads as "google".
    static QString sourceKind();
    static void setSourceKind(const QString &kind);
    static QString sourceAddress();
    static void setSourceAddress(const QString &address);
    static QString sourceUsername();
    static void setSourceUsername(const QString &username);
    // Sealed as the account password is, with the same failures.
    static QString sourcePassword();
    static bool setSourcePassword(const QString &password, QString *problem = nullptr);
    static bool hasSourcePassword();
    static void removeSourcePassword();
    // A password sealed under any key, with the same failures: an entry of
    // the calendar list keeps its own ("Sources/2/Password").
    static QString sealedPassword(const QString &key);
    static bool setSealedPassword(const QString &key, const QString &password,
                                  QString *problem = nullptr);
    static QString sealedPasswordProblem(const QString &key);
    static bool isSourceRemembered();
    static void setSourceRemembered(bool remembered);
    static bool timedEvents();
    static void setTimedEvents(bool timed);

    // Why the values set cannot reach the file, in plain words naming it;
    // empty while they can.
    static QString writeProblem();

protected:
    bool event(QEvent *event) override;

private:
    void writeDefaults();
    // False when there is no file to read, or it is refused.
    bool load();
    void commit();
    // Replaces the file with `text`, which holds `values`.
    void writeFile(const QByteArray &text, const QMap<QString, QString> &values);

    QString path;
    bool writable;
    QString refusal;
    QString failure;
    // The values as the file holds them, and when it was read or written.
    QMap<QString, QString> saved;
    QDateTime stamp;
    qint64 stampSize = -1;

    static Settings *opened;
};

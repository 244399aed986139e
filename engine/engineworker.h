#pragma once

#include <QByteArray>
#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>

#include "model/alarm.h"
#include "model/event.h"

class CalendarData;

// The engine's side on its own thread: it owns the calendar models of every
// client, reads the bodies handed to it and works out the marks of the pages
// asked for, the latest ask of each client first and the pages wanted ahead
// when nothing else waits. Everything it answers is a plain value.
class EngineWorker : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EngineWorker)

public:
    struct Page
    {
        QDate first;
        QDate last;
    };

    EngineWorker();
    ~EngineWorker() override;

    // Raised from the window's thread at quit: the model stops between steps.
    std::atomic_bool quitting{false};
    // Set once the window's thread stopped waiting for this one: from then on
    // it must never come back to Qt, which is being torn down.
    std::atomic_bool abandoned{false};
    // Raised from the window's thread with every ask and load: the page being
    // worked out is put back, so what was asked last comes first.
    std::atomic_bool interrupt{false};
    // Whether months are still to be made ready around a page shown: work
    // that waits for a quiet moment.
    std::atomic_bool idleWork{false};

    // The page `months` months away from `page` (a six-week grid starting on
    // the same weekday).
    static Page shifted(const Page &page, int months);

    // Called on the worker's thread only (queued from the engine).
    void load(quint64 client, quint64 set, quint64 number, const QList<QByteArray> &bodies,
              const QString &calendarName, const QString &fallbackName,
              const QString &calendarKey = QString());
    void forget(quint64 client, quint64 set);
    void forgetClient(quint64 client);
    void ask(quint64 client, quint64 number, const QList<quint64> &sets, const Page &page,
             bool timed);
    // The reminders of the sets `sets` from `from` to `to`, answered at once.
    void askAlarms(quint64 client, quint64 number, const QList<quint64> &sets,
                   const QDateTime &from, const QDateTime &to, int defaultLeadMinutes);
    // Replaces the pages this client wants worked out ahead: `pages`, sent
    // back at once, and the months further around `around`, only made ready
    // in the models once the window has been up a while and nothing was
    // asked for a moment (what they keep further away is let go then, and
    // the memory it took given back).
    void askAhead(quint64 client, const QList<quint64> &sets, const Page &around,
                  const QList<Page> &pages, bool timed);

signals:
    void alarmsDone(quint64 client, quint64 number, const AlarmList &alarms);
    void loadDone(quint64 client, quint64 number, quint64 generation, bool ok, const QString &error,
                  qint64 refreshHint, const QStringList &notes);
    // `number` is 0 for a page worked out ahead.
    void pageDone(quint64 client, quint64 number, quint64 generation, const QList<quint64> &sets,
                  const QDate &first, const QDate &last, bool timed, const EventList &events,
                  const QStringList &notes);

private:
    struct Ask
    {
        quint64 number = 0;
        QList<quint64> sets;
        Page page;
        bool timed = false;
    };
    struct Client
    {
        std::map<quint64, std::unique_ptr<CalendarData>> sets;
        std::map<quint64, QString> fallbackNames;
        std::map<quint64, QString> calendarKeys;
        quint64 generation = 0;
        bool hasAsk = false;
        Ask latest;
        QList<Ask> ahead;
        // Stretches of months around the page shown, nearest first, made
        // ready in the models; nothing is sent. `keep` is what the models
        // hold on to once they are.
        QList<Ask> ready;
        Page keep;
    };

    void schedule();
    void work();
    // How long the months further around must still wait, in milliseconds.
    qint64 idleWait() const;
    // False when it was interrupted and nothing came of it.
    bool answer(quint64 clientId, Client &client, const Ask &ask);
    // False when it was cut short: asked again, it goes on.
    bool makeReady(Client &client, const Ask &ask);
    QStringList notesOf(const Client &client) const;
    // Never returns: the process is ending without this thread.
    [[noreturn]] void park();
    void leaveIfAbandoned();

    std::map<quint64, Client> clients;
    bool scheduled = false;
    bool idleTimerArmed = false;
    QElapsedTimer firstAsk;
    QElapsedTimer lastActivity;
};

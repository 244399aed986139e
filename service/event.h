#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

// One calendar event as the feed delivers it: the day it falls on and its title.
class Event : public QObject
{
public:
    Event();
    Event(const Event &other);
    Event &operator=(const Event &other);

    QDate date() const { return m_date; }
    void setDate(const QDate &date) { m_date = date; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

private:
    QDate m_date;
    QString m_title;
};

using EventList = QList<Event>;

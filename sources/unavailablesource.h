#pragma once

#include <QString>

#include "sources/eventsource.h"

// Stands in for a calendar that cannot be had: a kind of calendar this build
// does not know, as a hand-edited settings file may name. It marks nothing
// and says why.
class UnavailableSource : public EventSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UnavailableSource)

public:
    UnavailableSource(const QString &kind, const QString &why, QObject *parent = nullptr);

    QString kind() const override { return name; }
    QString description() const override;

public slots:
    void start() override;
    void requestEvents(const QDate &, const QDate &) override {}
    void refresh() override { start(); }

private:
    QString name;
    QString why;
};

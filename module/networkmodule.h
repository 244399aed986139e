#pragma once

#include "module/sourcemodule.h"

// The sources module's side of SourceModule: the classic account, calendar
// addresses and the rest behind the source interface.
class NetworkModule : public SourceModule
{
public:
    bool supportsTls() const override;
    EventSource *createSource(const SourceConfig &config, QObject *parent) const override;
    Keyring *createKeyring(QObject *parent) const override;
    Notifier *createNotifier(QObject *parent) const override;
};

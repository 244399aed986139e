#pragma once

#include <memory>

#include "keyring/keyring.h"

namespace QKeychain {
class Job;
}

// The keyring of the desktop's Secret Service (GNOME Keyring, KWallet,
// KeePassXC) through QtKeychain, under the service name "Datewick". A keyring
// that does not answer within a few seconds counts as none for the rest of
// the run: its jobs run one after the other, so every later one would wait
// behind the silent one.
class SecretServiceKeyring : public Keyring
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecretServiceKeyring)

public:
    static constexpr int answerTimeoutMs = 5000;

    explicit SecretServiceKeyring(QObject *parent = nullptr);
    ~SecretServiceKeyring() override;

    void read(const QString &key, QObject *context, Reply reply) override;
    void write(const QString &key, const QString &password, QObject *context, Reply reply) override;
    void remove(const QString &key, QObject *context, Reply reply) override;

private:
    void run(QKeychain::Job *job, QObject *context, const Reply &reply);

    // Why the keyring counts as none from now on; empty while it answers.
    // Shared with the timers of jobs that may outlive this object.
    std::shared_ptr<QString> silent;
};

#include "keyring/secretservicekeyring.h"

#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

const QString serviceName = QStringLiteral("Datewick");

} // namespace

SecretServiceKeyring::SecretServiceKeyring(QObject *parent)
    : Keyring(parent), silent(std::make_shared<QString>())
{}

SecretServiceKeyring::~SecretServiceKeyring() = default;

void SecretServiceKeyring::read(const QString &key, QObject *context, Reply reply)
{
    auto *job = new QKeychain::ReadPasswordJob(serviceName);
    job->setKey(key);
    run(job, context, reply);
}

void SecretServiceKeyring::write(const QString &key, const QString &password, QObject *context,
                                 Reply reply)
{
    auto *job = new QKeychain::WritePasswordJob(serviceName);
    job->setKey(key);
    job->setTextData(password);
    run(job, context, reply);
}

void SecretServiceKeyring::remove(const QString &key, QObject *context, Reply reply)
{
    auto *job = new QKeychain::DeletePasswordJob(serviceName);
    job->setKey(key);
    run(job, context, reply);
}

// The jobs have no parent: one still running when this object goes would be
// answered after its deletion. They delete themselves once answered.
void SecretServiceKeyring::run(QKeychain::Job *job, QObject *context, const Reply &reply)
{
    // Never in the clear: without a keyring the caller seals the password.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    if (!silent->isEmpty()) {
        const QString why = *silent;
        job->deleteLater();
        QTimer::singleShot(0, context, [reply, why] {
            if (reply)
                reply(Outcome::Unavailable, why);
        });
        return;
    }

    // One reply: the job's, or the timer's when the keyring keeps silent.
    const auto answered = std::make_shared<bool>(false);
    connect(job, &QKeychain::Job::finished, context, [answered, reply](QKeychain::Job *done) {
        if (std::exchange(*answered, true) || !reply)
            return;
        switch (done->error()) {
        case QKeychain::NoError:
            if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
                reply(Outcome::Done, read->textData());
            else
                reply(Outcome::Done, QString());
            return;
        case QKeychain::EntryNotFound:
            reply(Outcome::NotFound, QString());
            return;
        default:
            reply(Outcome::Unavailable, done->errorString());
            return;
        }
    });
    // A child of the job: gone with it once it answers.
    auto *timer = new QTimer(job);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, timer, [silent = silent] {
        *silent = tr("the desktop's keyring did not answer within %1 seconds")
                      .arg(answerTimeoutMs / 1000);
    });
    connect(timer, &QTimer::timeout, context, [answered, reply, silent = silent] {
        if (std::exchange(*answered, true) || !reply)
            return;
        reply(Outcome::Unavailable, *silent);
    });
    timer->start(answerTimeoutMs);
    job->start();
}

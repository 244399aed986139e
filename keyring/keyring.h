#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The desktop's store of secrets, as far as remembered passwords need it:
// one text under a key. Every call returns at once; its one reply comes
// later from the event loop, and not at all once `context` is gone.
class Keyring : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Keyring)

public:
    enum class Outcome
    {
        Done,
        NotFound,
        // No keyring runs, it refused, or it did not answer in time; the
        // text says why, in plain words.
        Unavailable
    };
    // The text is the password read (read, Done) or why the keyring cannot be
    // used (Unavailable); empty otherwise.
    using Reply = std::function<void(Outcome outcome, const QString &text)>;

    explicit Keyring(QObject *parent = nullptr);
    ~Keyring() override;

    virtual void read(const QString &key, QObject *context, Reply reply) = 0;
    virtual void write(const QString &key, const QString &password, QObject *context,
                       Reply reply) = 0;
    virtual void remove(const QString &key, QObject *context, Reply reply) = 0;
};

#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program away from a working directory in which
// one already runs: both would write the one Settings.ini, and one could read
// it half-written. The lock is taken first thing in main (app/Process), before the
// settings are read, and held until the process ends.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &fileName);

    // Another running copy holds the lock. A folder the lock cannot be made
    // in is not that: the settings there cannot be written by anyone.
    bool isHeldElsewhere() const { return heldElsewhere; }
    // Why the lock is not even tried: what stands in its place is no regular
    // file, or a link not to be followed. Empty when it was tried.
    QString problem() const { return refusal; }

private:
    Q_DISABLE_COPY_MOVE(InstanceLock)

    QLockFile lock;
    bool heldElsewhere = false;
    QString refusal;
};

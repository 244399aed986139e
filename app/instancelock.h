#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program away from a working directory in which
// one already runs: both would write the one Settings.ini, and one could read
// it half-written. The lock is taken during static initialisation, before the
// settings object reads the file, and held until the process ends.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &fileName);

    // Another running copy holds the lock. A folder the lock cannot be made
    // in is not that: the settings there cannot be written by anyone.
    bool isHeldElsewhere() const { return heldElsewhere; }

private:
    Q_DISABLE_COPY_MOVE(InstanceLock)

    QLockFile lock;
    bool heldElsewhere = false;
};

extern const InstanceLock instanceLock;

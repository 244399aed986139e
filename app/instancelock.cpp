#include "app/instancelock.h"

InstanceLock::InstanceLock(const QString &fileName) : lock(fileName)
{
    // No name: the program only prints its help or version and keeps no files.
    if (fileName.isEmpty())
        return;
    // A running copy's lock never goes stale by age, however long it runs;
    // one left behind by a copy that died is taken over.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        heldElsewhere = lock.error() == QLockFile::LockFailedError;
}

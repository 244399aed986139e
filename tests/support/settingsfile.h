#pragma once

// The suites that stand the program's settings on a file of their own.

#include <QByteArray>
#include <QFile>
#include <QTest>

#include "settings/settings.h"

// Replaces the settings file with `contents` and has the settings read it anew.
inline void useSettingsFile(const QByteArray &contents)
{
    Settings::instance().sync();
    QFile file(Settings::instance().fileName());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
    file.close();
    Settings::instance().sync();
}

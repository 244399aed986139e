#pragma once

#include <QString>

// The stored form of the account password: its RC4-enciphered Latin-1 bytes as
// decimal numbers separated by single blanks.
QString sealPassword(const QString &password);
QString unsealPassword(const QString &sealed);

#pragma once

#include <QString>

// The stored form of the account password: its RC4-enciphered Latin-1 bytes as
// decimal numbers separated by single blanks.

// A password holding a character beyond Latin-1 has no stored form: it gives the
// empty text, as does a key that cannot be had. `problem` (if given) then says why.
QString sealPassword(const QString &password, QString *problem = nullptr);
// A damaged number reads as the byte 0; `problem` (if given) reports it, and a key
// that cannot be had, so callers can tell a garbled password from a sound one.
QString unsealPassword(const QString &sealed, QString *problem = nullptr);

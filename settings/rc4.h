#pragma once

#include <QByteArray>

#include <array>

// The RC4 stream cipher. Each object starts its keystream at the beginning;
// applying it twice from fresh objects with the same key gives back the input.
class Rc4
{
public:
    // The key must hold 1 to 256 bytes; any other length leaves the cipher
    // unusable (isValid() false, apply() returns nothing).
    explicit Rc4(const QByteArray &key);

    bool isValid() const { return valid; }
    // Combines each byte with the next keystream byte.
    QByteArray apply(const QByteArray &data);

private:
    std::array<quint8, 256> state{};
    quint8 i = 0;
    quint8 j = 0;
    bool valid = false;
};

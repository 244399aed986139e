/*
 * Shuffles a 256-byte table with the key, then XORs data with bytes drawn from that table. The
 * table and both indexes live on between apply() calls, so a second call continues the keystream
 * instead of restarting it.
 */
#include "settings/rc4.h"

#include <utility>

Rc4::Rc4(const QByteArray &key)
{
    if (key.isEmpty() || key.size() > 256)
        return;
    for (int n = 0; n < 256; ++n)
        state[n] = static_cast<quint8>(n);
    quint8 k = 0;
    for (int n = 0; n < 256; ++n) {
        // A short key repeats through the modulo, and the cast wraps the sum at 256.
        k = static_cast<quint8>(k + state[n] + static_cast<quint8>(key.at(n % key.size())));
        std::swap(state[n], state[k]);
    }
    valid = true;
}

QByteArray Rc4::apply(const QByteArray &data)
{
    if (!valid)
        return QByteArray();
    QByteArray result(data.size(), Qt::Uninitialized);
    for (qsizetype n = 0; n < data.size(); ++n) {
        i = static_cast<quint8>(i + 1);
        j = static_cast<quint8>(j + state[i]);
        std::swap(state[i], state[j]);
        const quint8 keystream = state[static_cast<quint8>(state[i] + state[j])];
        result[n] = static_cast<char>(static_cast<quint8>(data.at(n)) ^ keystream);
    }
    return result;
}

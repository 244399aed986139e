#pragma once

#include <QString>
#include <QtGlobal>

class QNetworkReply;

// Limits every request to a calendar service or a calendar address is held
// to, beyond the silence timeout set on the request: a total deadline, and a
// cap on the body, checked on the announced length and while the body
// arrives. A reply past either is aborted; errorString() then says why. Once
// such a reply is deleted, the memory its body held goes back to the system.
class TransferLimits
{
public:
    // Login and session answers are a few lines of text.
    static constexpr qint64 smallReplyCap = 64 * 1024;
    // Event feeds and calendars.
    static constexpr qint64 calendarReplyCap = 64 * 1024 * 1024;

    // Total time a request may take: 120 s, or DATEWICK_TRANSFER_DEADLINE_MS
    // when that holds a positive number.
    static int deadline();

    // Watches `reply` until it finishes. Call it right after the request is sent.
    static void apply(QNetworkReply *reply, qint64 maxBytes);
    // Why the reply failed, in plain words: the limit it broke, or Qt's own
    // text. Empty when the reply succeeded.
    static QString errorString(const QNetworkReply *reply);
    // The reply was aborted by one of these limits.
    static bool exceeded(const QNetworkReply *reply);
};

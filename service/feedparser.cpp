#include "service/feedparser.h"

EventList FeedParser::parse(const QByteArray &body, QString &error)
{
    Q_UNUSED(body);
    error = QLatin1String("");
    return {};
}

/*
 * Times FeedParser::parse on a generated feed against a bare QXmlStreamReader pass over the same
 * bytes, and prints both times and their ratio. The feed is built once in memory, outside the
 * timed work, so neither figure includes generating or reading it. Two lambdas in main() hold the
 * work of one round each; elapsedMs() times them in turn and the smallest time of each is kept.
 * The event count and error text of the last parse are printed too, to show what the parser made
 * of the feed.
 */
#include <QByteArray>
#include <QElapsedTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "sources/classic/feedparser.h"

namespace {

constexpr int entryCount = 10000;
constexpr int rounds = 21;

// Entries shaped like the service's own: links, author, status elements, a reminder inside
// gd:when; every fourth one all-day, the others timed.
QByteArray generatedFeed()
{
    QByteArray body = "<?xml version='1.0' encoding='UTF-8'?>"
                      "<feed xmlns='http://www.w3.org/2005/Atom' "
                      "xmlns:gd='http://schemas.google.com/g/2005' "
                      "xmlns:gCal='http://schemas.google.com/gCal/2005'>"
                      "<title type='text'>Benchmark calendar</title>\n";
    for (int i = 0; i < entryCount; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Days run from 01 to 28 and start over: i = 27 gives "28", i = 28 gives "01" again. The
        // padding keeps the two digits the date format needs.
        const QByteArray day = QByteArray::number(1 + i % 28).rightJustified(2, '0');
        // Leaves gd:when open; the entry's last line adds the reminder and closes it. Entry 4 is
        // all-day on 2011-05-05, entry 5 runs from 10:00 to 11:30 on 2011-05-06. With 10,000
        // entries, 2,500 are all-day.
        const QByteArray when =
            i % 4 == 0
                ? "<gd:when startTime='2011-05-" + day + "' endTime='2011-05-" + day + "'>"
                : "<gd:when startTime='2011-05-" + day + "T10:00:00.000+02:00' endTime='2011-05-" +
                      day + "T11:30:00.000+02:00'>";
        body += "<entry><id>http://www.google.com/calendar/feeds/default/private/full/e" + n +
                "</id><published>2011-04-01T10:00:00.000Z</published>"
                "<updated>2011-04-02T10:00:00.000Z</updated>"
                "<category scheme='http://schemas.google.com/g/2005#kind' "
                "term='http://schemas.google.com/g/2005#event'/>"
                "<title type='text'>Event number " +
                n +
                " \xc3\xa9t\xc3\xa9</title>"
                "<content type='text'>Some description of the event</content>"
                "<link rel='alternate' type='text/html' "
                "href='http://www.google.com/calendar/event?eid=e" +
                n +
                "' title='alternate'/>"
                "<link rel='self' type='application/atom+xml' "
                "href='http://www.google.com/calendar/feeds/default/private/full/e" +
                n +
                "'/>"
                "<author><name>Fred Flintstone</name><email>fred@example.com</email></author>"
                "<gd:eventStatus value='http://schemas.google.com/g/2005#event.confirmed'/>"
                "<gd:visibility value='http://schemas.google.com/g/2005#event.default'/>"
                "<gCal:sequence value='0'/>" +
                when +
                "<gd:reminder minutes='10'/></gd:when><gd:where valueString='Home'/></entry>\n";
    }
    body += "</feed>\n";
    return body;
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main()
{
    const QByteArray body = generatedFeed();
    // Adds up the token types so that the bare pass has a result that is used; the exit code
    // depends on it.
    qsizetype sink = 0;

    // Setting up the reader is part of the round. atEnd() is also true after an XML error, so a
    // malformed feed would cut this pass short.
    const auto bareRound = [&] {
        QXmlStreamReader reader(body);
        while (!reader.atEnd())
            sink += reader.readNext();
    };
    qsizetype events = 0;
    QString error;
    // The list is destroyed before the lambda returns, so freeing the events is timed as well.
    const auto parserRound = [&] {
        const EventList list = FeedParser::parse(body, error);
        events = list.size();
    };

    // One unmeasured round each warms the caches; the rounds then alternate so both see the
    // same machine, and the best round of each counts as the least disturbed.
    bareRound();
    parserRound();
    std::vector<double> bareTimes, parserTimes;
    for (int i = 0; i < rounds; ++i) {
        bareTimes.push_back(elapsedMs(bareRound));
        parserTimes.push_back(elapsedMs(parserRound));
    }
    // Dereferencing the result needs at least one measured round, so `rounds` must stay above
    // zero.
    const double bare = *std::min_element(bareTimes.begin(), bareTimes.end());
    const double parser = *std::min_element(parserTimes.begin(), parserTimes.end());

    // The sizes are qsizetype, whose width depends on the platform; the casts make them match
    // %lld.
    std::printf("feed: %d entries, %lld bytes, %lld all-day events, error \"%s\"\n", entryCount,
                static_cast<long long>(body.size()), static_cast<long long>(events),
                qPrintable(error));
    std::printf("bare QXmlStreamReader pass: %8.2f ms (best of %d)\n", bare, rounds);
    std::printf("FeedParser::parse:          %8.2f ms (best of %d)\n", parser, rounds);
    // 30 ms against 20 ms prints 1.50: the parser took half as long again as the bare pass.
    std::printf("ratio parser / bare reader: %8.2f\n", parser / bare);
    return sink < 0 ? 1 : 0;
}

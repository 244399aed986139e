// Sets the values named on the command line ("position=5,7 remembered=true"),
// then prints every value as the settings store reads it, one "name=value" a
// line, and ends without running an event loop; "sync=1" saves at once.
// Then, if there is one, why the settings cannot be saved. With "--file" it
// prints instead what "Settings.ini" holds once the process objects are made,
// first thing in main, before any event loop could write it.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "app/process.h"
#include "settings/settings.h"

namespace {

// "5,7" becomes QPoint(5, 7). Text without exactly two parts gives (0,0), and a part that is no
// number counts as 0. The size option uses it too: "300,200" is width 300 and height 200.
QPoint toPoint(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    return parts.size() == 2 ? QPoint(parts.at(0).toInt(), parts.at(1).toInt()) : QPoint();
}

bool set(const QString &name, const QString &value)
{
    if (name == QLatin1String("position"))
        Settings::setCalendarPosition(toPoint(value));
    else if (name == QLatin1String("size"))
        Settings::setCalendarSize(QSize(toPoint(value).x(), toPoint(value).y()));
    else if (name == QLatin1String("username"))
        Settings::setUsername(value);
    else if (name == QLatin1String("password"))
        Settings::setPassword(value);
    else if (name == QLatin1String("remembered"))
        Settings::setRemembered(value == QLatin1String("true"));
    else if (name == QLatin1String("proxyType"))
        Settings::setProxyType(value.toInt());
    else if (name == QLatin1String("proxyAddress"))
        Settings::setProxyAddress(value);
    else if (name == QLatin1String("proxyPort"))
        Settings::setProxyPort(value.toUShort());
    else if (name == QLatin1String("kind"))
        Settings::setSourceKind(value);
    else if (name == QLatin1String("address"))
        Settings::setSourceAddress(value);
    else if (name == QLatin1String("sourceUsername"))
        Settings::setSourceUsername(value);
    else if (name == QLatin1String("sourcePassword"))
        Settings::setSourcePassword(value);
    else if (name == QLatin1String("sourceRemembered"))
        Settings::setSourceRemembered(value == QLatin1String("true"));
    else if (name == QLatin1String("timedEvents"))
        Settings::setTimedEvents(value == QLatin1String("true"));
    else if (name == QLatin1String("sync"))
        Settings::instance().sync();
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program would, started here without options: its own arguments
    // are the probe's.
    Process process({QString::fromLocal8Bit(argv[0])});
    if (argc == 2 && qstrcmp(argv[1], "--file") == 0) {
        QFile file(QStringLiteral("Settings.ini"));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        QTextStream(stdout) << file.readAll();
        return 0;
    }

    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));

    const QStringList arguments = application.arguments().mid(1);
    for (const QString &argument : arguments) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals < 0 || !set(argument.left(equals), argument.mid(equals + 1)))
            return 2;
    }

    const QPoint position = Settings::calendarPosition();
    const QSize size = Settings::calendarSize();
    QTextStream out(stdout);
    out << "position=" << position.x() << ',' << position.y() << '\n'
        << "size=" << size.width() << ',' << size.height() << '\n'
        << "username=" << Settings::username() << '\n'
        << "password=" << Settings::password() << '\n'
        << "remembered=" << (Settings::isRemembered() ? "true" : "false") << '\n'
        << "proxyType=" << Settings::proxyType() << '\n'
        << "proxyAddress=" << Settings::proxyAddress() << '\n'
        << "proxyPort=" << Settings::proxyPort() << '\n'
        << "kind=" << Settings::sourceKind() << '\n'
        << "address=" << Settings::sourceAddress() << '\n'
        << "sourceUsername=" << Settings::sourceUsername() << '\n'
        << "sourcePassword=" << Settings::sourcePassword() << '\n'
        << "sourceRemembered=" << (Settings::isSourceRemembered() ? "true" : "false") << '\n'
        << "timedEvents=" << (Settings::timedEvents() ? "true" : "false") << '\n';
    if (!Settings::writeProblem().isEmpty())
        out << "writeProblem=" << Settings::writeProblem() << '\n';
    return 0;
}

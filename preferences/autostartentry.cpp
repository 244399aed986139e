/*
 * Writes, reads and removes the desktop entry that starts the program at login. enable() builds
 * the text and hands it to restore(), which does the writing. isEnabled() reads the entry back
 * through startsIn() and compares the folder found with the one holding the current settings file,
 * so what enable() escapes must be undone by unescapedString().
 */
#include "preferences/autostartentry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "settings/commandline.h"
#include "settings/settings.h"
#include "settings/settingsfolder.h"

namespace {

// A value of type string in a desktop entry.
QString escapedString(const QString &text)
{
    // Works character by character, so a backslash added for one character is not escaped again.
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    // Blanks after the equals sign are dropped by readers, startsIn() included, so a leading space
    // has to be written as \s.
    if (out.startsWith(QLatin1Char(' ')))
        out.replace(0, 1, QLatin1String("\\s"));
    return out;
}

QString unescapedString(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone backslash at the end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        if (next == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else
            out += next;
    }
    return out;
}

// The program as one argument of Exec: quoted when it holds a character the
// launcher would otherwise split or expand at, and "%" doubled as field codes ask.
QString execArgument(const QString &program)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString argument = program;
    // Doubled whether or not quotes follow: /opt/50%/app becomes /opt/50%%/app.
    argument.replace(QLatin1Char('%'), QLatin1String("%%"));
    const bool quote = std::any_of(argument.cbegin(), argument.cend(),
                                   [](QChar c) { return reserved.contains(c); });
    // There are two layers: the quoting rules of Exec here, then those of a string value in
    // escapedString(). The path /opt/my $app first becomes "/opt/my \$app" in quotes, and is
    // written with that backslash doubled.
    if (quote) {
        QString quoted;
        for (const QChar c : std::as_const(argument)) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        argument = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return escapedString(argument);
}

} // namespace

QString AutostartEntry::filePath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QStringLiteral("/autostart/" DATEWICK_APPLICATION_ID ".desktop");
}

QString AutostartEntry::workingDirectory()
{
    return QFileInfo(Settings::instance().fileName()).absolutePath();
}

QString AutostartEntry::startsIn()
{
    QFile file(filePath());
    // No readable entry gives an empty folder, which isEnabled() takes as off.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inMainGroup = false;
    QString path;
    bool configFolder = false;
    while (!file.atEnd()) {
        // Trimming takes off the line end; a leading space of the value survives because it is
        // still escaped.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Other groups, such as those for actions, may have an Exec of their own, so keys count
        // only inside the main group.
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QLatin1String("Path=")))
            path = unescapedString(line.mid(5));
        else if (inMainGroup && line.startsWith(QLatin1String("Exec=")))
            configFolder =
                unescapedString(line.mid(5))
                    .split(QLatin1Char(' '), Qt::SkipEmptyParts)
                    .contains(QLatin1String("--") + QLatin1String(CommandLine::configFolderOption));
    }
    // The option wins over the folder the program is started in.
    return configFolder ? SettingsFolder::configFolder() : path;
}

bool AutostartEntry::isEnabled()
{
    const QString folder = startsIn();
    // An empty path must be caught first: QDir would read it as the current directory, which may
    // well be the settings folder.
    return !folder.isEmpty() && QDir(folder) == QDir(workingDirectory());
}

bool AutostartEntry::enable(QString *error)
{
    // Settings in the configuration folder are found by the option, as the
    // menu entry finds them; any other folder is the one the entry starts in.
    const QString program = execArgument(QCoreApplication::applicationFilePath());
    const bool configFolder = QDir(workingDirectory()) == QDir(SettingsFolder::configFolder());
    // Both values go into one arg() call, so a percent sign followed by a digit in the program's
    // path is not taken for a place marker.
    const QString start =
        configFolder
            ? QStringLiteral("Exec=%1 --%2\n")
                  .arg(program, QLatin1String(CommandLine::configFolderOption))
            : QStringLiteral("Exec=%1\nPath=%2\n").arg(program, escapedString(workingDirectory()));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Datewick\n"
                                        "Comment=A small month calendar on the desktop\n"
                                        "%1"
                                        "Icon=" DATEWICK_APPLICATION_ID "\n"
                                        "Terminal=false\n"
                                        "StartupNotify=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(start);

    return restore(text.toUtf8(), error);
}

bool AutostartEntry::restore(const QByteArray &contents, QString *error)
{
    // `error` is written without a check on failure, so callers must pass a string.
    const QString path = filePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QCoreApplication::translate("AutostartEntry", "The folder %1 cannot be created.")
                     .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Written whole or not at all: a half-written entry would start nothing.
    QSaveFile file(path);
    // The text goes to a temporary file that commit() renames over the entry; when a step fails,
    // an existing entry stays untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) < 0 || !file.commit()) {
        *error = QCoreApplication::translate("AutostartEntry", "%1 cannot be written: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

bool AutostartEntry::disable(QString *error)
{
    QFile file(filePath());
    // No entry is already the state asked for, so it counts as success.
    if (!file.exists() || file.remove())
        return true;
    *error = QCoreApplication::translate("AutostartEntry", "%1 cannot be removed: %2")
                 .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
    return false;
}

#include "settings/commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// What QGuiApplication and QApplication read from the command line
// themselves: with a value, then without.
const char *const qtOptionsWithValue[] = {"platform",
                                          "platformpluginpath",
                                          "platformtheme",
                                          "plugin",
                                          "qwindowgeometry",
                                          "geometry",
                                          "qwindowicon",
                                          "icon",
                                          "qwindowtitle",
                                          "title",
                                          "session",
                                          "display",
                                          "name",
                                          "visual",
                                          "style",
                                          "stylesheet",
                                          "fontengine",
                                          "dialogs",
                                          "qmljsdebugger",
                                          "qdevicepixelratio"};
const char *const qtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Qt's options are single-dash words ("-platform offscreen").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        tr("A small month calendar on the desktop. It keeps its settings in Settings.ini in "
           "the folder it is started in, or with --config-folder in %1.")
            .arg(QStringLiteral("$XDG_CONFIG_HOME/datewick")));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption config(
        QString::fromLatin1(configFolderOption),
        tr("Keep Settings.ini, its lock and the password key in the configuration folder "
           "(~/.config/datewick unless XDG_CONFIG_HOME says otherwise) instead of the working "
           "folder. The menu entry and the autostart entry start Datewick so."));
    parser.addOption(config);
    for (const char *name : qtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : qtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    const QString program = arguments.isEmpty() ? QStringLiteral("datewick")
                                                : QFileInfo(arguments.constFirst()).fileName();
    const QString hint = tr("Try '%1 --help' for the options.").arg(program);
    if (!parser.parse(arguments.isEmpty() ? QStringList{program} : arguments)) {
        chosen = Action::Fail;
        text = program + QStringLiteral(": ") + parser.errorText() + QLatin1Char('\n') + hint +
               QLatin1Char('\n');
    } else if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        chosen = Action::ShowHelp;
        // The parser names the program only once an application exists.
        text = parser.helpText();
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        text.replace(0, end, tr("Usage: %1 [options]").arg(program));
    } else if (parser.isSet(version)) {
        chosen = Action::ShowVersion;
        text = QStringLiteral("Datewick 1.0.7\n");
    } else if (!parser.positionalArguments().isEmpty()) {
        chosen = Action::Fail;
        text = program + QStringLiteral(": ") +
               tr("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()) +
               QLatin1Char('\n') + hint + QLatin1Char('\n');
    } else {
        configFolder = parser.isSet(config);
    }
}

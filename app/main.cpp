#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

#include "app/displayplatform.h"
#include "app/eventpresenter.h"
#include "app/process.h"
#include "app/terminationhandler.h"
#include "app/translations.h"
#include "dialogs/settingswarning.h"
#include "window/calendar.h"

int main(int argc, char *argv[])
{
    // First of all, so that help and version need no display and leave no
    // file behind; then the settings folder, its lock and the settings.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Process process(arguments);
    const CommandLine &commandLine = process.commandLine();
    const SettingsFolder &settingsFolder = process.settingsFolder();
    const InstanceLock &instanceLock = process.instanceLock();
    if (commandLine.action() != CommandLine::Action::Run) {
        QTextStream(commandLine.action() == CommandLine::Action::Fail ? stderr : stdout)
            << commandLine.output();
        return commandLine.exitCode();
    }
    if (!settingsFolder.problem().isEmpty())
        QTextStream(stderr) << "datewick: " << settingsFolder.problem() << '\n';

    DisplayPlatform::apply();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(DATEWICK_ORGANIZATION_DOMAIN));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.7"));
    Translations::install(&application);
    if (const QByteArray word = DisplayPlatform::unsupportedWord(QGuiApplication::platformName());
        !word.isEmpty())
        QTextStream(stderr) << "datewick: " << word << '\n';

    // Before anything is built: a logout during a slow start-up (the login
    // waits for the service) must still end the program cleanly.
    const TerminationHandler termination;

    if (instanceLock.isHeldElsewhere() || !instanceLock.problem().isEmpty()) {
        const QString folder = QDir::toNativeSeparators(settingsFolder.path());
        const QString text =
            instanceLock.isHeldElsewhere()
                ? QCoreApplication::translate("main",
                                              "Datewick is already running in the folder %1.")
                      .arg(folder)
                : QCoreApplication::translate("main", "Datewick cannot lock the folder %1: %2.")
                      .arg(folder, instanceLock.problem());
        QTextStream(stderr) << "datewick: " << text << '\n';
        QMessageBox::warning(nullptr, QStringLiteral("Datewick"), text);
        return 1;
    }

    // The window owns what presents the calendars' events in it.
    Calendar calendar(new EventPresenter);
    if (termination.isRequested())
        return 0;
    calendar.show();
    SettingsWarning::showOnce(&calendar);
    // Only once the window's first frame is painted: loading the sources module
    // and starting the calendars must follow the window, not hold it up.
    calendar.startSourceAfterFirstFrame();
    return application.exec();
}

#include <QApplication>

#include "app/displayplatform.h"
#include "app/terminationhandler.h"
#include "calendar/calendar.h"

int main(int argc, char *argv[])
{
    DisplayPlatform::apply();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(DATEWICK_ORGANIZATION_DOMAIN));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.7"));

    Calendar calendar;
    calendar.show();
    // Installed once the window is up, so that a termination request always
    // finds a window to close.
    const TerminationHandler termination;
    // Only now: a start-up login waits for its answers in the event loop, and
    // showing this window already runs it (the window is a splash screen), so
    // started earlier it would run before the handler above existed.
    calendar.startSource();
    return application.exec();
}

#include <QApplication>

#include "app/displayplatform.h"
#include "app/terminationhandler.h"
#include "app/translations.h"
#include "calendar/calendar.h"

int main(int argc, char *argv[])
{
    DisplayPlatform::apply();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(DATEWICK_ORGANIZATION_DOMAIN));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.7"));
    Translations::install(&application);

    Calendar calendar;
    calendar.show();
    // Installed once the window is up, so that a termination request always
    // finds a window to close.
    const TerminationHandler termination;
    return application.exec();
}

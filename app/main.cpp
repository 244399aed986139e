#include <QApplication>

#include "app/displayplatform.h"
#include "gadget/gadget.h"

int main(int argc, char *argv[])
{
    DisplayPlatform::apply();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Datewick"));
    QCoreApplication::setOrganizationName(QStringLiteral("Home"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(DATEWICK_ORGANIZATION_DOMAIN));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.7"));

    Gadget gadget;
    gadget.show();
    return application.exec();
}

#include "CTallisApp.h"
#include "StartupEnvironment.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(StartupEnvironment::kProductTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(StartupEnvironment::kProductVersion));
    CTallisApp app;
    return app.run(QApplication::arguments());
}

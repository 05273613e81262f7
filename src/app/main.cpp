#include "CTallisApp.h"
#include "StartupEnvironment.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The map pages' web engine shares the GUI's drawing contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(StartupEnvironment::kProductTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(StartupEnvironment::kProductVersion));
    CTallisApp app;
    return app.run(QApplication::arguments());
}

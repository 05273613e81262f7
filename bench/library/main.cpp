// bench-library: figures of a whole card. Usage: bench-library [--samples DIR]
#include "PlaceFigures.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int samples = int(args.indexOf(QStringLiteral("--samples")));
    const PlaceFigures places =
        PlaceFigures::measure(samples > 0 && samples + 1 < args.size() ? args[samples + 1] : QString());
    std::printf("RESULT %s\n", qPrintable(places.resultKeys()));
    return places.ok ? 0 : 1;
}

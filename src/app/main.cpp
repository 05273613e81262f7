#include "CTallisApp.h"
#include "StartupEnvironment.h"
#include "ViewerCommandLine.h"

#include <QApplication>

#include <cstdio>

namespace {
// Help and version are output (stdout, status 0); a bad command line is an error (stderr, 2).
int answer(const ViewerCommandLine &commandLine, ViewerCommandLine::Outcome outcome)
{
    if (outcome == ViewerCommandLine::Outcome::Error) {
        std::fprintf(stderr, "norvane-viewer: %s\nTry 'norvane-viewer --help'.\n",
                     commandLine.errorText().toLocal8Bit().constData());
        return 2;
    }
    const QString text =
        outcome == ViewerCommandLine::Outcome::Help ? commandLine.helpText() : commandLine.versionText();
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}
}  // namespace

int main(int argc, char **argv)
{
    // --help and --version answer before the window system is opened, so they work without a
    // display. Anything else waits until QApplication has taken out its own options (-platform ...).
    {
        QStringList raw;
        for (int i = 0; i < argc; ++i)
            raw << QString::fromLocal8Bit(argv[i]);
        ViewerCommandLine early;
        const ViewerCommandLine::Outcome outcome = early.parse(raw);
        if (outcome == ViewerCommandLine::Outcome::Help || outcome == ViewerCommandLine::Outcome::Version)
            return answer(early, outcome);
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(StartupEnvironment::kProductTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(StartupEnvironment::kProductVersion));
    // The desktop entry's name: lets a desktop match the window to the entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.norvane.Viewer"));
    ViewerCommandLine commandLine;
    const ViewerCommandLine::Outcome outcome = commandLine.parse(QApplication::arguments());
    if (outcome != ViewerCommandLine::Outcome::Run)
        return answer(commandLine, outcome);
    CTallisApp app;
    return app.run(commandLine);
}

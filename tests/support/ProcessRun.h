#pragma once
// Runs a program to its end, for the tests of the command-line tools.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ProcessRun {
    int exitCode = -1;  // -1 when the program crashed or did not finish in time
    QByteArray out;
    QByteArray err;

    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

// `workingDirectory`: where the program starts (empty: the test's own).
inline ProcessRun runProcess(const QString &program, const QStringList &args, int timeoutMs = 60000,
                             const QString &workingDirectory = QString())
{
    QProcess p;
    p.setWorkingDirectory(workingDirectory);
    p.start(program, args);
    ProcessRun r;
    if (!p.waitForFinished(timeoutMs))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

#ifdef NORVANE_CLI_PATH
// This build's norvane-cli (tests declared with NEEDS_CLI).
inline ProcessRun runCli(const QStringList &args, const QString &workingDirectory = QString())
{
    return runProcess(QStringLiteral(NORVANE_CLI_PATH), args, 60000, workingDirectory);
}
#endif

}  // namespace testsupport

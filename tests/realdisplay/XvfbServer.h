#pragma once
// A private X server for a test: Xvfb on a display number it picks itself, optionally with a
// window manager, stopped when the object goes.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

namespace testsupport {

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // Starts Xvfb with one screen of `size` and 24-bit colour; the display name, or an empty
    // string when Xvfb is missing or did not start.
    QString start(const QString &size = QStringLiteral("1600x1000x24"))
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return {};
        // -displayfd: the server takes the first free display and writes its number to stdout.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), size, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(10000))
            return {};
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        number = number.trimmed();
        if (number.isEmpty())
            return {};
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
        return m_display;
    }

    // Starts a window manager on the display (openbox); false when none is installed.
    bool startWindowManager()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty() || m_display.isEmpty())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_wm.setProcessEnvironment(env);
        m_wm.start(openbox, {QStringLiteral("--sm-disable")});
        if (!m_wm.waitForStarted(10000))
            return false;
        QThread::msleep(800);  // it takes the screen over before the first window maps
        return m_wm.state() == QProcess::Running;
    }

    void stop()
    {
        for (QProcess *p : {&m_wm, &m_server}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

private:
    QProcess m_server;
    QProcess m_wm;
    QString m_display;
};

}  // namespace testsupport

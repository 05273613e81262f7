#pragma once
// A private X server for a test: Xvfb on a display number it picks itself, optionally with a
// window manager, stopped when the object goes.

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryFile>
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
        // -displayfd: the server takes the first free display and writes its number to that
        // descriptor, here its standard output redirected to a file: the server runs before
        // any event loop could empty a pipe, and a full pipe would stall it.
        m_numberFile.setFileTemplate(QDir::tempPath() + QStringLiteral("/norvane-xvfb-XXXXXX"));
        if (!m_numberFile.open())
            return {};
        m_server.setStandardOutputFile(m_numberFile.fileName());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), size, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(10000))
            return {};
        QByteArray number;
        for (int i = 0; i < 200 && !number.contains('\n') && m_server.state() == QProcess::Running; ++i) {
            QThread::msleep(50);
            m_numberFile.seek(0);
            number = m_numberFile.readAll();
        }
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
        m_wm.setStandardOutputFile(QProcess::nullDevice());
        m_wm.setStandardErrorFile(QProcess::nullDevice());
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
    QTemporaryFile m_numberFile;
    QProcess m_server;
    QProcess m_wm;
    QString m_display;
};

}  // namespace testsupport

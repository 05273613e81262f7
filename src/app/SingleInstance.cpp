#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {
// One message per connection: the folder as percent-encoded UTF-8, then a line end. Anything longer than a
// path can be is not a message of ours.
constexpr qint64 kMaxMessage = 64 * 1024;
}  // namespace

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent) : QObject(parent), m_socketPath(socketPath)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPathBeside(const QString &lockFilePath)
{
    QString path = lockFilePath;
    if (path.endsWith(QLatin1String(".lock")))
        path.chop(5);
    return path + QLatin1String(".socket");
}

bool SingleInstance::listen()
{
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_socketPath);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->bytesAvailable() > kMaxMessage) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine())
                    return;
                const QString folder = QString::fromUtf8(QByteArray::fromPercentEncoding(socket->readLine().trimmed()));
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
                emit activationRequested(folder);
            });
        }
    });
    return m_server->listen(m_socketPath);
}

bool SingleInstance::handOver(const QString &folder, int timeoutMs) const
{
    // The running viewer may hold the lock a moment before it listens: try again until then.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            socket.write(folder.toUtf8().toPercentEncoding() + '\n');
            // The answer says the message was read; a viewer busy in a modal box may answer late.
            return socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())))
                   && (socket.bytesAvailable() > 0
                       || socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))));
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

// A tile server on 127.0.0.1 for the map tests: every GET answers a 256x256 PNG of one colour
// and the request is counted, with the user agent it carried.
class TileServer : public QObject {
public:
    static inline const QColor kTileColour{40, 160, 90};

    TileServer()
    {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(kTileColour);
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }
    // The first start picks a free port; later starts (after stop()) take the same one.
    bool start()
    {
        if (!m_server.listen(QHostAddress::LocalHost, m_port))
            return false;
        m_port = m_server.serverPort();
        return true;
    }
    void stop() { m_server.close(); }
    quint16 port() const { return m_server.serverPort(); }
    QString tileTemplate() const { return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(m_port); }
    int requests() const { return m_requests; }
    const QByteArray &lastUserAgent() const { return m_userAgent; }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        if (!request.startsWith("GET "))
            return;
        ++m_requests;
        for (const QByteArray &line : request.split('\n'))
            if (line.toLower().startsWith("user-agent:"))
                m_userAgent = line.mid(11).trimmed();
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: max-age=86400\r\n"
                      "Connection: close\r\nContent-Length: "
                      + QByteArray::number(m_png.size()) + "\r\n\r\n" + m_png);
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QByteArray m_png;
    QByteArray m_userAgent;
    quint16 m_port = 0;
    int m_requests = 0;
};

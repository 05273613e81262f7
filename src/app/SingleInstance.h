#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// The hand-over between a second start and the running viewer: the running one listens on a
// local socket beside its lock; a second start sends it the folder it was given (or nothing)
// and ends. UI thread only.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `socketPath` is a full path (a Unix socket name).
    explicit SingleInstance(const QString &socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The running viewer: starts listening, replacing a socket left by a crashed run (the
    // caller holds the lock, so no other viewer owns it). False when it cannot listen.
    bool listen();
    // A second start: sends `folder` (empty: only come to the front) to the running viewer,
    // waiting up to `timeoutMs` for it to be listening. False when nobody took the message.
    bool handOver(const QString &folder, int timeoutMs = 3000) const;

    static QString socketPathBeside(const QString &lockFilePath);

signals:
    // The running viewer is asked to come to the front and, when `folder` is not empty, to
    // open it.
    void activationRequested(const QString &folder);

private:
    void readMessage();

    QString m_socketPath;
    QLocalServer *m_server = nullptr;  // child
};

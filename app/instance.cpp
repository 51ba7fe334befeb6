#include "instance.h"

#include <QLocalSocket>

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kDone = QByteArrayLiteral("raised\n");
} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent)
{
    QLocalSocket probe;
    probe.connectToServer(key);
    if (probe.waitForConnected(1000)) {
        probe.write(kRaise);
        probe.waitForBytesWritten(1000);
        // The running program confirms; one that hangs still holds the data, so this start
        // ends either way.
        probe.waitForReadyRead(3000);
        m_handedOver = true;
        return;
    }
    // No program answers: a socket file left by one that crashed is taken over.
    QLocalServer::removeServer(key);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(key);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

void SingleInstance::answer()
{
    while (QLocalSocket *c = m_server.nextPendingConnection()) {
        connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
        connect(c, &QLocalSocket::readyRead, this, [this, c] {
            if (!c->canReadLine())
                return;
            if (c->readLine() == kRaise && m_raise)
                m_raise();
            c->write(kDone);
            c->flush();
            c->disconnectFromServer();
        });
    }
}

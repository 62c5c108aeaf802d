/*
 * Accepts a client, collects its request head, and once a CONNECT is complete joins the client to
 * a second socket that leads to the fixed target. What is known of a connection lives in dynamic
 * properties of its client socket: first the partial head, then the tunnel. onClientData() reads
 * these to tell whether bytes are still HTTP or already tunnel payload.
 */
#include "devserver/discovery/tunnelproxystandin.h"

#include <QPointer>
#include <QTcpSocket>

namespace cvd::devserver {

namespace {

constexpr const char* HeadProperty = "cvdProxyHead";
constexpr const char* TunnelProperty = "cvdProxyTunnel";

} // namespace

TunnelProxyStandIn::TunnelProxyStandIn(const QHostAddress& targetAddress, quint16 targetPort, QObject* parent)
    : QTcpServer(parent)
    , m_targetAddress(targetAddress)
    , m_targetPort(targetPort)
{}

bool TunnelProxyStandIn::start()
{
    // Port 0 lets the system pick a free port, which serverPort() then tells.
    return listen(QHostAddress::LocalHost, 0);
}

void TunnelProxyStandIn::incomingConnection(qintptr descriptor)
{
    auto* client = new QTcpSocket(this);
    if (!client->setSocketDescriptor(descriptor)) {
        delete client;
        return;
    }
    connect(client, &QTcpSocket::readyRead, this, [this, client] { onClientData(client); });
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
}

void TunnelProxyStandIn::onClientData(QTcpSocket* client)
{
    // Once a tunnel is set, bytes pass through unread.
    if (auto* tunnel = client->property(TunnelProperty).value<QTcpSocket*>()) {
        tunnel->write(client->readAll());
        return;
    }
    QByteArray head = client->property(HeadProperty).toByteArray() + client->readAll();
    const qsizetype end = head.indexOf("\r\n\r\n");
    // A head may arrive in several reads; the part so far is kept until the blank line comes.
    if (end < 0) {
        client->setProperty(HeadProperty, head);
        return;
    }
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.value(0) != "CONNECT") {
        client->write("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
        client->disconnectFromHost();
        return;
    }
    // Recorded before the tunnel connects, so the list shows requests, not working tunnels.
    m_connects.append(requestLine.value(1));
    const QByteArray early = head.mid(end + 4);
    auto* tunnel = new QTcpSocket(client);
    client->setProperty(TunnelProperty, QVariant::fromValue(tunnel));
    // Turns null when the client is destroyed, so the tunnel's disconnected handler cannot reach a
    // deleted socket.
    const QPointer<QTcpSocket> guard(client);
    connect(tunnel, &QTcpSocket::connected, client, [client, tunnel, early] {
        client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        if (!early.isEmpty()) {
            tunnel->write(early);
        }
    });
    connect(tunnel, &QTcpSocket::readyRead, client, [client, tunnel] { client->write(tunnel->readAll()); });
    connect(tunnel, &QTcpSocket::disconnected, client, [guard] {
        if (guard) {
            guard->disconnectFromHost();
        }
    });
    connect(client, &QTcpSocket::disconnected, tunnel, &QTcpSocket::disconnectFromHost);
    tunnel->connectToHost(m_targetAddress, m_targetPort);
}

} // namespace cvd::devserver

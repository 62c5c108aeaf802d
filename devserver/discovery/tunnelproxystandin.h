#pragma once

#include <QByteArrayList>
#include <QHostAddress>
#include <QTcpServer>

class QTcpSocket;

namespace cvd::devserver {

// An HTTP proxy on a loopback address that answers every CONNECT, whatever host it names, with a
// tunnel to one stand-in: a client that loads through it reaches the stand-in under any address.
// The hosts asked for are recorded.
class TunnelProxyStandIn : public QTcpServer
{
    Q_OBJECT

public:
    TunnelProxyStandIn(const QHostAddress& targetAddress, quint16 targetPort, QObject* parent = nullptr);

    bool start();
    // "host:port" of each CONNECT, in order.
    const QByteArrayList& connects() const { return m_connects; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void onClientData(QTcpSocket* client);

    QHostAddress m_targetAddress;
    quint16 m_targetPort;
    QByteArrayList m_connects;
};

} // namespace cvd::devserver

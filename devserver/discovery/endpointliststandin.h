#pragma once

#include "core/serveraddress.h"
#include "devserver/discovery/httpsstandin.h"

#include <QObject>

namespace cvd::devserver {

// The back end's endpoint list on a loopback address: "/endpoints/<layer>" answers with the
// gzip-compressed network configuration of the endpoints set, over HTTPS with the given identity
// (whose certificate names the API host, as the back end's does, rather than the address).
class EndpointListStandIn : public QObject
{
    Q_OBJECT

public:
    EndpointListStandIn(const QHostAddress& address, TlsIdentity identity, QObject* parent = nullptr);

    bool start(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    const HttpsStandIn& server() const { return m_server; }

    // One data centre with the endpoints in order, each of its own kind.
    void setEndpoints(const QList<config::ServerAddress>& endpoints)
    {
        m_body = configurationBody(endpoints);
    }
    // Any other answer: a raw body, an error status or none at all.
    void setBody(const QByteArray& body) { m_body = body; }
    void setStatus(int status) { m_status = status; }
    void setHold(bool hold) { m_hold = hold; }
    // Every answer's body over and over without a length, up to this many bytes (0: once).
    void setEndless(qint64 upTo)
    {
        m_server.setDeliveryHandler([upTo](const HttpRequest&) {
            HttpDelivery delivery;
            delivery.repeatUpTo = upTo;
            return delivery;
        });
    }

    static QByteArray configurationBody(const QList<config::ServerAddress>& endpoints);
    static QByteArray gzip(const QByteArray& data);

private:
    QHostAddress m_address;
    HttpsStandIn m_server;
    QByteArray m_body;
    int m_status = 200;
    bool m_hold = false;
};

} // namespace cvd::devserver

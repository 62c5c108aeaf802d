#pragma once

#include "devserver/discovery/tlsidentity.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>

#include <functional>

class QSslSocket;

namespace cvd::devserver {

struct HttpRequest
{
    QByteArray method;
    // Path and query as sent.
    QByteArray target;
    // Names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

struct HttpResponse
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    // Keep the connection open and never answer.
    bool hold = false;
};

// How a response goes out beyond its status and body.
struct HttpDelivery
{
    // The target of a redirect, sent as the Location header.
    QByteArray location;
    // The body in this many pieces, one every pieceIntervalMs after the head.
    int pieces = 1;
    int pieceIntervalMs = 0;
    // The body sent over and over without a length, as fast as the peer reads it, until this many
    // bytes went out; the connection is then held open. 0: the body goes once.
    qint64 repeatUpTo = 0;
};

// A small HTTPS/1.1 server on a loopback address: one request per connection, answered by a
// handler the test sets, every request recorded.
class HttpsStandIn : public QTcpServer
{
    Q_OBJECT

public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using DeliveryHandler = std::function<HttpDelivery(const HttpRequest&)>;

    explicit HttpsStandIn(TlsIdentity identity, QObject* parent = nullptr);

    // An ephemeral port unless one is given.
    bool start(const QHostAddress& address, quint16 port = 0);
    // "https://<address>:<port>".
    QString baseUrl() const;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Consulted after the handler; without one every body goes whole.
    void setDeliveryHandler(DeliveryHandler handler) { m_delivery = std::move(handler); }
    const QList<HttpRequest>& requests() const { return m_requests; }
    // The bytes each repeated body put out so far, in the order of their requests.
    const QList<qint64>& repeatedBytesSent() const { return m_repeated; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void onReadyRead(QSslSocket* socket);
    void repeat(QSslSocket* socket, const QByteArray& body, qint64 upTo);

    TlsIdentity m_identity;
    Handler m_handler;
    DeliveryHandler m_delivery;
    QList<HttpRequest> m_requests;
    QList<qint64> m_repeated;
};

} // namespace cvd::devserver

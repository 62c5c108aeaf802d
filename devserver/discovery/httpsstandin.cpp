/*
 * Accepts TLS connections, collects bytes until one HTTP request is complete, and answers it as
 * the handlers say. incomingConnection() sets up each socket, and onReadyRead() gathers and parses
 * the request, records it, asks the response handler and then the delivery handler, and writes the
 * answer. The body goes out whole, in timed pieces, or repeated by repeat(). Everything runs on
 * signals, so no call waits for a peer.
 */
#include "devserver/discovery/httpsstandin.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace cvd::devserver {

namespace {

// Bytes of an unfinished request are kept on the socket under this property, so they are per
// connection and vanish with it.
constexpr const char* BufferProperty = "cvdRequestBuffer";

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// A complete request at the start of the buffer, or nothing yet.
std::optional<HttpRequest> parseRequest(const QByteArray& buffer)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    HttpRequest request;
    // value() gives an empty array for a missing field, so a malformed request line still yields a
    // request, which the handler can refuse.
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0) {
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                   lines.at(i).mid(colon + 1).trimmed());
        }
    }
    // A missing or non-numeric length counts as 0, and the request then ends at the blank line.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's size: with the header end at 100 and a length of 20, the buffer
    // must hold 124 bytes.
    if (buffer.size() < headerEnd + 4 + length) {
        return std::nullopt;
    }
    request.body = buffer.mid(headerEnd + 4, length);
    return request;
}

} // namespace

HttpsStandIn::HttpsStandIn(TlsIdentity identity, QObject* parent)
    : QTcpServer(parent)
    , m_identity(std::move(identity))
{}

bool HttpsStandIn::start(const QHostAddress& address, quint16 port)
{
    // Without an identity there is no certificate to present, so the server does not listen at
    // all.
    return !m_identity.isNull() && listen(address, port);
}

QString HttpsStandIn::baseUrl() const
{
    return QStringLiteral("https://%1:%2").arg(serverAddress().toString()).arg(serverPort());
}

void HttpsStandIn::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_identity.certificate());
    configuration.setPrivateKey(m_identity.privateKey());
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    // Has to precede startServerEncryption(), as the handshake uses the certificate and key set
    // here.
    socket->setSslConfiguration(configuration);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    // An error and a disconnect can both come for one socket; deleteLater() still deletes it just
    // once.
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::errorOccurred, socket, [socket] { socket->deleteLater(); });
    socket->startServerEncryption();
}

void HttpsStandIn::onReadyRead(QSslSocket* socket)
{
    QByteArray buffer = socket->property(BufferProperty).toByteArray() + socket->readAll();
    const std::optional<HttpRequest> request = parseRequest(buffer);
    if (!request) {
        socket->setProperty(BufferProperty, buffer);
        return;
    }
    // Bytes beyond the parsed request are dropped with the buffer.
    socket->setProperty(BufferProperty, QByteArray());
    m_requests.append(*request);
    const HttpResponse response = m_handler ? m_handler(*request) : HttpResponse{404, {}, {}, false};
    if (response.hold) {
        // The request is already recorded, so a test can see that it arrived although nothing is
        // sent back.
        return;
    }
    const HttpDelivery delivery = m_delivery ? m_delivery(*request) : HttpDelivery();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\nConnection: close\r\n";
    // A repeated body is announced without a length, so the client cannot tell beforehand how much
    // will come.
    if (delivery.repeatUpTo == 0) {
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    if (!response.contentType.isEmpty()) {
        head += "Content-Type: " + response.contentType + "\r\n";
    }
    if (!delivery.location.isEmpty()) {
        head += "Location: " + delivery.location + "\r\n";
    }
    // An empty body must not get to repeat(): its count would never grow and the loop there would
    // not end.
    if (delivery.repeatUpTo > 0 && !response.body.isEmpty()) {
        socket->write(head + "\r\n");
        repeat(socket, response.body, delivery.repeatUpTo);
        return;
    }
    if (delivery.pieces <= 1) {
        socket->write(head + "\r\n" + response.body);
        // The socket closes only after the queued bytes have been written.
        socket->disconnectFromHost();
        return;
    }
    socket->write(head + "\r\n");
    // Rounded up, so 10 bytes in 4 pieces go as 3, 3, 3 and 1. Short bodies may need fewer pieces:
    // 5 bytes in 4 go as 2, 2 and 1.
    const qsizetype pieceSize = (response.body.size() + delivery.pieces - 1) / delivery.pieces;
    // As a child of the socket, the timer ends with it when the peer leaves early.
    auto* timer = new QTimer(socket);
    timer->setInterval(delivery.pieceIntervalMs);
    connect(timer, &QTimer::timeout, socket,
            [socket, timer, body = response.body, pieceSize, sent = qsizetype(0)]() mutable {
                socket->write(body.mid(sent, pieceSize));
                sent += pieceSize;
                if (sent >= body.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                }
            });
    timer->start();
}

void HttpsStandIn::repeat(QSslSocket* socket, const QByteArray& body, qint64 upTo)
{
    // Only a little is queued at a time, so what went out is what the peer's socket took.
    constexpr qint64 Queued = 64 * 1024;
    // The lambda keeps an index, not a reference, because later appends may move the list's
    // elements.
    const qsizetype index = m_repeated.size();
    m_repeated.append(0);
    const auto more = [this, socket, body, upTo, index] {
        while (socket->bytesToWrite() + socket->encryptedBytesToWrite() < Queued &&
               m_repeated.at(index) < upTo) {
            // The last piece is cut to meet the limit exactly: a body of 10 with a limit of 25
            // goes as 10, 10 and 5.
            const QByteArray piece =
                body.left(qsizetype(qMin<qint64>(body.size(), upTo - m_repeated.at(index))));
            socket->write(piece);
            m_repeated[index] += piece.size();
        }
    };
    // Each time encrypted bytes leave, the queue is topped up. The direct call below starts the
    // cycle, and nothing here closes the connection at the limit.
    connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
    more();
}

} // namespace cvd::devserver

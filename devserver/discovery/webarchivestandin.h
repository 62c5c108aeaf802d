#pragma once

#include "devserver/discovery/httpsstandin.h"

#include <QHash>
#include <QObject>

#include <optional>

namespace cvd::devserver {

// A web archive on a loopback address: a capture index ("/cdx/search/cdx?url=..."), archived
// copies ("/web/<timestamp>if_/<url>") and a snapshot service (POST of {"url": ...} to "/").
class WebArchiveStandIn : public QObject
{
    Q_OBJECT

public:
    struct Capture
    {
        QByteArray timestamp;
        QByteArray body;
    };

    // How the index says that it has no capture of a URL.
    enum class EmptyIndex
    {
        EmptyArray,
        HeaderOnly,
    };

    explicit WebArchiveStandIn(TlsIdentity identity, QObject* parent = nullptr);

    bool start(const QHostAddress& address, quint16 port = 0);
    QString baseUrl() const { return m_server.baseUrl(); }
    const HttpsStandIn& server() const { return m_server; }

    void addCapture(const QString& url, const Capture& capture) { m_captures.insert(url, capture); }
    void setEmptyIndex(EmptyIndex form) { m_emptyIndex = form; }
    // Every answer's body over and over without a length, up to this many bytes (0: once).
    void setEndless(qint64 upTo)
    {
        m_server.setDeliveryHandler([upTo](const HttpRequest&) {
            HttpDelivery delivery;
            delivery.repeatUpTo = upTo;
            return delivery;
        });
    }
    // The status of the snapshot service, and the capture a successful snapshot makes (none unless set).
    void setSnapshotResult(int status, std::optional<Capture> capture)
    {
        m_snapshotStatus = status;
        m_snapshotCapture = std::move(capture);
    }

private:
    HttpResponse handle(const HttpRequest& request);

    HttpsStandIn m_server;
    QHash<QString, Capture> m_captures;
    EmptyIndex m_emptyIndex = EmptyIndex::EmptyArray;
    int m_snapshotStatus = 200;
    std::optional<Capture> m_snapshotCapture;
};

} // namespace cvd::devserver

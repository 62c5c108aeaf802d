/*
 * Serves a serialized and compressed endpoint list to GET requests under "/endpoints/".
 * configurationBody() turns the addresses into typed endpoint objects, writes the configuration
 * holding them to a stream and passes the bytes to gzip(). The request handler reads the body,
 * status and hold flag anew for each request, so a change made between two requests shows in the
 * second.
 */
#include "devserver/discovery/endpointliststandin.h"

#include "tl/core/tlstream.h"
#include "tl/generated/config.h"

#include <zlib.h>

namespace cvd::devserver {

namespace {

tl::Ptr<tl::config::TLDcEndpoint> endpointObject(const config::ServerAddress& address)
{
    tl::Ptr<tl::config::TLDcEndpoint> endpoint;
    switch (address.kind()) {
    case config::ServerAddress::Tls:
        endpoint = tl::Ptr<tl::config::TL_dcEndpointTLS>::create();
        break;
    case config::ServerAddress::WebSocket:
        endpoint = tl::Ptr<tl::config::TL_dcEndpointWS>::create();
        break;
    // Every kind other than TLS and WebSocket becomes a plain endpoint.
    default:
        endpoint = tl::Ptr<tl::config::TL_dcEndpointPlain>::create();
        break;
    }
    endpoint->host = tl::core::TLstring(address.host());
    endpoint->port = address.port();
    return endpoint;
}

} // namespace

EndpointListStandIn::EndpointListStandIn(const QHostAddress& address, TlsIdentity identity, QObject* parent)
    : QObject(parent)
    , m_address(address)
    , m_server(std::move(identity))
{
    m_server.setHandler([this](const HttpRequest& request) {
        if (request.method != "GET" || !request.target.startsWith("/endpoints/")) {
            return HttpResponse{404, {}, {}, false};
        }
        return HttpResponse{m_status, "application/octet-stream", m_body, m_hold};
    });
}

bool EndpointListStandIn::start(quint16 port)
{
    return m_server.start(m_address, port);
}

QByteArray EndpointListStandIn::configurationBody(const QList<config::ServerAddress>& endpoints)
{
    auto dc = tl::Ptr<tl::config::TL_dcConfiguration>::create();
    // All endpoints go into this one data centre, in the order given.
    dc->dcId = 1;
    for (const config::ServerAddress& address : endpoints) {
        dc->endpoints.append(endpointObject(address));
    }
    tl::config::TL_networkConfiguration configuration;
    configuration.dcConfigurations.append(dc);
    tl::core::TLstream stream;
    configuration.toStream(stream);
    return gzip(QByteArray(stream.data(), stream.byteSize()));
}

QByteArray EndpointListStandIn::gzip(const QByteArray& data)
{
    z_stream zs{};
    // 15 is the largest window size, and adding 16 makes zlib write a gzip header and trailer
    // instead of its own format.
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    // deflateBound() needs the initialized stream. It gives the worst-case size, which lets a
    // single deflate() call finish the whole input.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))), Qt::Uninitialized);
    // The cast only satisfies the field's type; deflate() reads the input and does not write to
    // it.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int result = deflate(&zs, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes written.
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    // Any other result means the stream was not completed, and the caller gets an empty array, as
    // after a failed initialization.
    return result == Z_STREAM_END ? out : QByteArray();
}

} // namespace cvd::devserver

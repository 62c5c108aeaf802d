/*
 * Receives multipart uploads over HTTPS and keeps their parts for a test to look at. The
 * constructor hooks handle() into the HTTPS server, so a request passes through it once that
 * server has read it in full. handle() filters by method and path, has parseForm() split the body,
 * stores the result and picks the status. The upload list only grows, while the status list is
 * used up from the front, one entry per accepted upload.
 */
#include "devserver/discovery/collectorstandin.h"

namespace cvd::devserver {

CollectorStandIn::CollectorStandIn(TlsIdentity identity, QObject* parent)
    : QObject(parent)
    , m_server(std::move(identity))
{
    m_server.setHandler([this](const HttpRequest& request) { return handle(request); });
}

bool CollectorStandIn::start(const QHostAddress& address, quint16 port)
{
    return m_server.start(address, port);
}

QList<CollectorStandIn::Part> CollectorStandIn::parseForm(const QByteArray& contentType,
                                                          const QByteArray& body)
{
    const qsizetype at = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/form-data") || at < 0) {
        return {};
    }
    // The 9 skips "boundary=", and all that follows counts as the boundary, so it has to be the
    // header's last parameter.
    QByteArray boundary = contentType.mid(at + 9);
    if (boundary.startsWith('"') && boundary.endsWith('"')) {
        boundary = boundary.mid(1, boundary.size() - 2);
    }
    const QByteArray delimiter = "--" + boundary;
    QList<Part> parts;
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        // Two dashes after the delimiter mark the closing one. This is the only way out that
        // returns parts: a body that stops before it gives an empty list, even when earlier parts
        // were read.
        if (body.mid(position, 2) == "--") {
            return parts;
        }
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", position);
        // The line break before a delimiter belongs to the delimiter, so it stays out of the
        // part's body.
        const qsizetype next = body.indexOf("\r\n" + delimiter, position);
        if (headerEnd < 0 || next < 0 || headerEnd > next) {
            return {};
        }
        Part part;
        const QList<QByteArray> headers = body.mid(position, headerEnd - position).trimmed().split('\n');
        for (const QByteArray& header : headers) {
            const qsizetype colon = header.indexOf(':');
            const QByteArray name = header.left(colon).trimmed().toLower();
            const QByteArray value = header.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.disposition = value;
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        part.body = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.append(part);
        // Skips that line break, so the position is back on the delimiter's dashes, where the loop
        // starts.
        position = next + 2;
    }
    return {};
}

HttpResponse CollectorStandIn::handle(const HttpRequest& request)
{
    if (request.method != "POST" || (request.target != "/add_dmp" && request.target != "/add_log")) {
        return {404, {}, {}, false};
    }
    // Stored before the status is chosen, so uploads answered with an error status are listed too.
    m_uploads.append({request.target, parseForm(request.headers.value("content-type"), request.body)});
    const int status = m_statuses.isEmpty() ? 200 : m_statuses.takeFirst();
    return {status, "text/plain", "ok", false};
}

} // namespace cvd::devserver

/*
 * Answers the index, copy and snapshot requests of a web archive from one table that holds a
 * single capture for each URL. A successful snapshot puts its prepared capture into that table, so
 * later index and copy requests find it. URLs are compared as exact text in all three.
 */
#include "devserver/discovery/webarchivestandin.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace cvd::devserver {

namespace {

constexpr const char* IndexPrefix = "/cdx/search/cdx?url=";
constexpr const char* IndexSuffix = "&fl=timestamp&output=json&limit=-1";
constexpr const char* CopyPrefix = "/web/";
constexpr const char* CopyMarker = "if_/";

} // namespace

WebArchiveStandIn::WebArchiveStandIn(TlsIdentity identity, QObject* parent)
    : QObject(parent)
    , m_server(std::move(identity))
{
    m_server.setHandler([this](const HttpRequest& request) { return handle(request); });
}

bool WebArchiveStandIn::start(const QHostAddress& address, quint16 port)
{
    return m_server.start(address, port);
}

HttpResponse WebArchiveStandIn::handle(const HttpRequest& request)
{
    const QByteArray& target = request.target;
    if (request.method == "GET" && target.startsWith(IndexPrefix) && target.endsWith(IndexSuffix)) {
        // The prefix holds no "&", so the suffix cannot overlap it and the cut stays in range.
        const QString url = QString::fromUtf8(target.mid(qstrlen(IndexPrefix)).chopped(qstrlen(IndexSuffix)));
        const auto found = m_captures.constFind(url);
        if (found != m_captures.cend()) {
            // The first row names the column and the second holds the value, as in
            // [["timestamp"],["20240101000000"]].
            return {200, "application/json", "[[\"timestamp\"],[\"" + found->timestamp + "\"]]"};
        }
        return {200, "application/json", m_emptyIndex == EmptyIndex::EmptyArray ? "[]" : "[[\"timestamp\"]]"};
    }
    if (request.method == "GET" && target.startsWith(CopyPrefix)) {
        const qsizetype marker = target.indexOf(CopyMarker);
        if (marker > 0) {
            const QByteArray timestamp =
                target.mid(qstrlen(CopyPrefix), marker - qsizetype(qstrlen(CopyPrefix)));
            const QString url = QString::fromUtf8(target.mid(marker + qstrlen(CopyMarker)));
            const auto found = m_captures.constFind(url);
            if (found != m_captures.cend() && found->timestamp == timestamp) {
                return {200, "application/octet-stream", found->body};
            }
        }
        return {404, {}, {}};
    }
    if (request.method == "POST" && target == "/") {
        const QString url =
            QJsonDocument::fromJson(request.body).object().value(QLatin1String("url")).toString();
        // A body that is not a JSON object with a "url" string leaves the URL empty: nothing is
        // stored, yet the set status is still sent.
        if (m_snapshotStatus == 200 && m_snapshotCapture && !url.isEmpty()) {
            m_captures.insert(url, *m_snapshotCapture);
        }
        return {m_snapshotStatus, {}, {}};
    }
    return {404, {}, {}};
}

} // namespace cvd::devserver

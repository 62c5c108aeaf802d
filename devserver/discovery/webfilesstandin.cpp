/*
 * Keeps one record per path and answers the server's two callbacks from it: answer() gives status,
 * type and body, delivery() gives the redirect target and pacing. The setters change only their
 * own fields of a record, so they combine in any order.
 */
#include "devserver/discovery/webfilesstandin.h"

namespace cvd::devserver {

WebFilesStandIn::WebFilesStandIn(HttpsStandIn* server)
    : m_server(server)
{
    // Both handlers capture this object, so the server must not handle requests after it is gone.
    server->setHandler([this](const HttpRequest& request) { return answer(request); });
    server->setDeliveryHandler([this](const HttpRequest& request) { return delivery(request); });
}

void WebFilesStandIn::add(const QByteArray& path, const QByteArray& bytes, const QByteArray& contentType)
{
    File& file = m_files[path];
    file.bytes = bytes;
    file.contentType = contentType;
}

void WebFilesStandIn::redirect(const QByteArray& path, const QByteArray& target)
{
    m_files[path].redirect = target;
}

void WebFilesStandIn::slow(const QByteArray& path, int pieces, int intervalMs)
{
    // Creates the record if the path is new; without add() it answers 200 with an empty body.
    File& file = m_files[path];
    file.pieces = pieces;
    file.intervalMs = intervalMs;
}

void WebFilesStandIn::hold(const QByteArray& path)
{
    m_files[path].hold = true;
}

QString WebFilesStandIn::url(const QByteArray& path) const
{
    return m_server->baseUrl() + QString::fromLatin1(path);
}

HttpResponse WebFilesStandIn::answer(const HttpRequest& request) const
{
    const auto found = m_files.constFind(request.target);
    if (request.method != "GET" || found == m_files.constEnd()) {
        return HttpResponse{404, {}, {}, false};
    }
    // A redirect wins over bytes added for the same path; its target travels through delivery().
    if (!found->redirect.isEmpty()) {
        return HttpResponse{302, {}, {}, found->hold};
    }
    return HttpResponse{200, found->contentType, found->bytes, found->hold};
}

HttpDelivery WebFilesStandIn::delivery(const HttpRequest& request) const
{
    // An unknown path yields the defaults: no redirect, one piece, no delay.
    const File file = m_files.value(request.target);
    return HttpDelivery{file.redirect, file.pieces, file.intervalMs};
}

} // namespace cvd::devserver

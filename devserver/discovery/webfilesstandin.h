#pragma once

#include "devserver/discovery/httpsstandin.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace cvd::devserver {

// Files served by address over an HTTPS stand-in, for the HTTP loads of the media (GIF previews and
// videos). Every path answers its bytes; a redirect, a slow body and silence are data, and so is
// an oversized body (a file that large). Unknown paths answer 404.
class WebFilesStandIn
{
public:
    // Sets the server's handler; the server outlives this object's use.
    explicit WebFilesStandIn(HttpsStandIn* server);

    void add(const QByteArray& path, const QByteArray& bytes,
             const QByteArray& contentType = "application/octet-stream");
    // The path answers 302 to the target (a path of this server or an address).
    void redirect(const QByteArray& path, const QByteArray& target);
    // The file's body goes in that many pieces, one every intervalMs.
    void slow(const QByteArray& path, int pieces, int intervalMs);
    // The path is never answered.
    void hold(const QByteArray& path);

    QString url(const QByteArray& path) const;

private:
    struct File
    {
        QByteArray bytes;
        QByteArray contentType;
        QByteArray redirect;
        int pieces = 1;
        int intervalMs = 0;
        bool hold = false;
    };

    HttpResponse answer(const HttpRequest& request) const;
    HttpDelivery delivery(const HttpRequest& request) const;

    HttpsStandIn* m_server;
    QMap<QByteArray, File> m_files;
};

} // namespace cvd::devserver

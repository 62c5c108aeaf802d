#pragma once

#include "devserver/discovery/httpsstandin.h"

#include <QList>
#include <QObject>
#include <QUrl>

namespace cvd::devserver {

// The medical console on an HTTPS stand-in: "<base>/<section>?visitId=<id>&token=<token>" answers
// a small page that names the section and the visit and lists the links it was given, each in a
// block 40 px high from the top, opening in a new tab. The token must be the one set.
class MedicalConsoleStandIn : public QObject
{
    Q_OBJECT

public:
    static constexpr int LinkHeight = 40;

    MedicalConsoleStandIn();

    bool start();
    // "https://<address>:<port>/console".
    QString baseUrl() const;
    QString certificateDigest() const;
    void setToken(const QString& token) { m_token = token; }
    void setLinks(const QList<QUrl>& links) { m_links = links; }
    const QList<HttpRequest>& requests() const { return m_server.requests(); }

private:
    HttpResponse answer(const HttpRequest& request) const;

    QString m_token;
    QList<QUrl> m_links;
    TlsIdentity m_identity;
    HttpsStandIn m_server;
};

} // namespace cvd::devserver

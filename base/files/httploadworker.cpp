#include "base/files/httploadworker.h"

#include "base/files/httploader.h"
#include "base/files/httploadmanager.h"
#include "core/deploymentsettings.h"
#include "net/iplatformenvironment.h"
#include "net/networklayer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslError>
#include <QUrl>

namespace cvd::net {

namespace {

// A host whose certificate the deployment pins is trusted besides the system's authorities.
void acceptPinnedCertificate(QNetworkReply* reply)
{
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError>& errors) {
        const QSslCertificate certificate = reply->sslConfiguration().peerCertificate();
        if (!certificate.isNull() &&
            config::DeploymentSettings::current().pinnedCertificates.contains(
                QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex()),
                Qt::CaseInsensitive)) {
            reply->ignoreSslErrors(errors);
        }
    });
}

} // namespace

HttpLoadWorker::HttpLoadWorker(HttpLoadManager* manager)
    : m_manager(manager)
{}

void HttpLoadWorker::processTasks()
{
    while (!m_stopRequested) {
        const QSharedPointer<HttpLoader> loader = m_manager->takeLoader();
        if (!loader) {
            return;
        }
        platform::IPlatformEnvironment* environment = platformEnvironment();
        QNetworkAccessManager* access = environment ? environment->networkAccessManager() : nullptr;
        if (access == nullptr) {
            continue;
        }
        const QUrl url(loader->url(), QUrl::TolerantMode);
        // The address comes from the server: anything but the web (file:, qrc:, data: ...) would read
        // what the program can read locally.
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
            loader->refuse();
            continue;
        }
        QNetworkRequest request(url);
        // Each redirect is judged by the loader before it is followed.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply* reply = access->get(request);
        acceptPinnedCertificate(reply);
        loader->start(reply);
    }
}

} // namespace cvd::net

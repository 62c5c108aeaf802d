#include "base/files/httploadworker.h"

#include "base/files/httploader.h"
#include "base/files/httploadmanager.h"
#include "core/deploymentsettings.h"
#include "net/iplatformenvironment.h"
#include "net/networklayer.h"
#include "net/pinnedcertificate.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace cvd::net {

HttpLoadWorker::HttpLoadWorker(HttpLoadManager* manager)
    : QObject(manager)
    , m_manager(manager)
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
        acceptPinnedCertificate(reply, config::DeploymentSettings::current().pinnedCertificates);
        loader->start(reply);
    }
}

} // namespace cvd::net

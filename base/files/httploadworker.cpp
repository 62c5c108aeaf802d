#include "base/files/httploadworker.h"

#include "base/files/httploader.h"
#include "base/files/httploadmanager.h"
#include "net/iplatformenvironment.h"
#include "net/networklayer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace cvd::net {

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
        loader->start(access->get(QNetworkRequest(url)));
    }
}

} // namespace cvd::net

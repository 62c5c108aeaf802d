#include "app/appservices.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace cvd {

namespace {

QNetworkAccessManager*& manager()
{
    static QNetworkAccessManager* object = nullptr;
    return object;
}

} // namespace

QNetworkAccessManager* networkAccessManager()
{
    if (!manager()) {
        manager() = new QNetworkAccessManager();
    }
    return manager();
}

void deleteNetworkAccessManager()
{
    delete manager();
    manager() = nullptr;
}

QNetworkReply* networkGet(const QUrl& url)
{
    return networkAccessManager()->get(QNetworkRequest(url));
}

QNetworkReply* networkPost(const QUrl& url, QHttpMultiPart* body)
{
    return networkAccessManager()->post(QNetworkRequest(url), body);
}

} // namespace cvd

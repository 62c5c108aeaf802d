#include "app/appservices.h"

#include "app/crash/applogsender.h"
#include "app/update/appupdater.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "core/applog.h"
#include "core/deploymentsettings.h"

#include <QDesktopServices>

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

void requestUpdateCheck()
{
    if (autoupdate::AppUpdater* updater = autoupdate::AppUpdater::instance()) {
        updater->checkUpdates();
    }
}

void requestUpdateInstall()
{
    if (autoupdate::AppUpdater* updater = autoupdate::AppUpdater::instance()) {
        updater->installUpdate();
    }
}

void sendLog(bool afterCrash)
{
    AppLogSender* sender = AppLogSender::instance();
    if (sender == nullptr) {
        return;
    }
    const base::AccountManager* accounts = base::AccountManager::instance();
    const qint64 id = accounts != nullptr ? accounts->account()->id() : 0;
    QString logId = QStringLiteral("uid-") + (id != 0 ? QString::number(id) : QStringLiteral("unknown"));
    if (afterCrash) {
        logId += QStringLiteral("-crash");
    }
    sender->send(AppLog::instance()->contents(), logId);
}

void openProductWebSite()
{
    QDesktopServices::openUrl(QUrl(config::DeploymentSettings::current().productWebSiteUrl));
}

} // namespace cvd

/*
 * Holds program-wide services behind free functions: one shared network manager, the calls to the
 * updater and the log sender, and the making of the About dialog. The network manager is made on
 * first use and freed by deleteNetworkAccessManager(); a request after that makes a new one. The
 * updater and the log sender may be absent, and calls to them then do nothing.
 */
#include "app/appservices.h"

#include "app/crash/applogsender.h"
#include "app/update/appupdater.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "core/applog.h"
#include "core/deploymentsettings.h"
#include "gui/dialogs/aboutdialog.h"
#include "net/pinnedcertificate.h"

#include <QDesktopServices>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace cvd {

namespace {

// Returns a reference to the pointer, so that creation and deletion change the same static.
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
    // Without this reset networkAccessManager() would hand out the deleted object.
    manager() = nullptr;
}

QNetworkReply* networkGet(const QUrl& url)
{
    return networkAccessManager()->get(QNetworkRequest(url));
}

// Qt does not take over the body, so the caller must keep it until the reply is finished and
// delete it afterwards.
QNetworkReply* networkPost(const QUrl& url, QHttpMultiPart* body)
{
    QNetworkReply* reply = networkAccessManager()->post(QNetworkRequest(url), body);
    // A collector the deployment pins is trusted besides the system's authorities.
    net::acceptPinnedCertificate(reply, config::DeploymentSettings::current().pinnedCertificates);
    return reply;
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
    // An account id of 42 after a crash gives "uid-42-crash"; an id of 0 without one gives
    // "uid-unknown".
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

gui::Dialog* makeAboutDialog()
{
    // Captures nothing and asks for the updater at every call, so it stays usable when the updater
    // is gone; with no updater only checksUpdates is filled in.
    const auto status = [] {
        gui::AboutDialog::UpdaterStatus status;
        if (const autoupdate::AppUpdater* updater = autoupdate::AppUpdater::instance()) {
            status.state = int(updater->state());
            status.bytesLoaded = updater->bytesLoaded();
            status.bytesTotal = updater->bytesTotal();
            status.newVersion = updater->newVersionText();
        }
        status.checksUpdates = config::DeploymentSettings::current().checksUpdates();
        return status;
    };
    const config::DeploymentSettings settings = config::DeploymentSettings::current();
    auto* dialog = new gui::AboutDialog(status, settings.termsOfServiceUrl, settings.changelogUrl);
    if (autoupdate::AppUpdater* updater = autoupdate::AppUpdater::instance()) {
        // The dialog is the context object of both connections, so they end with its destruction.
        // The state crosses as an int, matching the cast in the status function.
        QObject::connect(updater, &autoupdate::AppUpdater::stateChanged, dialog,
                         [dialog](autoupdate::States state) { dialog->onUpdaterStateChanged(int(state)); });
        QObject::connect(updater, &autoupdate::AppUpdater::notifyDownloadProgress, dialog,
                         &gui::AboutDialog::onUpdaterDownloadProgress);
    }
    QObject::connect(dialog, &gui::AboutDialog::requestUpdateCheck, dialog, &requestUpdateCheck);
    QObject::connect(dialog, &gui::AboutDialog::requestUpdateInstall, dialog, &requestUpdateInstall);
    return dialog;
}

} // namespace cvd

/*
 * Runs an update from check to restart as a state machine on the GUI thread. A worker scan of the
 * program folder leads to the manifest, then its signature, then one download after another
 * through the single m_reply and m_file. ReadyToInstall waits for installUpdate(), which verifies
 * on a worker before the files are swapped. Handlers compare m_state and m_request with what they
 * expect, so a step must set its state before its results can arrive. reset() clears the shared
 * data but leaves m_state to its caller.
 */
#include "app/update/appupdater.h"

#include "app/appservices.h"
#include "app/update/manifestsignature.h"
#include "base/files/httploader.h"
#include "base/manager/appexitreasons.h"
#include "base/manager/cvappmanager.h"
#include "core/applog.h"
#include "core/deploymentsettings.h"
#include "core/globalconfig.h"
#include "core/logcategories.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"
#include "net/cappedbody.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace cvd::autoupdate {

namespace {

constexpr const char* Category = "app::updater";

// The first differing part decides: {1, 2, 0, 9} against {1, 3, 0, 0} gives -1 because 2 < 3,
// whatever follows.
int compareVersions(const Version& a, const Version& b)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

// The manifest's permissions 0 mean none given, so they match whatever the file has.
bool isInstalled(const UpdateFile& offered, const QList<UpdateFile>& installed)
{
    return std::any_of(installed.cbegin(), installed.cend(), [&](const UpdateFile& file) {
        // The scan writes paths with "/", so a manifest path matches only if it is written the
        // same way.
        return file.name == offered.name && file.path == offered.path && file.checksum == offered.checksum &&
               file.size == offered.size &&
               (offered.permissions == 0 || file.permissions == offered.permissions);
    });
}

QString formatText(QString text, const QString& first, const QString& second = QString())
{
    return text.replace(QLatin1String("%0"), first).replace(QLatin1String("%1"), second);
}

void removeBadFile(const QString& place)
{
    if (!QFile::remove(place)) {
        log(Category, LogLevel::Error, 0, "failed to remove:", place);
    }
}

// Checks a downloaded file against its manifest entry and removes it when it does not match.
// Runs on the GUI thread during a check and on a worker thread before an installation.
bool verifyDownload(const QString& place, const UpdateFile& file)
{
    const QFileInfo info(place);
    if (!info.exists()) {
        log(Category, LogLevel::Error, 0, "file not exists:", place);
        return false;
    }
    // Size comes before the hash because it needs no read of the contents. A download cut short at
    // 300 of 500 bytes ends here.
    if (info.size() != file.size) {
        log(Category, LogLevel::Error, 0, "bad size:", place);
        removeBadFile(place);
        return false;
    }
    // Differing permissions are corrected; the file is rejected only if that fails.
    if (file.permissions != 0 && int(info.permissions()) != file.permissions &&
        !QFile::setPermissions(place, QFileDevice::Permissions(file.permissions))) {
        log(Category, LogLevel::Error, 0, "bad permissions:", place);
        removeBadFile(place);
        return false;
    }
    if (fileSha256Hex(place) != file.checksum) {
        log(Category, LogLevel::Error, 0, "bad checksum:", place);
        removeBadFile(place);
        return false;
    }
    return true;
}

// Every file is checked, so that each bad one is logged and removed.
bool verifyDownloads(const QList<std::pair<QString, UpdateFile>>& downloads)
{
    bool allGood = true;
    for (const auto& [place, file] : downloads) {
        if (!verifyDownload(place, file)) {
            log(Category, LogLevel::Error, 0, "bad update file:", file.path + file.name);
            allGood = false;
        }
    }
    return allGood;
}

// The QPointer turns null when the updater is deleted, also when the application object deletes it
// as its child, so instance() returns no dangling pointer.
QPointer<AppUpdater>& instanceSlot()
{
    static QPointer<AppUpdater> updater;
    return updater;
}

} // namespace

// The window is connected only at creation, so it must exist before the first call for the user to
// see any updater signal.
AppUpdater* AppUpdater::instance()
{
    if (instanceSlot()) {
        return instanceSlot();
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        log(logcat::App, LogLevel::Error, 0, "failed to create updater instance");
        return nullptr;
    }
    auto* updater = new AppUpdater(config::appDataPath(), config::installFolder(), app);
    instanceSlot() = updater;
    connect(updater, &AppUpdater::restartRequested, app, [] {
        if (base::CVAppManager* manager = base::CVAppManager::instance()) {
            manager->stop(AppExitReasons::UpdateRestart);
        }
    });
    if (auto* window = qobject_cast<gui::MainWindow*>(gui::UiFacade::instance()->mainWindow())) {
        connect(updater, &AppUpdater::readyToUpdate, window, &gui::MainWindow::askAboutUpdate);
        connect(updater, &AppUpdater::notifyNewVersion, window, &gui::MainWindow::showNewVersionNotification);
        connect(updater, &AppUpdater::stateChanged, window, &gui::MainWindow::onUpdaterStateChanged);
        connect(updater, &AppUpdater::notifyDownloadProgress, window,
                &gui::MainWindow::onUpdaterDownloadProgress);
        connect(window, &gui::MainWindow::updateCheckRequested, updater, &AppUpdater::checkUpdates);
        connect(window, &gui::MainWindow::updateInstallRequested, updater, &AppUpdater::installUpdate);
        connect(window, &gui::MainWindow::productWebSiteRequested, updater, &openProductWebSite);
    }
    return updater;
}

void AppUpdater::deleteInstance()
{
    delete instanceSlot().data();
}

AppUpdater::AppUpdater(const QString& dataPath, const QString& installRoot, QObject* parent)
    : QObject(parent)
    , m_updatesPath(dataPath + QDir::separator() + QStringLiteral("updates"))
    // Without an install folder there is no program folder, never the system's "/bin".
    , m_binPath(installRoot.isEmpty() ? QString() : installRoot + QDir::separator() + QStringLiteral("bin"))
{
    m_checkTimer.setParent(this);
    m_checkTimer.setSingleShot(true);
    // Drawn once per object: 1800000 ms plus 0 to 299999 ms, so 30 to just under 35 minutes. The
    // timer first runs when checkUpdates() is called.
    m_checkTimer.setInterval(CheckIntervalMs + int(QRandomGenerator::global()->bounded(CheckJitterMs)));
    connect(&m_checkTimer, &QTimer::timeout, this, &AppUpdater::checkUpdates);
    connect(&m_scan, &QFutureWatcher<InstalledFiles>::finished, this, &AppUpdater::onScanFinished);
    connect(&m_verification, &QFutureWatcher<bool>::finished, this, &AppUpdater::onVerificationFinished);
}

// The waits block until the scan and the hashing that the watchers follow have ended, which can
// take as long as reading the files does.
AppUpdater::~AppUpdater()
{
    reset();
    m_scan.waitForFinished();
    m_verification.waitForFinished();
}

void AppUpdater::checkUpdates()
{
    // The timer is single-shot, so it is started before anything can return; otherwise one failed
    // check would end the automatic ones. A check by the user also puts the next automatic one off
    // by a full interval.
    m_checkTimer.start();
    if (!config::DeploymentSettings::current().checksUpdates()) {
        log(Category, LogLevel::Warn, 0, "autoupdate url not found (seems dev version)");
        m_state = Idle;
        reset();
        emit stateChanged(Idle);
        return;
    }
    switch (m_state) {
    // A request during a check starts it over, and the watcher then follows only the new scan.
    case Checking:
        reset();
        m_state = Idle;
        emit stateChanged(Idle);
        [[fallthrough]];
    case Idle:
    case Failed:
        reset();
        if (feedUrl(QString()).isEmpty()) {
            fail();
            return;
        }
        // The program folder is read and hashed on a worker thread; the check goes on when it is done.
        m_state = Checking;
        emit stateChanged(Checking);
        m_scan.setFuture(QtConcurrent::run(scanInstalledFiles, m_binPath));
        return;
    // Nothing is reset, since installUpdate() still needs m_installList. The question is asked
    // again at each timer run until the user installs.
    case ReadyToInstall:
        emit readyToUpdate(newVersionText(), m_manifest.isMandatory);
        return;
    case Downloading:
    case Installing:
    case Restarting:
        log(Category, LogLevel::Error, 0,
            formatText(QStringLiteral("failed to check, incorrect state (%0)"), QString::number(m_state)));
        return;
    }
}

void AppUpdater::onScanFinished()
{
    // A scan that ends after its check has failed or moved on is ignored.
    if (m_state != Checking || m_request != Request::None || m_scan.isCanceled()) {
        return;
    }
    const InstalledFiles installed = m_scan.result();
    if (!installed.rootExists) {
        log(Category, LogLevel::Error, 0, "root path not exists");
    }
    m_localFiles = installed.files;
    // A missing program folder ends here too, as its list is empty. Going on would count every
    // manifest file as not installed.
    if (m_localFiles.isEmpty()) {
        fail();
        return;
    }
    attachReply(networkGet(feedUrl(QStringLiteral("/version.json"))), Request::Manifest);
}

// Files already on disk stay, so a later check can reuse the downloads that still verify.
void AppUpdater::reset()
{
    m_bytesLoaded = 0;
    m_bytesTotal = 0;
    m_localFiles.clear();
    m_downloadQueue.clear();
    m_installList.clear();
    m_manifest = UpdateInfo();
    m_manifestBytes.clear();
    m_infoBytes.clear();
    m_file.close();
    if (m_reply) {
        // abort() emits finished() at once, so without the disconnect onReplyFinished() would run
        // in the middle of the reset. deleteLater() is needed because reset() may run inside one
        // of the reply's own signals.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    m_request = Request::None;
}

// Callers must return right after this, as m_reply, the manifest and the queues are cleared by
// then. The check timer keeps running, and checkUpdates() starts anew from Failed.
void AppUpdater::fail()
{
    m_state = Failed;
    reset();
    emit stateChanged(Failed);
}

void AppUpdater::setState(States state)
{
    m_state = state;
    emit stateChanged(state);
}

// Only one reply is followed at a time; an earlier one is silenced, then aborted. m_infoBytes
// starts empty so that the signature is not appended to the manifest's bytes.
void AppUpdater::attachReply(QNetworkReply* reply, Request kind)
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_reply = reply;
    m_request = kind;
    m_infoBytes.clear();
    connect(reply, &QNetworkReply::finished, this, &AppUpdater::onReplyFinished);
    connect(reply, &QNetworkReply::readyRead, this, &AppUpdater::onReplyReadyRead);
}

// The path is joined to the feed address as plain text, so it must bring its own leading slash. An
// empty result means the address was refused.
QUrl AppUpdater::feedUrl(const QString& path) const
{
    const QUrl url(config::DeploymentSettings::current().updateFeedUrl + path, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        log(Category, LogLevel::Error, 0, "update feed address refused, not HTTPS:", url.toDisplayString());
        return {};
    }
    return url;
}

void AppUpdater::onReplyReadyRead()
{
    const bool file = m_state == Downloading && m_request == Request::File;
    if (!file && !isReadingInfo()) {
        return;
    }
    if (sender() != m_reply) {
        log(Category, LogLevel::Error, 0, "unknown data were received");
        fail();
        return;
    }
    if (file) {
        appendDownload(m_reply->readAll());
    } else {
        takeInfo();
    }
}

bool AppUpdater::isReadingInfo() const
{
    return m_state == Checking && (m_request == Request::Manifest || m_request == Request::Signature);
}

bool AppUpdater::takeInfo()
{
    if (net::takeCappedBody(m_reply, &m_infoBytes, net::HttpLoader::MaxBodyBytes)) {
        return true;
    }
    log(Category, LogLevel::Error, 0, "update info too large");
    // This drops m_reply, so a caller that gets false must not touch the reply again.
    fail();
    return false;
}

// The limit covers the whole queue, not one file: with files of 100 and 50 bytes it is 150. The
// exact size of each file is checked by verifyDownload() before installation.
bool AppUpdater::appendDownload(const QByteArray& data)
{
    if (m_file.write(data) != data.size()) {
        m_file.remove();
        log(Category, LogLevel::Error, 0, "file write failed");
        fail();
        return false;
    }
    m_bytesLoaded += data.size();
    if (m_bytesLoaded > m_bytesTotal) {
        log(Category, LogLevel::Error, 0, "loaded more bytes than needed");
        fail();
        return false;
    }
    emit notifyDownloadProgress(m_bytesLoaded, m_bytesTotal);
    return true;
}

void AppUpdater::onReplyFinished()
{
    if (!m_reply) {
        log(Category, LogLevel::Error, 0, "unknown reply finished");
        fail();
        return;
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    // Bytes may still be waiting when the reply ends, so they are taken before it is released. On
    // false, fail() has already run, hence the plain return.
    if (error == QNetworkReply::NoError && m_state == Downloading && m_request == Request::File &&
        m_reply->bytesAvailable() > 0 && !appendDownload(m_reply->readAll())) {
        return;
    }
    if (error == QNetworkReply::NoError && isReadingInfo() && !takeInfo()) {
        return;
    }
    // Body and kind move to locals and the members are cleared, because the next step may attach a
    // new reply that sets them again.
    const QByteArray body = std::exchange(m_infoBytes, {});
    const Request request = m_request;
    m_reply->deleteLater();
    m_reply = nullptr;
    m_request = Request::None;
    if (error != QNetworkReply::NoError) {
        log(Category, LogLevel::Error, 0, "network error:", int(error));
        fail();
        return;
    }
    if (m_state == Checking && request == Request::Manifest) {
        m_manifestBytes = body;
        attachReply(networkGet(feedUrl(QStringLiteral("/version.json.sig"))), Request::Signature);
    } else if (m_state == Checking && request == Request::Signature) {
        onSignedManifest(body);
    } else if (m_state == Downloading && request == Request::File) {
        finishDownload();
    } else {
        fail();
    }
}

// The signature covers the exact bytes received, so it is checked before parsing and no field of
// an unverified manifest is used. The configured key is hex text, 64 digits for 32 raw bytes.
void AppUpdater::onSignedManifest(const QByteArray& signature)
{
    const QByteArray publicKey =
        QByteArray::fromHex(config::DeploymentSettings::current().updatePublicKey.toLatin1());
    if (!isManifestSigned(m_manifestBytes, signature, publicKey)) {
        log(Category, LogLevel::Error, 0, "bad signature of update info");
        fail();
        return;
    }
    processUpdateInfo();
}

// Installed files are skipped, downloads that verify go only to m_installList, and the rest go to
// the queue as well. With one file of each kind, the missing one being 500 bytes, two get
// installed, one is queued and m_bytesTotal is 500. Files in the program folder that the manifest
// does not name are left alone.
void AppUpdater::processUpdateInfo()
{
    if (!m_manifest.parse(m_manifestBytes)) {
        log(Category, LogLevel::Error, 0, "bad format of update info");
        fail();
        return;
    }
    if (compareVersions(m_manifest.version, CurrentVersion) <= 0) {
        log(Category, LogLevel::Info, 1, "no updates available");
        m_state = Idle;
        reset();
        emit stateChanged(Idle);
        return;
    }
    if (compareVersions(CurrentVersion, m_manifest.backCompatibility) < 0) {
        log(Category, LogLevel::Warn, 0, "new version isn't back compatible");
        emit notifyNewVersion(newVersionText());
        m_state = Idle;
        reset();
        emit stateChanged(Idle);
        return;
    }
    m_bytesLoaded = 0;
    m_bytesTotal = 0;
    m_downloadQueue.clear();
    m_installList.clear();
    // Each version has its own folder, so leftovers of another version are not taken for these
    // files.
    m_downloadPath = m_updatesPath + QDir::separator() + versionPath(m_manifest.version);
    for (const UpdateFile& file : std::as_const(m_manifest.files)) {
        if (isInstalled(file, m_localFiles)) {
            continue;
        }
        m_installList.append(file);
        if (isDownloaded(file) && verifyDownload(downloadPlace(file), file)) {
            continue;
        }
        m_downloadQueue.append(file);
        m_bytesTotal += file.size;
    }
    if (m_installList.isEmpty()) {
        log(Category, LogLevel::Warn, 0, "nothing to update");
        m_state = Idle;
        reset();
        emit stateChanged(Idle);
        return;
    }
    if (!m_downloadQueue.isEmpty()) {
        setState(Downloading);
        startNextDownload();
        return;
    }
    // Reached when an earlier attempt left every needed file complete, so nothing is requested.
    m_state = ReadyToInstall;
    emit readyToUpdate(newVersionText(), m_manifest.isMandatory);
    emit stateChanged(ReadyToInstall);
}

// Needs a non-empty queue and a closed m_file, since a QFile takes a new name only while closed.
// Truncate drops what an interrupted download left at the same place.
void AppUpdater::startNextDownload()
{
    const UpdateFile file = m_downloadQueue.takeFirst();
    const QString place = downloadPlace(file);
    const QString folder = QFileInfo(place).path();
    m_file.setFileName(place);
    if (!QDir().mkpath(folder) || !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        log(Category, LogLevel::Error, 0, "failed to create local file:", place);
        fail();
        return;
    }
    if (file.permissions != 0 && !m_file.setPermissions(QFileDevice::Permissions(file.permissions))) {
        log(Category, LogLevel::Error, 0, "failed to set file permissions:", place);
        fail();
        return;
    }
    const QUrl url =
        feedUrl(QStringLiteral("/version/") + versionPath(m_manifest.version) + file.path + file.name);
    if (url.isEmpty()) {
        fail();
        return;
    }
    attachReply(networkGet(url), Request::File);
}

// Closing flushes the last bytes and frees m_file for the next name. Nothing is hashed here;
// installUpdate() has all files verified together.
void AppUpdater::finishDownload()
{
    m_file.close();
    if (!m_downloadQueue.isEmpty()) {
        startNextDownload();
        return;
    }
    m_state = ReadyToInstall;
    emit readyToUpdate(newVersionText(), m_manifest.isMandatory);
    emit stateChanged(ReadyToInstall);
}

bool AppUpdater::isDownloaded(const UpdateFile& file) const
{
    return QFileInfo::exists(downloadPlace(file));
}

void AppUpdater::installUpdate()
{
    if (m_state != ReadyToInstall) {
        log(Category, LogLevel::Error, 0,
            formatText(QStringLiteral("incorrect state for update installation (%0)"),
                       QString::number(m_state)));
        fail();
        return;
    }
    setState(Installing);
    // The downloads are hashed on a worker thread; the files move once all of them are verified.
    QList<std::pair<QString, UpdateFile>> downloads;
    for (const UpdateFile& file : std::as_const(m_installList)) {
        downloads.append({downloadPlace(file), file});
    }
    // The worker gets its own copy of the list, so a reset() in the meantime does not disturb it.
    m_verification.setFuture(QtConcurrent::run(verifyDownloads, downloads));
}

void AppUpdater::onVerificationFinished()
{
    if (m_state != Installing || m_verification.isCanceled()) {
        return;
    }
    // The order matters: no file is moved unless every download has verified.
    if (!m_verification.result() || !installFiles()) {
        log(Category, LogLevel::Error, 0, "updates installation failed");
        fail();
        return;
    }
    log(Category, LogLevel::Info, 0, "restarting app...");
    // In this state checkUpdates() refuses new work while the program ends. The restart request
    // goes last, after the listeners have seen the new state.
    m_state = Restarting;
    reset();
    emit stateChanged(Restarting);
    emit restartRequested();
}

// Moves each old file to a backup and the new one into its place; the first failure goes to
// rollback(). At 14:05:09.123 the suffix is ".cvbak140509123", and scanInstalledFiles() recognises
// such names by the nine digits and deletes them. One suffix for the whole run lets rollback()
// find the backups of this run.
bool AppUpdater::installFiles()
{
    const QString suffix = formatText(QStringLiteral(".%0%1"), QStringLiteral("cvbak"),
                                      m_clock().time().toString(QStringLiteral("hhmmsszzz")));
    for (const UpdateFile& file : std::as_const(m_installList)) {
        const QString installed = installedPlace(file);
        const QString folder = QFileInfo(installed).path();
        if (!QDir().mkpath(folder)) {
            log(Category, LogLevel::Error, 0, "failed to create folder:", folder);
            return rollback(suffix);
        }
        // QFile::rename() does not overwrite, so the old file must leave its place before the new
        // one moves in.
        if (QFileInfo::exists(installed) && !QFile::rename(installed, installed + suffix)) {
            log(Category, LogLevel::Error, 0,
                formatText(QStringLiteral("unable to rename %0 => %1"), installed, installed + suffix));
            return rollback(suffix);
        }
        const QString downloaded = downloadPlace(file);
        if (!QFile::rename(downloaded, installed)) {
            log(Category, LogLevel::Error, 0,
                formatText(QStringLiteral("unable to rename %0 => %1"), downloaded, installed));
            return rollback(suffix);
        }
    }
    // The new files are in place by now, so a failed cleanup does not fail the installation.
    if (!QDir(m_updatesPath).removeRecursively()) {
        log(Category, LogLevel::Warn, 0, "failed to remove downloads folder");
    }
    return true;
}

// Walks the whole list; files not reached yet have no backup with this suffix and are passed over.
// The new file is removed first, as rename() would not replace it. The result is false in every
// case, so installFiles() can return the call directly.
bool AppUpdater::rollback(const QString& suffix)
{
    log(Category, LogLevel::Warn, 0, "rollback...");
    for (const UpdateFile& file : std::as_const(m_installList)) {
        const QString installed = installedPlace(file);
        if (QFileInfo::exists(installed + suffix)) {
            QFile::remove(installed);
            QFile::rename(installed + suffix, installed);
        }
    }
    return false;
}

// The parser demands that file.path begins and ends with a separator, so plain joining is enough.
// For a file in the top folder the path is just "/".
QString AppUpdater::downloadPlace(const UpdateFile& file) const
{
    return QDir::toNativeSeparators(m_downloadPath + file.path + file.name);
}

QString AppUpdater::installedPlace(const UpdateFile& file) const
{
    return QDir::toNativeSeparators(m_binPath + file.path + file.name);
}

} // namespace cvd::autoupdate

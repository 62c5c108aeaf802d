#pragma once

#include "app/update/installedfiles.h"
#include "app/update/updateinfo.h"

#include <QDateTime>
#include <QFile>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <functional>

class QNetworkReply;

namespace cvd::autoupdate {

enum States : qint32
{
    Idle = 0,
    Checking = 1,
    Downloading = 2,
    ReadyToInstall = 3,
    Installing = 4,
    Restarting = 5,
    Failed = 6,
};

// Keeps the program folder up to date from the update feed: fetches the signed "version.json",
// downloads the files that differ into a folder of that version, verifies each against the
// manifest (size, permissions, SHA-256) and installs them with backups, rolling back on failure.
// The manifest and its signature are read as they come, up to HttpLoader::MaxBodyBytes.
class AppUpdater : public QObject
{
    Q_OBJECT

public:
    static constexpr int CheckIntervalMs = 1800000;
    static constexpr int CheckJitterMs = 300000;

    // The downloads go below "<dataPath>/updates", the program folder is "<installRoot>/bin".
    AppUpdater(const QString& dataPath, const QString& installRoot, QObject* parent);
    ~AppUpdater() override;

    // The program's updater, made on first use with the application object as parent; null
    // without an application object. Its restart request stops the application manager with
    // the update restart reason.
    static AppUpdater* instance();
    static void deleteInstance();

    States state() const { return m_state; }
    qint64 bytesLoaded() const { return m_bytesLoaded; }
    qint64 bytesTotal() const { return m_bytesTotal; }
    QString newVersionText() const { return versionText(m_manifest.version); }

    // The local time that names the backups of an installation.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void stateChanged(cvd::autoupdate::States state);
    void notifyDownloadProgress(qint64 bytesLoaded, qint64 bytesTotal);
    void notifyNewVersion(const QString& version);
    void readyToUpdate(const QString& version, bool isMandatoryUpdate);
    // The update is installed; the program should end for its restart.
    void restartRequested();

public slots:
    void checkUpdates();
    void installUpdate();

protected slots:
    void onReplyFinished();
    void onReplyReadyRead();

private:
    enum class Request
    {
        None,
        Manifest,
        Signature,
        File,
    };

    void reset();
    void fail();
    void setState(States state);
    void attachReply(QNetworkReply* reply, Request kind);
    void onScanFinished();
    void onVerificationFinished();
    void onSignedManifest(const QByteArray& signature);
    void processUpdateInfo();
    void startNextDownload();
    bool appendDownload(const QByteArray& data);
    bool isReadingInfo() const;
    // Takes what the manifest's or the signature's reply holds now; past the cap the check fails.
    bool takeInfo();
    void finishDownload();
    bool isDownloaded(const UpdateFile& file) const;
    bool installFiles();
    bool rollback(const QString& suffix);
    QUrl feedUrl(const QString& path) const;
    QString downloadPlace(const UpdateFile& file) const;
    QString installedPlace(const UpdateFile& file) const;

    QString m_updatesPath;
    QString m_binPath;
    States m_state = Idle;
    QNetworkReply* m_reply = nullptr;
    Request m_request = Request::None;
    QByteArray m_manifestBytes;
    // The body of the manifest's or the signature's reply so far.
    QByteArray m_infoBytes;
    UpdateInfo m_manifest;
    QString m_downloadPath;
    QList<UpdateFile> m_localFiles;
    QList<UpdateFile> m_installList;
    QList<UpdateFile> m_downloadQueue;
    qint64 m_bytesTotal = 0;
    qint64 m_bytesLoaded = 0;
    QFile m_file;
    QTimer m_checkTimer;
    QFutureWatcher<InstalledFiles> m_scan;
    QFutureWatcher<bool> m_verification;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};

} // namespace cvd::autoupdate

/*
 * Stores the media of one organization as files named by id and keeps an index from document ids
 * to local paths. initialize derives the folders and the index path from the organization id and
 * then loads the index; until the folders are set, storing media fails and reading it gives empty
 * bytes. Media go through putFile and getFile straight to disk, while document paths live in
 * m_documentPaths, which is written out whole after a change once the index path is known.
 */
#include "base/files/datacache.h"

#include "base/files/logcategories.h"
#include "core/applog.h"
#include "core/globalconfig.h"
#include "rpc/iorganizationcontext.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace cvd::base {

namespace {

// 0xFF03AD55 and version 1, both little-endian.
constexpr char Magic[4] = {'\x55', '\xAD', '\x03', '\xFF'};
// An index with other bytes here is not loaded, and the next successful save replaces it.
constexpr char Version[4] = {'\x01', '\x00', '\x00', '\x00'};
// Fixes the encoding of the entries: load and save both set it, so that an index written under one
// Qt version reads back under another.
constexpr int StreamVersion = QDataStream::Qt_5_6;

QString joined(const QString& folder, const QString& name)
{
    return folder + QDir::separator() + name;
}

// Empty without a data folder: the cache would land in the root folder.
QString cacheFolder()
{
    const QString& data = config::appDataPath();
    return data.isEmpty() ? QString() : joined(data, QStringLiteral("cache"));
}

void logError(const char* text)
{
    log(logcat::DataCache, LogLevel::Error, 0, text);
}

void logInfo(const char* text)
{
    log(logcat::DataCache, LogLevel::Info, 0, text);
}

} // namespace

DataCache::DataCache(const IOrganizationContext* context)
    : m_context(context)
{}

// The paths are set before load runs, so a false caused by the index alone still leaves the media
// folders in use.
bool DataCache::initialize()
{
    const qint32 organizationId = m_context->organizationId();
    const QString folder = cacheFolder();
    // Clearing the paths turns the cache off: putFile and getFile refuse an empty folder, and save
    // refuses an empty root.
    if (organizationId == 0 || folder.isEmpty()) {
        m_root.clear();
        m_locationsDbPath.clear();
        m_audioDir.clear();
        m_photosDir.clear();
        m_giphyDir.clear();
        return false;
    }
    m_root = joined(folder, QString::number(organizationId));
    if (!QDir().mkpath(m_root)) {
        logError("initialize() failed to create organization cache root");
        return false;
    }
    m_audioDir = joined(m_root, QStringLiteral("audio"));
    m_photosDir = joined(m_root, QStringLiteral("photos"));
    m_giphyDir = joined(m_root, QStringLiteral("giphy"));
    m_locationsDbPath = joined(m_root, QStringLiteral("files.db"));
    return load();
}

// Reads the magic number, the version, the entry count and then pairs of id and path. A missing
// index counts as success, since a new cache has none; a wrong header leaves m_documentPaths as it
// was.
bool DataCache::load()
{
    if (m_locationsDbPath.isEmpty() || !QFileInfo::exists(m_locationsDbPath)) {
        return true;
    }
    QFile file(m_locationsDbPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    if (file.read(sizeof(Magic)) != QByteArray(Magic, sizeof(Magic))) {
        logError("load() bad magic number");
        return false;
    }
    const QByteArray version = file.read(sizeof(Version));
    if (version.size() < qsizetype(sizeof(Version))) {
        logError("failed to read version");
    }
    if (version != QByteArray(Version, sizeof(Version))) {
        logInfo("load() db version changed");
        return false;
    }
    m_documentPaths.clear();
    QDataStream in(&file);
    in.setVersion(StreamVersion);
    quint32 count = 0;
    in >> count;
    // The status is tested on each turn because the count comes from the file: a count of 1000
    // over two stored entries stops at the third read instead of looping on.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint64 id = 0;
        QString path;
        in >> id >> path;
        if (in.status() == QDataStream::Ok) {
            m_documentPaths.insert(id, path);
        }
    }
    // A database cut short loses all its entries.
    if (in.status() != QDataStream::Ok) {
        m_documentPaths.clear();
    }
    return true;
}

bool DataCache::save()
{
    if (m_root.isEmpty()) {
        return false;
    }
    if (!QDir().mkpath(m_root)) {
        logError("save() failed to create organization cache root");
        return false;
    }
    // Written aside and renamed over the old index only once complete.
    QSaveFile file(m_locationsDbPath);
    if (m_locationsDbPath.isEmpty() ||
        !file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        logError("save() failed to create locations db");
        return false;
    }
    if (file.write(Magic, sizeof(Magic)) != qint64(sizeof(Magic))) {
        logError("save() failed to write magic number");
        return false;
    }
    if (file.write(Version, sizeof(Version)) != qint64(sizeof(Version))) {
        logError("save() failed to write version");
        return false;
    }
    QByteArray entries;
    QDataStream out(&entries, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    // The count goes first because load needs it to know how many pairs follow; an empty index is
    // stored with a count of 0.
    out << quint32(m_documentPaths.size());
    for (auto it = m_documentPaths.cbegin(); it != m_documentPaths.cend(); ++it) {
        out << it.key() << it.value();
    }
    if (file.write(entries) != entries.size()) {
        logError("save() failed to write locations");
        return false;
    }
    if (!file.commit()) {
        logError("save() failed to replace locations db");
        return false;
    }
    return true;
}

void DataCache::cleanup()
{
    logInfo("cleanup cached data");
    // An empty root fails this test, which matters because QDir takes an empty path as the current
    // directory, and that would then be removed.
    if (QFileInfo::exists(m_root)) {
        QDir(m_root).removeRecursively();
    }
}

void DataCache::cleanupAll()
{
    logInfo("cleanup all cached data");
    const QString folder = cacheFolder();
    // As in cleanup, the test also stops an empty folder path.
    if (QFileInfo::exists(folder)) {
        QDir(folder).removeRecursively();
    }
}

bool DataCache::putAudio(qint64 id, const QByteArray& data)
{
    return putFile(m_audioDir, id, data, "putAudio() failed to create audio cache");
}

bool DataCache::putImage(qint64 id, const QByteArray& data)
{
    // Only photos refuse the id 0; audio and animations would be stored under the name "0".
    if (id == 0) {
        logError("putImage() null photo id");
        return false;
    }
    return putFile(m_photosDir, id, data, "putImage() failed to create photos cache");
}

bool DataCache::putGiphy(qint64 id, const QByteArray& data)
{
    return putFile(m_giphyDir, id, data, "putGiphy() failed to create giphy cache");
}

QByteArray DataCache::getAudio(qint64 id) const
{
    return getFile(m_audioDir, id);
}

QByteArray DataCache::getImage(qint64 id) const
{
    return getFile(m_photosDir, id);
}

QByteArray DataCache::getGiphy(qint64 id) const
{
    return getFile(m_giphyDir, id);
}

bool DataCache::hasAudio(qint64 id) const
{
    return !m_audioDir.isEmpty() && QFileInfo::exists(joined(m_audioDir, fileName(id)));
}

bool DataCache::updateCachedAudioId(qint64 oldId, qint64 newId)
{
    if (m_audioDir.isEmpty() || !QFileInfo(m_audioDir).isDir()) {
        logError("updateCachedAudioId() audio cache not found");
        return false;
    }
    const QString oldPath = joined(m_audioDir, fileName(oldId));
    if (!QFileInfo::exists(oldPath)) {
        return false;
    }
    return QFile::rename(oldPath, joined(m_audioDir, fileName(newId)));
}

void DataCache::setDocumentPath(qint64 id, const QString& path)
{
    m_documentPaths.insert(quint64(id), path);
    saveChangedPaths();
}

QString DataCache::documentPath(qint64 id) const
{
    return m_documentPaths.value(quint64(id));
}

QByteArray DataCache::readDocument(qint64 id) const
{
    const QString path = documentPath(id);
    return path.isEmpty() ? QByteArray() : readFile(path);
}

bool DataCache::updateDocumentId(qint64 oldId, qint64 newId)
{
    if (oldId == newId) {
        return false;
    }
    // take gives an empty string for an unknown id, so a missing entry and an empty path both end
    // in false. An entry already held under the new id is replaced below.
    const QString path = m_documentPaths.take(quint64(oldId));
    if (path.isEmpty()) {
        return false;
    }
    m_documentPaths.insert(quint64(newId), path);
    saveChangedPaths();
    return true;
}

void DataCache::saveChangedPaths()
{
    // Before initialize there is nowhere to save to; the paths wait for the first save.
    if (!m_locationsDbPath.isEmpty()) {
        save();
    }
}

// Hexadecimal of the unsigned value, so a negative id needs no sign: 255 gives "ff" and -1 gives
// "ffffffffffffffff".
QString DataCache::fileName(qint64 id)
{
    return QString::number(quint64(id), 16);
}

// A file that cannot be opened and a file without content both give empty bytes, so callers cannot
// tell them apart.
QByteArray DataCache::readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool DataCache::putFile(const QString& dir, qint64 id, const QByteArray& data, const char* failure)
{
    if (dir.isEmpty()) {
        return false;
    }
    // mkpath also succeeds for a folder that exists, so it can run before each write.
    if (!QDir().mkpath(dir)) {
        logError(failure);
        return false;
    }
    QFile file(joined(dir, fileName(id)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        return false;
    }
    // A file cut short would read as the whole media.
    if (file.write(data) != data.size()) {
        file.close();
        file.remove();
        return false;
    }
    return true;
}

QByteArray DataCache::getFile(const QString& dir, qint64 id)
{
    return dir.isEmpty() ? QByteArray() : readFile(joined(dir, fileName(id)));
}

} // namespace cvd::base

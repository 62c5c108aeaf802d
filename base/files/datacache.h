#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace cvd {
class IOrganizationContext;
}

namespace cvd::base {

// The on-disk cache of one organization: voice messages, photos and GIF animations stored as files
// named by their ids, and the index "files.db" of the local files of documents. It lives under
// "cache/<organization id>" in the data folder; every path is built from ids only.
class DataCache
{
public:
    // Not owned: the context owns the cache.
    explicit DataCache(const IOrganizationContext* context);

    DataCache(const DataCache&) = delete;
    DataCache& operator=(const DataCache&) = delete;

    // Sets the paths from the organization id and loads the index; false when the cache cannot be
    // used (no organization, no data folder, the folder cannot be made, an unreadable index).
    bool initialize();
    bool load();
    bool save();
    // Removes this organization's folder; the index in memory stays.
    void cleanup();
    // Removes the caches of every organization.
    static void cleanupAll();

    // False when the bytes could not be stored.
    bool putAudio(qint64 id, const QByteArray& data);
    bool putImage(qint64 id, const QByteArray& data);
    bool putGiphy(qint64 id, const QByteArray& data);
    // Empty when the cache holds nothing for the id or it cannot be read.
    QByteArray getAudio(qint64 id) const;
    QByteArray getImage(qint64 id) const;
    QByteArray getGiphy(qint64 id) const;
    bool hasAudio(qint64 id) const;
    // False when there is no file of the old id or one of the new id exists.
    bool updateCachedAudioId(qint64 oldId, qint64 newId);

    // Recording or moving a path saves the index at once.
    void setDocumentPath(qint64 id, const QString& path);
    // Empty when none is recorded.
    QString documentPath(qint64 id) const;
    // The bytes of the recorded file; empty when none is recorded or it cannot be read.
    QByteArray readDocument(qint64 id) const;
    // Moves the recorded path of the old id to the new one; false when there is none.
    bool updateDocumentId(qint64 oldId, qint64 newId);

    // The folder of this organization's cache; empty until initialised.
    const QString& root() const { return m_root; }

private:
    void saveChangedPaths();
    static QString fileName(qint64 id);
    static QByteArray readFile(const QString& path);
    // False when the folder is unknown, cannot be made or the bytes are not all written.
    static bool putFile(const QString& dir, qint64 id, const QByteArray& data, const char* failure);
    static QByteArray getFile(const QString& dir, qint64 id);

    const IOrganizationContext* m_context;
    QString m_root;
    QString m_locationsDbPath;
    QString m_audioDir;
    QString m_photosDir;
    QString m_giphyDir;
    QMap<quint64, QString> m_documentPaths;
};

} // namespace cvd::base

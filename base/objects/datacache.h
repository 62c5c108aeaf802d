#pragma once

#include <QByteArray>
#include <QString>

namespace cvd::base {

// What the media objects need of the organization's on-disk cache: the local files recorded for
// downloaded documents, and the audio and GIF caches keyed by media id. Stands in for the data cache of the
// file transfers, which the context owns and hands out through Context::dataCache.
class DataCache
{
public:
    virtual ~DataCache() = default;

    // Empty when none is recorded.
    virtual QString documentPath(qint64 id) const = 0;
    virtual void setDocumentPath(qint64 id, const QString& path) = 0;
    // The bytes of the recorded file; empty when none is recorded or it cannot be read.
    virtual QByteArray readDocument(qint64 id) const = 0;
    // Moves what is recorded under a temporary id to the id the server gave.
    virtual void updateCachedDocumentId(qint64 oldId, qint64 newId) = 0;

    // Empty when the cache holds nothing for the id or it cannot be read.
    virtual QByteArray audio(qint64 id) const = 0;
    virtual bool hasAudio(qint64 id) const = 0;
    // False when the bytes could not be stored.
    virtual bool putAudio(qint64 id, const QByteArray& data) = 0;
    virtual void updateCachedAudioId(qint64 oldId, qint64 newId) = 0;
    virtual QByteArray gif(qint64 id) const = 0;
    virtual bool putGif(qint64 id, const QByteArray& data) = 0;

protected:
    DataCache() = default;
    DataCache(const DataCache&) = default;
    DataCache& operator=(const DataCache&) = default;
};

} // namespace cvd::base

#pragma once

#include "base/objects/datacache.h"

#include "tests/base/support/contextfixture.h"

#include <QFile>
#include <QHash>

// The organization's cache kept in memory: recorded document files by path, audio and GIF bytes
// by id. A refused id makes putAudio and putGif fail as a cache that cannot be written.
class MemoryCache : public cvd::base::DataCache
{
public:
    QString documentPath(qint64 id) const override { return paths.value(id); }
    void setDocumentPath(qint64 id, const QString& path) override { paths.insert(id, path); }
    QByteArray readDocument(qint64 id) const override
    {
        QFile file(paths.value(id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void updateCachedDocumentId(qint64 oldId, qint64 newId) override
    {
        if (paths.contains(oldId)) {
            paths.insert(newId, paths.take(oldId));
        }
    }
    QByteArray audio(qint64 id) const override { return audios.value(id); }
    bool hasAudio(qint64 id) const override { return audios.contains(id); }
    bool putAudio(qint64 id, const QByteArray& data) override
    {
        if (!writable) {
            return false;
        }
        audios.insert(id, data);
        return true;
    }
    void updateCachedAudioId(qint64 oldId, qint64 newId) override
    {
        if (audios.contains(oldId)) {
            audios.insert(newId, audios.take(oldId));
        }
    }
    QByteArray gif(qint64 id) const override { return gifs.value(id); }
    bool putGif(qint64 id, const QByteArray& data) override
    {
        if (!writable) {
            return false;
        }
        gifs.insert(id, data);
        return true;
    }

    QHash<qint64, QString> paths;
    QHash<qint64, QByteArray> audios;
    QHash<qint64, QByteArray> gifs;
    bool writable = true;
};

// A test context whose data cache is a memory cache.
class CachedContext : public TestContext
{
public:
    cvd::base::DataCache* dataCache() const override { return const_cast<MemoryCache*>(&cache); }
    MemoryCache cache;
};

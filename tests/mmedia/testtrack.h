/*
 * Gives track code a media item whose bytes, path, flags and key a test sets, and which reports
 * itself as valid and fully downloaded. The hooks called on state and other changes only record,
 * so a test can compare the transitions with those it expects.
 */
#pragma once

#include "mmedia/mediatrackbase.h"

#include <QList>
#include <QPair>

// A track over bytes in memory, or over a file, that writes down its hooks and counts the reads of
// its bytes.
class TestTrack : public cvd::mmedia::MediaTrackBase
{
public:
    // Without a key the track's own address serves, so two tracks share a key only when the test
    // passes them the same one.
    TestTrack(qint64 id, qint32 kind, const QByteArray& bytes, qint32 seconds = 0, const QString& name = {},
              const void* key = nullptr)
        : MediaTrackBase(id, seconds, name)
        , m_bytes(bytes)
        , m_key(key != nullptr ? key : this)
    {
        setKind(kind);
        setIsVideo(kind == Video || kind == Gif || kind == GifLikeVideo);
        setHasAudio(kind == Audio);
    }

    void setFilePath(const QString& path) { m_path = path; }

    // Replaces the flags the constructor derived from the kind, for example to give a video sound.
    void setFlags(bool video, bool audio)
    {
        setIsVideo(video);
        setHasAudio(audio);
    }

    const void* mediaKey() const override { return m_key; }
    bool isDownloading() const override { return false; }
    bool isUploading() const override { return false; }
    bool isDownloaded() const override { return true; }
    bool mediaStatusFlag() const override { return false; }
    bool isValid() const override { return true; }
    QByteArray data() const override
    {
        // Counts calls, not bytes; filePath() is not counted.
        ++dataReads;
        return m_bytes;
    }
    QString filePath() const override { return m_path; }
    void cancelDownload() override {}

    QList<QPair<qint32, qint32>> stateChanges;
    int changes = 0;
    mutable int dataReads = 0;

protected:
    void onStateChanged(qint32 oldState, qint32 newState) override
    {
        stateChanges.append({oldState, newState});
    }
    void changed() override { ++changes; }

private:
    QByteArray m_bytes;
    QString m_path;
    const void* m_key;
};

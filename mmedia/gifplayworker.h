#pragma once

#include "mmedia/mediareader.h"

#include <QFutureWatcher>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <map>
#include <memory>

namespace cvd::mmedia {

class MediaTrackBase;

// Animates every GIF and GIF-like track the player hands it, all at once, without sound and
// looping: frames are decoded on a pool of its own, one job at a time per animation, scaled to the
// track's display size and kept, so an animation loops from memory after its first pass; a 16 ms
// tick on the GUI thread hands each track its due frame. Tracks of the same media share one task.
class GifPlayWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int RenderIntervalMs = 16;

    GifPlayWorker();
    ~GifPlayWorker() override;

    void play(const QSharedPointer<MediaTrackBase>& track);
    void stop(const QSharedPointer<MediaTrackBase>& track);
    void stopAll();

    bool isPlaying(qint64 trackId) const;

public slots:
    void onRenderFrames();

private:
    struct GifTask
    {
        ~GifTask();

        QSharedPointer<MediaTrackBase> track;
        std::unique_ptr<MediaReader> reader;
        std::atomic<bool> ended{false};
        bool shared = false;
        VideoFrame frame;
        double lastPts = 0.0;
        qint64 lastShownAt = 0;
        int cacheIndex = 0;
        QList<VideoFrame> decoded;
        QList<VideoFrame> cache;
        bool loopFromCache = false;
        QMutex lock;
        std::atomic<bool> stopRequested{false};
        QFutureWatcher<void> watcher;
    };

    void startDecode(GifTask* task);
    static void decodeFrame(GifTask* task);
    static const void* keyOf(const GifTask& task);
    static void markStopped(const GifTask& task);

    std::map<qint64, std::unique_ptr<GifTask>> m_tasks;
    QThreadPool m_pool;
    QTimer m_timer;
};

} // namespace cvd::mmedia

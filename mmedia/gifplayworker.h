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
// looping: frames are decoded on a pool of its own, one job at a time per animation and at most a
// few ahead of the one shown, scaled to the track's display size and kept, so an animation loops
// from memory after its first pass; one whose frames would take more than the cache's bound keeps
// none and is decoded again on every pass. The readers open on the pool too, in their first job.
// All animations' caches share one budget: an animation whose frames would pass it takes the
// caches of animations out of view (those whose last frame nobody took), which stop until they are
// painted again and then start from their first frame; when those do not make room it keeps none,
// and one out of view itself stops so, its reader closed, rather than decode on every pass.
// A 16 ms tick on the GUI thread hands each track its due frame. Tracks of the same media share
// one task. A reader's decoder holds pictures of the source's size, so the open readers share a
// budget counted in their sources' pixels: a reader counts as the largest source until its
// decoder tells its size, many small animations decode side by side, and one that does not fit
// waits for room, showing nothing yet. A reader with nothing more to decode in its pass (at the
// end, or failed) closes and gives its room up at once; a decoder that grows past its room when
// there is no more closes, and its animation starts again once there is.
class GifPlayWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int RenderIntervalMs = 16;
    static constexpr int MaxFramesAhead = 4;
    // One animation's cache, and all animations' caches together.
    static constexpr qint64 MaxCachedBytes = 16 * 1024 * 1024;
    static constexpr qint64 CacheBudget = 64 * 1024 * 1024;
    // What a reader counts until its decoder tells its size: the largest frame a video decodes at.
    static constexpr qint64 LargestDecoderPixels = qint64(4096) * 2160;
    // The budget of the open readers, in sources of that size; very many small ones fit.
    static constexpr int LargestDecodingAtOnce = 4;

    // A reader alone decodes even when its source is larger than the budget.
    explicit GifPlayWorker(qint64 largestDecoderPixels = LargestDecoderPixels);
    ~GifPlayWorker() override;

    void play(const QSharedPointer<MediaTrackBase>& track);
    void stop(const QSharedPointer<MediaTrackBase>& track);
    void stopAll();

    bool isPlaying(qint64 trackId) const;
    // The bytes of the frames being decoded, decoded ahead and cached, of every animation.
    qint64 bytesHeld() const;
    // The bytes of the frames cached for looping, of every animation.
    qint64 cachedBytes() const;
    // The animations whose readers are open or about to open, and the pixels they count.
    int decodingAnimations() const;
    qint64 decodingPixels() const;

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
        // The bytes of frame's image, written by the job.
        std::atomic<qint64> frameBytes{0};
        double lastPts = 0.0;
        qint64 lastShownAt = 0;
        int cacheIndex = 0;
        QList<VideoFrame> decoded;
        QList<VideoFrame> cache;
        qint64 cachedBytes = 0;
        bool loopFromCache = false;
        // The frames would pass the cache's bound: none is kept and every pass decodes again.
        bool uncached = false;
        // Whether a track of it took the last frame it was handed, as the tick began.
        bool seen = true;
        // Out of view, its cache given up: nothing decodes until a track of it is seen again.
        bool parked = false;
        // A job runs; cleared by the job itself as its last step.
        std::atomic<bool> decoding{false};
        // Set by the first job, which opens the reader: received bytes are read off the GUI thread.
        bool opened = false;
        // The pixels the reader counts of the budget while it is open or about to open, else 0.
        qint64 room = 0;
        // The size of the reader's decoder, told by the job once it opened; 0 before.
        std::atomic<qint64> decoderPixels{0};
        qint32 kind = 0;
        // The next job opens the reader again at the start; frames decoded in the current pass.
        std::atomic<bool> rewind{false};
        std::atomic<int> passFrames{0};
        QMutex lock;
        std::atomic<bool> stopRequested{false};
        QFutureWatcher<void> watcher;
    };

    void startDecode(GifTask* task);
    // The pixels fit beside the other readers' rooms, or no other reader is open.
    bool hasRoom(const GifTask& task, qint64 pixels) const;
    // Closes the reader and gives its room up.
    static void releaseReader(GifTask& task);
    // The reader closes and the animation starts from its first frame the next time it has room.
    static void startAgain(GifTask& task);
    // Gives the cache up; the animation waits, out of view, for a track of it to be seen.
    static void park(GifTask& task);
    static void decodeFrames(GifTask* task);
    static bool decodeFrame(GifTask* task);
    static const void* keyOf(const GifTask& task);
    static void markStopped(const GifTask& task);
    void keep(GifTask& task, const VideoFrame& frame);
    // Whether a track of the task's media took the last frame it was handed.
    bool isSeen(const GifTask& task) const;
    // Makes room for bytes more in the caches, taking those of animations out of view; false
    // when they would not make enough.
    bool makeRoom(const GifTask& task, qint64 bytes);

    const qint64 m_largestDecoderPixels;
    const qint64 m_decodingPixels;
    std::map<qint64, std::unique_ptr<GifTask>> m_tasks;
    QThreadPool m_pool;
    QTimer m_timer;
};

} // namespace cvd::mmedia

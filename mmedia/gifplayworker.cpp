/*
 * Runs many silent looping animations from one timer on the GUI thread and a pool of decoding
 * jobs. Each tick notes which animations were seen, tops up their queues of decoded frames, and
 * hands the frame that is due to every track of the same media. Shown frames move into a cache,
 * which replaces decoding once a pass has ended. The job and the tick share the queue under the
 * task's lock and signal each other through atomics; the task map, the rooms and the caches belong
 * to the GUI thread alone. A reader is closed or given up by the tick only while no job of it
 * runs.
 */
#include "mmedia/gifplayworker.h"

#include "core/applog.h"
#include "mmedia/ffmpegmediareader.h"
#include "mmedia/gifmediareader.h"
#include "mmedia/logcategories.h"
#include "mmedia/mediatrackbase.h"
#include "net/networklayer.h"

#include <QtConcurrent/QtConcurrentRun>

namespace cvd::mmedia {

// The job holds a bare pointer to the task, so the task must outlive it. The flag ends the job's
// loop, the interrupt shortens a read under way where the reader supports it, and the wait covers
// the rest. A shared task has no job.
GifPlayWorker::GifTask::~GifTask()
{
    if (!shared) {
        stopRequested = true;
        if (reader != nullptr) {
            reader->interrupt();
        }
        watcher.waitForFinished();
    }
}

GifPlayWorker::GifPlayWorker(qint64 largestDecoderPixels)
    : m_largestDecoderPixels(largestDecoderPixels)
    , m_decodingPixels(LargestDecodingAtOnce * largestDecoderPixels)
{
    m_timer.setInterval(RenderIntervalMs);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &GifPlayWorker::onRenderFrames);
}

// Members are destroyed in reverse order, the pool before the tasks. Stopping here ends the jobs
// while both still exist and leaves no track marked as playing.
GifPlayWorker::~GifPlayWorker()
{
    stopAll();
}

const void* GifPlayWorker::keyOf(const GifTask& task)
{
    return task.track->mediaKey();
}

bool GifPlayWorker::isPlaying(qint64 trackId) const
{
    return m_tasks.count(trackId) != 0;
}

qint64 GifPlayWorker::bytesHeld() const
{
    qint64 bytes = 0;
    for (const auto& [id, task] : m_tasks) {
        bytes += task->cachedBytes + task->frameBytes;
        // A running job may append to the queue meanwhile. The picture it is reading is counted
        // through the atomic frameBytes instead, as the job writes that frame without the lock.
        QMutexLocker locker(&task->lock);
        for (const VideoFrame& frame : std::as_const(task->decoded)) {
            bytes += frame.image.sizeInBytes();
        }
    }
    return bytes;
}

qint64 GifPlayWorker::cachedBytes() const
{
    qint64 bytes = 0;
    for (const auto& [id, task] : m_tasks) {
        bytes += task->cachedBytes;
    }
    return bytes;
}

// Looks at every task of the same media, the shared ones too: one visible track is enough to keep
// the animation going.
bool GifPlayWorker::isSeen(const GifTask& task) const
{
    const void* key = keyOf(task);
    for (const auto& [id, other] : m_tasks) {
        if (keyOf(*other) == key && other->track->isFrameSeen()) {
            return true;
        }
    }
    return false;
}

int GifPlayWorker::decodingAnimations() const
{
    int count = 0;
    for (const auto& [id, task] : m_tasks) {
        count += task->room > 0 ? 1 : 0;
    }
    return count;
}

qint64 GifPlayWorker::decodingPixels() const
{
    qint64 pixels = 0;
    for (const auto& [id, task] : m_tasks) {
        pixels += task->room;
    }
    return pixels;
}

bool GifPlayWorker::hasRoom(const GifTask& task, qint64 pixels) const
{
    qint64 others = 0;
    for (const auto& [id, other] : m_tasks) {
        if (other.get() != &task) {
            others += other->room;
        }
    }
    // A reader with no others open passes whatever its size, or a source larger than the budget
    // would wait forever. With the default sizes four readers of still unknown size fit together
    // and a fifth waits.
    return others == 0 || others + pixels <= m_decodingPixels;
}

// The first task of a media owns the reader, the queue and the cache; later ones are marked shared
// and only receive its frames. A null track, an id of 0 or a track already playing changes
// nothing.
void GifPlayWorker::play(const QSharedPointer<MediaTrackBase>& track)
{
    if (track.isNull() || track->id() == 0 || m_tasks.count(track->id()) != 0) {
        return;
    }
    track->setState(MediaTrackBase::Playing);
    auto task = std::make_unique<GifTask>();
    task->track = track;
    for (const auto& [id, other] : m_tasks) {
        if (keyOf(*other) == track->mediaKey()) {
            task->shared = true;
            break;
        }
    }
    if (!task->shared) {
        std::unique_ptr<MediaReader> reader;
        const qint32 kind = track->kind();
        // A track in a file is read there, in the reader's first job.
        const QString path = track->filePath();
        if (kind == MediaTrackBase::Video || kind == MediaTrackBase::GifLikeVideo) {
            reader = path.isEmpty() ? std::make_unique<FFmpegMediaReader>(track->data())
                                    : std::make_unique<FFmpegMediaReader>(path);
        } else if (kind == MediaTrackBase::Gif) {
            reader = path.isEmpty() ? std::make_unique<GifMediaReader>(track->data(), false)
                                    : std::make_unique<GifMediaReader>(path, false);
        } else {
            log(logcat::Media, LogLevel::Error, 0, "GifPlayerWorker::play() incorrect track type =", kind);
        }
        if (reader != nullptr) {
            task->reader = std::move(reader);
            task->kind = kind;
            startDecode(task.get());
        }
    }
    m_tasks.emplace(track->id(), std::move(task));
    if (!m_timer.isActive()) {
        m_timer.start();
    }
}

// Called on every tick, so a task that has to wait for room or for space in its queue is simply
// tried again. Past the first check no job runs, which is what allows closing the reader here.
void GifPlayWorker::startDecode(GifTask* task)
{
    if (task->reader == nullptr || task->stopRequested || task->decoding) {
        return;
    }
    if (task->ended) {
        // Nothing more to decode in this pass: the reader opens again if the pass starts over.
        releaseReader(*task);
        return;
    }
    const qint64 decoder = task->decoderPixels;
    // The first job runs on the room of the largest source; now the decoder's real size is known.
    // A 480 x 270 source shrinks its room to 129600 pixels at once, while a larger one must fit
    // beside the others or close and start over.
    if (task->room > 0 && decoder > 0 && decoder != task->room) {
        if (decoder < task->room || hasRoom(*task, decoder)) {
            task->room = decoder;
        } else {
            startAgain(*task);
        }
    }
    {
        QMutexLocker locker(&task->lock);
        if (task->decoded.size() >= MaxFramesAhead) {
            return;
        }
    }
    if (task->room == 0) {
        const qint64 pixels = decoder > 0 ? decoder : m_largestDecoderPixels;
        if (!hasRoom(*task, pixels)) {
            return;
        }
        task->room = pixels;
    }
    // Set before the job is queued, or the next tick could start a second job on the same reader.
    task->decoding = true;
    task->watcher.setFuture(QtConcurrent::run(&m_pool, [task] { decodeFrames(task); }));
}

void GifPlayWorker::decodeFrames(GifTask* task)
{
    // Up to a few frames ahead of the one shown; the render tick starts the next job.
    while (!task->stopRequested && decodeFrame(task)) {
        QMutexLocker locker(&task->lock);
        if (task->decoded.size() >= MaxFramesAhead) {
            break;
        }
    }
    // The last touch of the task: the GUI thread may start the next job from here on.
    task->decoding = false;
}

// Runs on the pool and reads one frame into the queue; false ends the job. The exchange takes a
// rewind request exactly once, and closing first makes open() start from the first frame.
bool GifPlayWorker::decodeFrame(GifTask* task)
{
    const bool rewind = task->rewind.exchange(false);
    if (rewind || !task->opened) {
        if (rewind) {
            task->reader->close();
            task->passFrames = 0;
        }
        if (!task->reader->open()) {
            // Logged only when the reader never opened, not when a later pass fails to open it
            // again.
            if (!task->opened) {
                log(logcat::Media, LogLevel::Error, 0,
                    "GifPlayerWorker::play() failed initializing reader for track type =", task->kind);
            }
            task->ended = true;
            return false;
        }
        task->opened = true;
    }
    // A large source is scaled in its conversion: no picture of its decoded size is kept.
    const QSize size = task->track->displaySize();
    task->reader->setFrameSize(size);
    const MediaReader::ReadResult result = task->reader->readVideoFrame(&task->frame, false);
    const QSize decoder = task->reader->decodedSize();
    task->decoderPixels = qint64(decoder.width()) * decoder.height();
    task->frameBytes = task->frame.image.sizeInBytes();
    if (result != MediaReader::Ok) {
        // The end, or a reader that keeps failing: what was decoded loops.
        task->ended = true;
        return false;
    }
    ++task->passFrames;
    VideoFrame frame;
    frame.pts = task->frame.pts;
    // Covers readers that ignore setFrameSize, such as the GIF one. Either branch gives the queued
    // frame pixels of its own, as task->frame is read into again, and the lock is taken only after
    // this slow work.
    if (!size.isEmpty() && size != task->frame.image.size()) {
        frame.image = task->frame.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        frame.image = task->frame.image.copy();
    }
    frame.state = VideoFrame::Ready;
    QMutexLocker locker(&task->lock);
    task->decoded.append(frame);
    return true;
}

void GifPlayWorker::onRenderFrames()
{
    // The timer is single shot, so returning here ends the ticking until play() starts it again.
    if (m_tasks.empty()) {
        return;
    }
    // Before any frame of this tick is handed out: a frame handed now is painted after the tick.
    for (const auto& [id, task] : m_tasks) {
        task->seen = !task->shared && isSeen(*task);
    }
    for (const auto& [id, task] : m_tasks) {
        if (task->shared) {
            continue;
        }
        if (task->parked) {
            if (!task->seen) {
                // Its reader and frames go once its job is over; it starts again from its first frame.
                if (!task->decoding) {
                    startAgain(*task);
                    task->ended = false;
                }
                continue;
            }
            task->parked = false;
        }
        VideoFrame candidate;
        bool fromDecoded = false;
        if (!task->loopFromCache) {
            QMutexLocker locker(&task->lock);
            if (!task->decoded.isEmpty()) {
                candidate = task->decoded.first();
                fromDecoded = true;
            } else {
                // The job queues its last frame before it sets ended, so an empty queue with ended
                // set, checked under the lock, means every frame was shown and the cache holds the
                // whole pass.
                task->loopFromCache = task->ended && !task->uncached && !task->cache.isEmpty();
            }
        }
        // Requiring a frame in the last pass keeps a source that yields none from being opened
        // again on every tick.
        if (!fromDecoded && task->uncached && task->ended && !task->decoding && task->passFrames > 0) {
            // The pass is over and nothing is kept: decode the animation again from its start.
            task->ended = false;
            task->rewind = true;
        }
        // Also called while looping from the cache: with ended set, this is what closes the reader
        // and frees its room for a waiting animation.
        startDecode(task.get());
        if (task->loopFromCache) {
            candidate = task->cache.at(task->cacheIndex);
            fromDecoded = false;
        } else if (!fromDecoded) {
            continue;
        }
        if (candidate.state != VideoFrame::Ready || candidate.image.isNull()) {
            continue;
        }
        const qint64 now = net::networkElapsedMs();
        // Measured from the frame shown last: pts 0.10 after 0.04 is due 60 ms later, the 0.5
        // rounding to the nearest millisecond. Until then the frame stays at the head of the
        // queue.
        const bool due = candidate.pts == 0.0 ||
                         now - task->lastShownAt >= qint64((candidate.pts - task->lastPts) * 1000.0 + 0.5);
        if (!due) {
            continue;
        }
        const void* key = keyOf(*task);
        for (const auto& [otherId, other] : m_tasks) {
            if (keyOf(*other) == key) {
                other->track->setCurrentFrame(candidate.image);
            }
        }
        task->lastPts = candidate.pts;
        task->lastShownAt = now;
        if (task->loopFromCache) {
            task->cacheIndex = (task->cacheIndex + 1) % int(task->cache.size());
        } else {
            // keep() may park the task but leaves the queue alone, and the job only appends, so
            // the head is still the frame just shown.
            keep(*task, candidate);
            QMutexLocker locker(&task->lock);
            task->decoded.removeFirst();
        }
    }
    m_timer.start();
}

// Must not be called while a job runs. A room of 0 means the reader is already closed, which makes
// a second call harmless.
void GifPlayWorker::releaseReader(GifTask& task)
{
    if (task.room > 0) {
        task.reader->close();
        task.room = 0;
        // The reader's last picture, of the source's size for a GIF: the next pass makes another.
        task.frame = VideoFrame();
        task.frameBytes = 0;
    }
}

void GifPlayWorker::startAgain(GifTask& task)
{
    releaseReader(task);
    {
        QMutexLocker locker(&task.lock);
        task.decoded.clear();
    }
    task.cache.clear();
    task.cachedBytes = 0;
    task.cacheIndex = 0;
    task.uncached = false;
    task.lastPts = 0.0;
    task.rewind = true;
}

void GifPlayWorker::park(GifTask& task)
{
    task.cache.clear();
    task.cachedBytes = 0;
    task.cacheIndex = 0;
    task.loopFromCache = false;
    task.parked = true;
}

// Counts first what the unseen animations hold, so that none is parked in vain. With 60 MB held
// and 8 needed of 64, unseen caches of 3 MB fail and stay; with 6 and 4 MB, parking the first is
// enough.
bool GifPlayWorker::makeRoom(const GifTask& task, qint64 bytes)
{
    const qint64 held = cachedBytes();
    if (held + bytes <= CacheBudget) {
        return true;
    }
    qint64 unseen = 0;
    for (const auto& [id, other] : m_tasks) {
        if (other.get() != &task && !other->seen) {
            unseen += other->cachedBytes;
        }
    }
    if (held - unseen + bytes > CacheBudget) {
        return false;
    }
    qint64 freed = 0;
    for (const auto& [id, other] : m_tasks) {
        if (held - freed + bytes <= CacheBudget) {
            break;
        }
        if (other.get() != &task && !other->seen && other->cachedBytes > 0) {
            freed += other->cachedBytes;
            park(*other);
        }
    }
    return true;
}

void GifPlayWorker::keep(GifTask& task, const VideoFrame& frame)
{
    const qint64 bytes = frame.image.sizeInBytes();
    if (task.cachedBytes + bytes <= MaxCachedBytes && cachedBytes() + bytes > CacheBudget && !task.seen) {
        // Out of view itself: it gives its own cache up rather than take another's, and stops, one
        // that keeps none as well rather than decode on every pass.
        park(task);
        return;
    }
    if (task.uncached) {
        return;
    }
    // makeRoom() comes last because it parks other animations, which a task over its own bound
    // must not cause. At 1,000,000 bytes a frame, 16 frames fit and the 17th drops the cache.
    if (task.cachedBytes + bytes > MaxCachedBytes || !makeRoom(task, bytes)) {
        task.uncached = true;
        task.cache.clear();
        task.cachedBytes = 0;
        return;
    }
    task.cache.append(frame);
    task.cachedBytes += bytes;
}

// Ends every track of the same media, as shared tasks would get no more frames without the one
// that owns the reader. Erasing that one waits for its job.
void GifPlayWorker::stop(const QSharedPointer<MediaTrackBase>& track)
{
    if (track.isNull()) {
        return;
    }
    const void* key = track->mediaKey();
    for (auto it = m_tasks.begin(); it != m_tasks.end();) {
        if (keyOf(*it->second) == key) {
            markStopped(*it->second);
            it = m_tasks.erase(it);
        } else {
            ++it;
        }
    }
}

void GifPlayWorker::stopAll()
{
    for (const auto& [id, task] : m_tasks) {
        markStopped(*task);
    }
    m_tasks.clear();
}

void GifPlayWorker::markStopped(const GifTask& task)
{
    // A track left playing would never be started again.
    if (task.track->isPlaying() || task.track->isPaused()) {
        task.track->setState(MediaTrackBase::Stopped);
    }
}

} // namespace cvd::mmedia

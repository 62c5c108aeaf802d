/*
 * Plays one audio or video track at a time on worker threads and hands animations to a worker of
 * their own. play makes a track current, openReader opens its reader off the GUI thread,
 * startWorkers builds the workers, and their queued reports reach onWorkerStateChanged, which ends
 * the track and starts the waiting one. Commands travel to the workers as queued signals; a pause,
 * position or volume given while the reader opens is stored and applied afterwards. stopWorkers
 * raises m_playback, so that state and progress reports from an earlier playback are recognised
 * and dropped.
 */
#include "mmedia/player.h"

#include "core/applog.h"
#include "mmedia/audioplaydevice.h"
#include "mmedia/audioplayworker.h"
#include "mmedia/ffmpegmediareader.h"
#include "mmedia/gifplayworker.h"
#include "mmedia/logcategories.h"
#include "mmedia/mediatrackbase.h"
#include "mmedia/videoplayworker.h"
#include "net/networklayer.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace cvd::mmedia {

namespace {

// A track in a file is told by the file's size, so that the GUI thread reads none of it.
bool hasMedia(const MediaTrackBase& track)
{
    // QFileInfo gives size 0 for a missing file, so missing and empty files both count as no
    // media.
    const QString path = track.filePath();
    return !path.isEmpty() ? QFileInfo(path).size() > 0 : !track.data().isEmpty();
}

// The reader of a track's file, which opens it on the open thread, or of its bytes; none without either.
std::shared_ptr<MediaReader> readerOf(const MediaTrackBase& track)
{
    const QString path = track.filePath();
    if (!path.isEmpty()) {
        return QFileInfo(path).size() > 0 ? std::make_shared<FFmpegMediaReader>(path) : nullptr;
    }
    const QByteArray data = track.data();
    return data.isEmpty() ? nullptr : std::make_shared<FFmpegMediaReader>(data);
}

} // namespace

Player::Player()
    : m_device(AudioPlayDevice::instance())
{
    m_awaitTimer.setSingleShot(true);
    connect(&m_awaitTimer, &QTimer::timeout, this, &Player::checkAwaitingPlayback);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &Player::showVideoFrameTimerShot);
    // With one thread, readers open one after another in the order asked for.
    m_openThread.setMaxThreadCount(1);
}

Player::~Player()
{
    // The threads must have ended before their QThread objects are destroyed with the player.
    releaseAnimations();
    stopWorkers();
}

std::shared_ptr<MediaReader> Player::currentReader() const
{
    return m_reader;
}

void Player::play(const QSharedPointer<MediaTrackBase>& track, bool paused)
{
    if (track.isNull()) {
        log(logcat::Media, LogLevel::Error, 0, "Player::play() track is null");
        return;
    }
    // Animations never become the current track, so they run beside a playing video or sound and
    // do not stop it.
    if (track->isAnimation()) {
        if (m_gifWorker == nullptr) {
            m_gifWorker = std::make_unique<GifPlayWorker>();
        }
        m_gifWorker->play(track);
        return;
    }
    if (track->isAudio() && !canPlayAudio()) {
        log(logcat::Media, LogLevel::Info, 0, "Player::play(): audio playback not initialized");
        return;
    }
    if (!m_currentTrack.isNull()) {
        // The switch completes when the worker reports the stop.
        m_waitingTrack = track;
        // m_waitingTrack has to be set by now, because endOpening takes it within the call. It
        // holds one track, so the last request wins: with A playing, play(B) and then play(C) make
        // C follow A. The paused argument is not kept for a waiting track.
        if (m_opening) {
            endOpening();
        } else {
            emit stopCmd(track->isVideo());
        }
        return;
    }
    // Checked before the track becomes current, so a track without media leaves the player as it
    // was.
    if (!hasMedia(*track)) {
        log(logcat::Media, LogLevel::Error, 0, "Player::play() failed to load track media data");
        return;
    }
    m_currentTrack = track;
    startCurrentTrack(paused, "Player::play() failed to load track media data");
}

bool Player::canPlayAudio() const
{
    return m_device->isOpened();
}

void Player::startCurrentTrack(bool paused, const char* noDataMessage)
{
    // Goes round again only when a track has no media. With current A and waiting B, A fails and B
    // becomes current; if B has none either, the current track ends up null and the loop stops.
    while (!m_currentTrack.isNull()) {
        if (std::shared_ptr<MediaReader> reader = readerOf(*m_currentTrack)) {
            openReader(reader, paused);
            return;
        }
        log(logcat::Media, LogLevel::Error, 0, noDataMessage);
        // Nothing would ever report on this track: it fails, and the waiting track goes next.
        stopWorkers();
        m_currentTrack->setState(MediaTrackBase::Failed);
        m_currentTrack = m_waitingTrack;
        m_waitingTrack.reset();
        // The pause was asked for the first track only.
        paused = false;
    }
}

void Player::openReader(const std::shared_ptr<MediaReader>& reader, bool paused)
{
    // Received bytes are read off the GUI thread; the answer of an open overtaken by a stop, a
    // reset or another track is dropped.
    stopWorkers();
    // Set after stopWorkers, which clears m_opening and raises m_playback; the number captured
    // below must be the new one.
    m_opening = true;
    m_openPaused = paused;
    // -1 means that no seek was asked for while opening.
    m_openPosition = -1;
    m_openVolume.reset();
    const quint64 playback = m_playback;
    auto* watcher = new QFutureWatcher<bool>(this);
    // Connected before setFuture, so that an open that ends at once is not missed.
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, reader, playback] {
        watcher->deleteLater();
        if (playback == m_playback && m_opening) {
            startWorkers(reader, watcher->result());
        }
    });
    // The task holds the reader and nothing of the player, so an overtaken open can run to its end
    // with the reader kept alive.
    watcher->setFuture(QtConcurrent::run(&m_openThread, [reader] { return reader->open(); }));
}

void Player::startWorkers(const std::shared_ptr<MediaReader>& reader, bool opened)
{
    m_opening = false;
    // Only logged here; a reader that yields no worker makes the track fail further down.
    if (!opened) {
        log(logcat::Media, LogLevel::Error, 0, "Player::startWorkers() reader init failed");
    }
    m_reader = reader;
    // The workers get the reader through this callback, so m_reader is set before their threads
    // start, and stopWorkers resets it only after they have ended.
    const auto source = [this] { return currentReader(); };
    // Without an output device a video still shows its pictures, without its sound.
    const bool withAudio = m_reader->hasAudio() && m_device->isOpened();
    if (withAudio) {
        m_audioThread = std::make_unique<QThread>();
        m_audioWorker = new AudioPlayWorker(m_audioThread.get(), source);
        AudioPlayWorker* worker = m_audioWorker;
        connect(this, &Player::playCmd, worker, &AudioPlayWorker::play, Qt::QueuedConnection);
        connect(this, &Player::pauseCmd, worker, &AudioPlayWorker::pause, Qt::QueuedConnection);
        connect(this, &Player::resumeCmd, worker, &AudioPlayWorker::resume, Qt::QueuedConnection);
        connect(this, &Player::muteCmd, worker, &AudioPlayWorker::muteAudio, Qt::QueuedConnection);
        connect(this, &Player::unmuteCmd, worker, &AudioPlayWorker::unmuteAudio, Qt::QueuedConnection);
        connect(this, &Player::setPositionCmd, worker, &AudioPlayWorker::setPosition, Qt::QueuedConnection);
        connect(this, &Player::setVolumeCmd, worker, &AudioPlayWorker::setVolume, Qt::QueuedConnection);
        connect(this, &Player::stopCmd, worker, &AudioPlayWorker::stop, Qt::QueuedConnection);
        // Exactly one worker reports state and progress: the audio worker when there is one,
        // otherwise the video worker. With both reporting, one end of track would be handled
        // twice.
        connectReports(worker, m_reader->hasVideo());
        // Posted before playCmd, so the volume is in place when playback starts. It goes straight
        // to the worker because setVolume has already emitted setVolumeCmd.
        if (m_openVolume.has_value()) {
            const float volume = *m_openVolume;
            QMetaObject::invokeMethod(
                worker, [worker, volume] { worker->setVolume(volume); }, Qt::QueuedConnection);
        }
        m_audioThread->start(QThread::InheritPriority);
    }
    if (m_reader->hasVideo()) {
        m_videoThread = std::make_unique<QThread>();
        m_videoWorker = new VideoPlayWorker(m_videoThread.get(), m_currentTrack->frameQueue(), source);
        VideoPlayWorker* worker = m_videoWorker;
        connect(this, &Player::playCmd, worker, &VideoPlayWorker::play, Qt::QueuedConnection);
        connect(this, &Player::pauseCmd, worker, &VideoPlayWorker::pause, Qt::QueuedConnection);
        connect(this, &Player::resumeCmd, worker, &VideoPlayWorker::resume, Qt::QueuedConnection);
        connect(this, &Player::stopCmd, worker, &VideoPlayWorker::stop, Qt::QueuedConnection);
        connect(this, &Player::setScalingHint, worker, &VideoPlayWorker::setScalingHint);
        const quint64 playback = m_playback;
        // A paused frame read for an earlier playback must not land on the track that is current
        // now.
        connect(worker, &VideoPlayWorker::pausedFrameRead, this, [this, playback](const VideoFrame& frame) {
            if (playback == m_playback && !m_currentTrack.isNull()) {
                m_currentTrack->setVideoFrame(frame);
            }
        });
        worker->setWithoutSound(!withAudio);
        // Seeks go to the audio worker when there is one; the video worker takes them only when it
        // plays alone.
        if (!withAudio) {
            connect(this, &Player::setPositionCmd, worker, &VideoPlayWorker::setPosition,
                    Qt::QueuedConnection);
            connectReports(worker, true);
        }
        m_pacer.restart();
        m_videoThread->start(QThread::InheritPriority);
        worker->setScalingHint(m_currentTrack->displaySize());
    }
    if (m_audioWorker == nullptr && m_videoWorker == nullptr) {
        // Nothing would ever report on this track: it fails, and the waiting track goes next.
        stopWorkers();
        m_currentTrack->setState(MediaTrackBase::Failed);
        m_currentTrack = m_waitingTrack;
        m_waitingTrack.reset();
        startCurrentTrack(false, "Player::startWorkers() failed to load track media data");
        return;
    }
    // Emitted after all connections are made, since a signal without a receiver is lost. The seek
    // follows so that each worker gets it after the play command.
    emit playCmd(m_currentTrack->kind(), m_openPaused);
    if (m_openPosition >= 0) {
        emit setPositionCmd(m_openPosition);
    }
}

void Player::endOpening()
{
    // Raises m_playback first, so the answer of the running open is dropped. The call below then
    // takes the same path as a worker's stop report: the track becomes Stopped and the waiting one
    // starts.
    stopWorkers();
    onWorkerStateChanged(MediaTrackBase::Stopped);
}

template <typename Worker> void Player::connectReports(Worker* worker, bool pausedFrames)
{
    // States and progress still queued from the workers of an earlier playback are dropped.
    const quint64 playback = m_playback;
    // Compares the number captured at connection with the present one. If it was 5 and stopWorkers
    // has since made it 6, a queued Stopped from the old worker no longer ends the new track.
    const auto current = [this, playback] { return playback == m_playback; };
    connect(
        worker, &Worker::progress, this,
        [this, current](qint64 time) {
            if (current()) {
                onWorkerProgress(time);
            }
        },
        Qt::QueuedConnection);
    connect(
        worker, &Worker::stateChanged, this,
        [this, current](int state) {
            if (current()) {
                onWorkerStateChanged(state);
            }
        },
        Qt::QueuedConnection);
    // The end of a track arrives after its stopped state, which ends the playback: always passed on.
    connect(worker, &Worker::finished, this, &Player::finished);
    if (pausedFrames) {
        connect(worker, &Worker::canReadPausedVideoFrame, this, [this, current] {
            if (current()) {
                readPausedVideoFrame();
            }
        });
    }
}

void Player::stopWorkers()
{
    // Raised before the threads end, so whatever they still send while being waited for already
    // counts as old.
    ++m_playback;
    m_opening = false;
    // A read the workers are in, through a long stretch of a received file, ends at once.
    if (m_reader != nullptr) {
        m_reader->interrupt();
    }
    if (m_videoWorker != nullptr) {
        // quit only asks the event loop to end; wait blocks the GUI thread until it has, because
        // destroying a running QThread aborts the program.
        m_videoThread->quit();
        m_videoThread->wait();
        m_videoThread.reset();
        m_frameTimer.stop();
        m_videoWorker = nullptr;
    }
    if (m_audioWorker != nullptr) {
        m_audioThread->quit();
        m_audioThread->wait();
        m_audioThread.reset();
        m_audioWorker = nullptr;
    }
    m_reader.reset();
}

void Player::pause()
{
    if (m_opening) {
        // No worker exists yet; startWorkers passes the flag on with playCmd.
        m_openPaused = true;
    } else if (!m_currentTrack.isNull()) {
        emit pauseCmd();
    }
}

void Player::resume(qint32 fadeInDurationMs)
{
    if (m_currentTrack.isNull()) {
        return;
    }
    if (m_opening) {
        m_openPaused = false;
        return;
    }
    // The pacer is fed wall time, which ran on during the pause, so its timing starts afresh.
    if (m_reader != nullptr && m_reader->hasVideo()) {
        m_pacer.restart();
        m_currentTrack->clearFrame();
    }
    emit resumeCmd(fadeInDurationMs);
}

void Player::stop(const QSharedPointer<MediaTrackBase>& track)
{
    // A null track stands for the current one. Any other track than the current is stopped only if
    // it is an animation; a waiting track stays waiting.
    if (!track.isNull() && track != m_currentTrack) {
        if (track->isAnimation()) {
            if (m_gifWorker != nullptr) {
                m_gifWorker->stop(track);
            }
        } else {
            log(logcat::Media, LogLevel::Error, 0, "Player::stop() track is null");
        }
        return;
    }
    // With no worker to report a stop, the track is ended here, within the call.
    if (m_opening) {
        endOpening();
        return;
    }
    if (!m_currentTrack.isNull() && m_currentTrack->isAudio() && !m_device->isOpened()) {
        log(logcat::Media, LogLevel::Info, 0, "audio playback not initialized");
        return;
    }
    // The track stays current until the worker's report arrives in onWorkerStateChanged, which
    // then starts a waiting track.
    emit stopCmd(false);
}

void Player::setPosition(qint64 ms)
{
    if (m_opening) {
        // Only the last position asked for is kept.
        m_openPosition = ms;
        return;
    }
    // A video playing without sound seeks on its video worker.
    if (!m_device->isOpened() && m_videoWorker == nullptr) {
        log(logcat::Media, LogLevel::Info, 0, "Player::setPosition(): audio playback not initialized");
        return;
    }
    if (!m_currentTrack.isNull()) {
        emit setPositionCmd(ms);
    }
}

void Player::setVolume(float volume)
{
    if (!m_device->isOpened()) {
        log(logcat::Media, LogLevel::Info, 0, "Player::setVolume(): audio playback not initialized");
        return;
    }
    emit setVolumeCmd(volume);
    // No worker is connected to the signal yet, so the value is kept for startWorkers.
    if (m_opening) {
        m_openVolume = volume;
    }
}

float Player::volume() const
{
    return m_audioWorker != nullptr ? m_audioWorker->volume() : 1.f;
}

void Player::setVideoScalingHint(const QSize& size)
{
    if (!m_currentTrack.isNull() && m_videoWorker != nullptr) {
        emit setScalingHint(size);
    }
}

bool Player::hasVideoOutput() const
{
    return !m_currentTrack.isNull() && m_currentTrack->isVideo() && m_videoWorker != nullptr;
}

void Player::releaseAnimations()
{
    if (m_gifWorker != nullptr) {
        m_gifWorker->stopAll();
        m_gifWorker.reset();
    }
}

void Player::reset()
{
    // Video plays without the audio output too, so the workers stop and the tracks go either way.
    if (m_device->isOpened()) {
        emit stopCmd(true);
    } else {
        log(logcat::Media, LogLevel::Info, 0, "Player::reset(): audio playback not initialized");
    }
    // Must come before the tracks are released: the video worker holds a bare pointer to the
    // current track's frame queue. Unlike stop, reset starts no waiting track and sets no state on
    // the one it drops.
    stopWorkers();
    m_awaitTimer.stop();
    m_pendingSounds.clear();
    m_frameTimer.stop();
    m_waitingTrack.reset();
    m_currentTrack.reset();
    m_pacer.reset();
}

void Player::onWorkerProgress(qint64 time)
{
    if (!m_currentTrack.isNull()) {
        m_currentTrack->setPosition(time);
    }
}

void Player::onWorkerStateChanged(int state)
{
    if (!m_currentTrack.isNull()) {
        // Accepts 0 to 3. Any other value, 7 for instance, sets None and then ends the track below
        // as a stop would.
        if (state >= MediaTrackBase::Playing && state <= MediaTrackBase::Failed) {
            m_currentTrack->setState(state);
        } else {
            m_currentTrack->setState(MediaTrackBase::None);
            log(logcat::Media, LogLevel::Error, 0, "player: unknown state");
        }
        if (m_currentTrack->isVideo()) {
            if (state == MediaTrackBase::Playing) {
                // start() without an argument reuses the last interval, which is 0 for a timer not
                // used before, so the first shot then comes as soon as the event loop is free.
                m_frameTimer.start();
            } else {
                m_frameTimer.stop();
            }
        }
        if (state == MediaTrackBase::Playing || state == MediaTrackBase::Paused) {
            return;
        }
    } else if (state == MediaTrackBase::Playing || state == MediaTrackBase::Paused) {
        log(logcat::Media, LogLevel::Error, 0, "Player::onWorkerStateChanged() active task is null");
        return;
    }
    // Reached for ended tracks only. The video thread has to be gone before m_currentTrack is
    // replaced, as its worker uses a frame queue that lives in the track.
    stopWorkers();
    m_pacer.reset();
    m_currentTrack = m_waitingTrack;
    m_waitingTrack.reset();
    startCurrentTrack(false, "Player::onWorkerStateChanged() failed to load track media data");
}

void Player::readPausedVideoFrame()
{
    // Read on the video worker's thread: the GUI thread reads nothing of a received file.
    if (!m_currentTrack.isNull() && m_videoWorker != nullptr) {
        QMetaObject::invokeMethod(m_videoWorker, &VideoPlayWorker::readPausedFrame, Qt::QueuedConnection);
    }
}

void Player::showVideoFrameTimerShot()
{
    // Returning without arming the single-shot timer ends the chain of shots.
    if (m_currentTrack.isNull() || m_videoWorker == nullptr) {
        return;
    }
    quint64 generation = 0;
    const VideoFrame frame = m_videoWorker->upcomingFrame(&generation);
    // Nothing is decoded yet, so look again in 16 ms.
    if (frame.state != VideoFrame::Ready) {
        m_frameTimer.start(16);
        return;
    }
    // Timing built on frames of another generation is not carried over.
    if (generation != m_pacedGeneration) {
        m_pacedGeneration = generation;
        m_pacer.restart();
    }
    // In seconds, the unit of pts, which setVideoFrame multiplies by 1000 to get milliseconds.
    const double now = double(net::networkElapsedMs()) / 1000.0;
    // With an audio worker the pacer also gets the sound's clock; otherwise it has wall time alone
    // and the 0.0 is only a filler.
    const bool withAudio = m_reader != nullptr && m_reader->hasAudio() && m_audioWorker != nullptr;
    const FramePacer::Step step =
        m_pacer.next(frame.pts, now, withAudio, withAudio ? m_audioWorker->audioClock() : 0.0);
    m_frameTimer.start(step.timerMs);
    // A frame held till its time stays next; the one on show stays.
    if (!step.held) {
        // Done before frameReady, which notifies the track's viewers, so that a picture fetched
        // during that call comes after the step.
        m_videoWorker->nextFrame();
    }
    if (step.frameDue) {
        m_currentTrack->frameReady();
    }
}

} // namespace cvd::mmedia

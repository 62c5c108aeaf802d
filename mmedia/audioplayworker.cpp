/*
 * Drives the streamed sound of one playback from timer ticks on a single thread. play() fetches
 * the reader, queues a first chunk and starts the tick, which refills the device, reports
 * progress, notices the end and re-arms itself while something sounds. Pauses and seeks of a
 * playing track go in stages: a gain ramp, then the callback in m_afterFadeOut, then a delayed
 * step in the action queue. The sample counters tie it together: the reader's duration less
 * m_unreadSamples marks how far audio has been queued, and m_baseSamples plus the device's played
 * count marks what is heard.
 */
#include "mmedia/audioplayworker.h"

#include "core/applog.h"
#include "mmedia/audioplaydevice.h"
#include "mmedia/logcategories.h"
#include "mmedia/mediareader.h"

#include <QThread>

#include <algorithm>

namespace cvd::mmedia {

namespace {

// These codes are the device's numbering, not the State enum: 1 is playing here, while State has 1
// for Paused. Comparing one with the other would compile without complaint.
constexpr int StreamSource = -1;
constexpr int SourcePlaying = 1;
constexpr int SourcePaused = 2;
constexpr int SourceStopped = 3;
constexpr int SourceInitial = 0;
constexpr float MaxGain = 1.3f;

void logError(const char* message)
{
    log(logcat::Media, LogLevel::Error, 0, message);
}

} // namespace

AudioPlayWorker::AudioPlayWorker(QThread* thread, ReaderSource readerSource)
    : m_device(AudioPlayDevice::instance())
    , m_readerSource(std::move(readerSource))
    , m_readTimer(this)
    , m_fadeTimer(this)
    , m_actionTimer(this)
{
    // Single shot, because each tick decides at its end whether to start the next; a slow decode
    // therefore delays the following tick.
    m_readTimer.setSingleShot(true);
    m_readTimer.setInterval(ReadIntervalMs);
    m_fadeTimer.setInterval(FadeTickMs);
    m_actionTimer.setSingleShot(true);
    // The timers are children of this object, so they change threads with it. They must not be
    // running yet, since a timer has to be started and stopped on its own thread.
    moveToThread(thread);
    connect(thread, &QThread::finished, this, &QObject::deleteLater);
    connect(&m_readTimer, &QTimer::timeout, this, &AudioPlayWorker::audioReadTimerShot);
    connect(&m_fadeTimer, &QTimer::timeout, this, &AudioPlayWorker::fadeTimerShot);
    connect(&m_actionTimer, &QTimer::timeout, this, &AudioPlayWorker::runNextAction);
    connect(this, &AudioPlayWorker::fadeOutFinished, this, &AudioPlayWorker::onFadeOutFinished);
}

AudioPlayWorker::~AudioPlayWorker()
{
    m_readTimer.stop();
    // A thread ended before its stop command arrived leaves nothing playing.
    if (m_state == Playing || m_state == Paused) {
        m_device->stopStream();
    }
}

bool AudioPlayWorker::deviceReady() const
{
    return m_device->isOpened() && m_reader != nullptr;
}

// The reader's clock runs ahead of the ear by what the device still has queued. With the reader at
// 10.0 s and 88200 samples queued at 44100 Hz the result is 8.0 s. The local shared_ptr keeps the
// reader alive during the sum.
double AudioPlayWorker::audioClock() const
{
    const std::shared_ptr<MediaReader> reader = m_reader;
    if (!m_device->isOpened() || reader == nullptr || reader->sampleRate() <= 0) {
        return 0.0;
    }
    return reader->audioClock() - double(m_device->queuedSamples()) / reader->sampleRate();
}

void AudioPlayWorker::setState(int state)
{
    if (state != m_state) {
        m_state = state;
        emit stateChanged(state);
    }
    // Runs even when the state did not change. The reader, its end flag and a held chunk are left
    // alone, but the counters are lost, so callers that need them must read them before stopping.
    if (m_state == Stopped || m_state == Failed) {
        m_reading = false;
        m_unreadSamples = 0;
        m_baseSamples = 0;
        m_lastProgressMs = 0;
    }
}

// Returns false only without an open device or a reader. A refused chunk or a failed read still
// returns true and is tried again on a later tick.
bool AudioPlayWorker::refill()
{
    if (!deviceReady()) {
        return false;
    }
    if (m_heldSamples == 0) {
        MediaReader::ReadResult result = MediaReader::Ok;
        while (m_heldPcm.size() < ChunkBytes && result == MediaReader::Ok) {
            result = m_reader->readAudio(m_heldPcm, m_heldSamples);
        }
        if (result == MediaReader::EndOfStream) {
            m_readerEnded = true;
        }
    }
    if (m_heldSamples != 0) {
        // A chunk the device refuses stays held and goes again on the next tick.
        if (m_device->queueStream(m_heldPcm.constData(), qint32(m_heldPcm.size()), m_reader->audioFormat(),
                                  m_reader->sampleRate(), m_heldSamples)) {
            // Counted off only once the device has taken the chunk, so the duration less this
            // value stays the end of the queued audio.
            m_unreadSamples -= m_heldSamples;
            m_heldPcm.clear();
            m_heldSamples = 0;
        }
    } else {
        m_heldPcm.clear();
    }
    // The reader's duration may not match what it really decoded; once the last chunk is queued,
    // any remainder is dropped so that the track counts as fully read.
    if (m_readerEnded && m_heldSamples == 0) {
        m_unreadSamples = 0;
    }
    m_reading = false;
    return true;
}

void AudioPlayWorker::play(int type, bool paused)
{
    if (m_state == Playing || m_state == Paused) {
        stopAudioJustNow();
    }
    if (type == 1 && !m_device->isOpened()) {
        logError("AudioPlayWorker::play() audio device is not initialized");
        setState(Failed);
        return;
    }
    // m_reader is not cleared anywhere in this class, so after a play that obtained a reader,
    // another play on the same worker ends in Failed.
    if (m_state == Playing || m_reader != nullptr) {
        logError("AudioPlayWorker::play() incorrect state");
        setState(Failed);
        return;
    }
    m_reader = m_readerSource ? m_readerSource() : nullptr;
    if (m_reader == nullptr) {
        logError("AudioPlayWorker::play() reader is not initialized");
        setState(Failed);
        return;
    }
    m_unreadSamples = m_reader->durationInSamples();
    m_baseSamples = 0;
    m_pendingPosition = 0;
    if (!m_reader->hasAudio()) {
        logError("AudioPlayWorker::play() incorrect track type");
        setState(Failed);
        return;
    }
    m_reading = true;
    if (!m_device->isOpened()) {
        logError("AudioPlayWorker::play() failed to preload audio samples");
        setState(Failed);
        return;
    }
    // Queued for a paused start too, so resume() finds audio waiting. No tick is started in that
    // case; resume() does it.
    refill();
    m_reading = false;
    if (paused) {
        setState(Paused);
        return;
    }
    if (!m_device->playStream()) {
        logError("AudioPlayWorker::play() failed to start playing with audio device");
        setState(Failed);
        return;
    }
    setState(Playing);
    m_lastProgressMs = 0;
    QTimer::singleShot(1, this, &AudioPlayWorker::audioReadTimerShot);
    fadeIn(64);
}

void AudioPlayWorker::audioReadTimerShot()
{
    bool keep = true;
    const int source = m_device->isOpened() ? m_device->sourceState(StreamSource) : -1;
    // With the stream silent, the tick lives on only while a built-in sound plays, so that the
    // device can be paused after the last one.
    if (!m_device->isOpened() || source == SourcePaused) {
        keep = m_device->isAnySoundPlaying();
    } else if (source != SourcePlaying) {
        if (m_reader != nullptr) {
            const bool wasPlaying = m_state == Playing;
            const qint64 total = m_reader->durationInSamples();
            const qint64 rate = m_reader->sampleRate();
            const qint64 decodedEnd = total - m_unreadSamples;
            // The difference equals m_unreadSamples, and up to 200 ms unread still counts as the
            // end: 8820 samples at 44100 Hz. It is worked out before stopAudioJustNow(), which
            // zeroes the counters. A source that stops earlier in the track ends playback without
            // finished().
            const bool playedToEnd = m_readerEnded || total - decodedEnd <= rate / 5;
            stopAudioJustNow();
            if (wasPlaying && playedToEnd) {
                emit finished();
            }
        }
        keep = m_device->isAnySoundPlaying();
    } else if (m_reader != nullptr) {
        const qint64 rate = m_reader->sampleRate();
        const qint64 total = m_reader->durationInSamples();
        const qint64 played = m_device->playedSamples();
        if (played < 0) {
            stopAudioJustNow();
        } else if (rate > 0) {
            const qint64 position = m_baseSamples + played;
            // While a seek waits for its fade-out, progress is withheld so that listeners don't
            // jump back to the old position.
            if (m_pendingPosition == 0) {
                const qint64 ms = position * 1000 / rate;
                if (ms - m_lastProgressMs > 200) {
                    m_lastProgressMs = ms;
                    emit progress(ms);
                }
            }
            if (!m_reading && (!m_readerEnded || m_heldSamples != 0)) {
                // Queued but not yet heard. For 441000 samples at 44100 Hz with 178856 unread and
                // position 88200 this gives 173944, just under the four-second mark of 176400, so
                // another chunk is read. A held chunk is offered again whatever the amount.
                const qint64 unheard = total - m_unreadSamples - position;
                if (unheard < 4 * rate || m_heldSamples != 0) {
                    m_reading = true;
                    if (!refill()) {
                        stopAudioJustNow();
                    }
                }
            }
            if (!m_fadeTimer.isActive() && total - position < rate / 3) {
                fadeOut(128);
            }
        }
    }
    if (keep) {
        if (!m_readTimer.isActive()) {
            m_readTimer.start();
        }
    } else {
        m_device->pauseDevice();
        m_readTimer.stop();
    }
}

// Starts at the gain the device has now, so a ramp cut short is picked up where it stood. The step
// is a share of the full volume: volume 1.0 over 64 ms rises 0.25 per tick. At or above the volume
// already, nothing starts and fadeInFinished() is not sent.
void AudioPlayWorker::fadeIn(int durationMs)
{
    if (!m_device->isOpened()) {
        return;
    }
    m_fadeGain = m_device->streamGain();
    const float target = volume();
    if (m_fadeGain >= 0.f && m_fadeGain < target) {
        m_fadeStep = target * float(FadeTickMs) / float(durationMs);
        m_fadeTimer.start();
    }
}

// Starts from the full volume. At volume 1.0 over 64 ms the ticks set 1, 0.75, 0.5, 0.25 and 0,
// and the fifth emits fadeOutFinished(), about 80 ms after the start.
void AudioPlayWorker::fadeOut(int durationMs)
{
    if (!m_device->isOpened()) {
        return;
    }
    m_fadeGain = volume();
    m_fadeStep = -(volume() * float(FadeTickMs)) / float(durationMs);
    if (m_fadeStep == 0.f) {
        // Silent already: the steps waiting for the fade-out go on at once.
        emit fadeOutFinished();
        return;
    }
    m_fadeTimer.start();
}

void AudioPlayWorker::fadeTimerShot()
{
    if (!deviceReady()) {
        return;
    }
    if (m_fadeStep == 0.f) {
        m_fadeTimer.stop();
        return;
    }
    // A source that no longer plays ends the ramp with neither finished signal.
    if (m_device->sourceState(StreamSource) != SourcePlaying) {
        m_fadeTimer.stop();
        m_fadeStep = 0.f;
        return;
    }
    const float target = volume();
    // The floor holds the gain up during a duck, but the volume has the last word: with floor 0.15
    // and volume 0.1 the gain is 0.1, so ducking can't make a quiet track louder.
    m_device->setStreamGain(std::min(target, std::max(m_fadeFloor, m_fadeGain)));
    if (m_fadeStep > 0.f && m_fadeGain >= target) {
        m_fadeTimer.stop();
        emit fadeInFinished();
    } else if (m_fadeStep < 0.f && m_fadeGain <= m_fadeFloor) {
        m_fadeTimer.stop();
        emit fadeOutFinished();
    } else {
        m_fadeGain += m_fadeStep;
    }
}

void AudioPlayWorker::onFadeOutFinished()
{
    if (m_afterFadeOut) {
        // Runs a copy, because the step sets m_afterFadeOut to null and would otherwise destroy
        // the function while it is executing.
        const std::function<void()> next = m_afterFadeOut;
        next();
    }
}

void AudioPlayWorker::runAction(int delayMs, std::function<void()> action)
{
    m_actions.append({delayMs, std::move(action)});
    if (!m_actionTimer.isActive()) {
        m_actionTimer.start(delayMs);
    }
}

void AudioPlayWorker::runNextAction()
{
    if (m_actions.isEmpty()) {
        return;
    }
    // Taken off the list before it runs, since the action may be a stop that clears the list.
    const std::function<void()> action = m_actions.takeFirst().second;
    action();
    // A stop clears what waited behind it.
    if (!m_actions.isEmpty() && !m_actionTimer.isActive()) {
        m_actionTimer.start(m_actions.first().first);
    }
}

void AudioPlayWorker::pause()
{
    if (m_device->sourceState(StreamSource) != SourcePlaying) {
        return;
    }
    // At volume zero there is nothing to ramp down, so the pause takes effect at once.
    if (volume() > 0.f) {
        m_fadeFloor = 0.f;
        m_afterFadeOut = [this] { pauseAfterFadeOut(); };
        fadeOut(64);
    } else {
        pauseAudioJustNow();
    }
}

void AudioPlayWorker::pauseAfterFadeOut()
{
    if (!deviceReady()) {
        return;
    }
    // Cleared so that a later fade-out, such as the one near the track's end, does not pause
    // again.
    m_afterFadeOut = nullptr;
    runAction(64, [this] { pauseAudioJustNow(); });
}

void AudioPlayWorker::pauseAudioJustNow()
{
    if (deviceReady() && m_device->pauseStream()) {
        setState(Paused);
    }
}

void AudioPlayWorker::resume(qint32 fadeInDurationMs)
{
    const int source = m_device->sourceState(StreamSource);
    // A track started paused has a source that never played.
    if (source != SourceStopped && source != SourcePaused && source != SourceInitial) {
        return;
    }
    if (!m_device->playStream()) {
        return;
    }
    m_lastProgressMs = 0;
    setState(Playing);
    QTimer::singleShot(1, this, &AudioPlayWorker::audioReadTimerShot);
    // The lower bound of 64 ms also keeps fadeIn() from dividing by zero.
    fadeIn(std::max(fadeInDurationMs, 64));
}

void AudioPlayWorker::stop(bool justNow)
{
    if (m_state == Stopped || m_state == Failed) {
        return;
    }
    if (justNow) {
        stopAudioJustNow();
        m_readTimer.stop();
        // Run by hand after the stop, so that the device is paused now, or the timer goes on if a
        // sound still plays. The state is no longer Playing, so finished() is not emitted.
        audioReadTimerShot();
        return;
    }
    if (m_device->isOpened()) {
        fadeOut(64);
    }
    // Longer than the ramp, whose five ticks take about 80 ms, so the source is cut after the gain
    // has come down.
    runAction(128, [this] { stopAudioJustNow(); });
}

void AudioPlayWorker::stopAudioJustNow()
{
    if (m_state == Stopped || m_state == Failed) {
        return;
    }
    // Ramps and delayed steps go first; a pause or seek left in the queue would otherwise act on
    // the stopped stream.
    m_fadeTimer.stop();
    m_actionTimer.stop();
    m_actions.clear();
    m_device->stopStream();
    setState(Stopped);
}

void AudioPlayWorker::setVolume(float volume)
{
    if (!m_device->isOpened()) {
        return;
    }
    m_device->setStreamGain(std::clamp(volume, 0.f, MaxGain));
    // Relaxed order is enough, as no other data is published along with the volume. A running ramp
    // reads it on each tick and so heads for the new value.
    m_volume.store(volume, std::memory_order_relaxed);
}

void AudioPlayWorker::setPosition(qint64 position)
{
    if (!m_device->isOpened()) {
        return;
    }
    if (m_state == Playing) {
        // The added 64 ms matches the length of the fade-out and also keeps a seek to 0 apart from
        // the zero that means no seek is pending.
        m_pendingPosition = position + 64;
        m_afterFadeOut = [this] { setPositionAfterFadeOut(); };
        fadeOut(64);
    } else if (m_state != Failed) {
        seekTo(position);
    }
}

void AudioPlayWorker::setPositionAfterFadeOut()
{
    if (!deviceReady() || m_pendingPosition <= 0) {
        return;
    }
    m_afterFadeOut = nullptr;
    // The position is read when the step runs, so another seek asked for during the delay decides
    // the target.
    runAction(64, [this] { seekTo(m_pendingPosition); });
}

void AudioPlayWorker::seekTo(qint64 ms)
{
    if (!deviceReady()) {
        return;
    }
    m_readTimer.stop();
    if (m_state == Playing || m_state == Paused) {
        m_device->stopStream();
    } else {
        m_device->pauseDevice();
        m_device->resetStream();
    }
    m_reader->setPosition(ms);
    const qint64 rate = m_reader->sampleRate();
    // The device's played count is added to this base. Seeking to 2000 ms at 44100 Hz gives 88200,
    // and a track of 441000 samples then has 352800 unread.
    m_baseSamples = qint64(float(ms * rate) / 1000.0);
    m_unreadSamples = m_reader->durationInSamples() - m_baseSamples;
    m_reading = true;
    m_pendingPosition = 0;
    // The end flag and the held chunk belong to the old position and must go before refill(),
    // which would otherwise queue the old chunk instead of decoding.
    m_readerEnded = false;
    m_heldPcm.clear();
    m_heldSamples = 0;
    if (!refill()) {
        stopAudioJustNow();
        return;
    }
    if (m_state == Playing) {
        if (m_device->playStream()) {
            // Without the reset, a seek from 60 s back to 10 s would send no progress until
            // playback passed 60 s again.
            m_lastProgressMs = 0;
            QTimer::singleShot(1, this, &AudioPlayWorker::audioReadTimerShot);
            fadeIn(64);
        }
    } else if (m_state == Paused) {
        // No progress comes from a paused stream, so the new position is announced here: through a
        // video frame if there is one, else directly.
        if (m_reader->hasVideo()) {
            emit canReadPausedVideoFrame();
        } else {
            emit progress(ms);
        }
    }
}

void AudioPlayWorker::muteAudio(qint32 durationMs)
{
    // A running ramp or a waiting step may belong to a pause, seek or stop, and ducking now would
    // replace its m_afterFadeOut.
    if (!m_device->isOpened() || m_fadeTimer.isActive() || m_actionTimer.isActive() ||
        m_device->sourceState(StreamSource) != SourcePlaying) {
        return;
    }
    m_muteDuration = durationMs;
    // Zero or more ducks to 0.15 for a while; a negative duration fades to silence and stays there
    // until unmuteAudio().
    m_fadeFloor = durationMs >= 0 ? 0.15f : 0.f;
    m_afterFadeOut = [this] { muteAfterFadeOut(); };
    fadeOut(32);
}

void AudioPlayWorker::muteAfterFadeOut()
{
    if (!deviceReady()) {
        return;
    }
    m_afterFadeOut = nullptr;
    if (m_muteDuration < 0) {
        return;
    }
    // Half the duration less the 256 ms of the fade-in: 2000 ms holds for 744 ms, and 512 ms or
    // less starts rising at once.
    const int hold = std::max(m_muteDuration / 2 - 256, 0);
    if (hold == 0) {
        fadeIn(256);
    } else {
        runAction(hold, [this] { fadeInAfterMute(); });
    }
}

void AudioPlayWorker::fadeInAfterMute()
{
    // Checked again, as the device may have been closed during the hold.
    if (deviceReady()) {
        fadeIn(256);
    }
}

void AudioPlayWorker::unmuteAudio()
{
    if (m_device->isOpened() && !m_fadeTimer.isActive() && !m_actionTimer.isActive() &&
        m_device->sourceState(StreamSource) == SourcePlaying) {
        fadeIn(256);
    }
}

} // namespace cvd::mmedia

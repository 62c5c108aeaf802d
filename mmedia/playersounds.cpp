// The player's output device, built-in sounds and media probes.
#include "core/applog.h"
#include "core/fileutils.h"
#include "mmedia/audioplaydevice.h"
#include "mmedia/audioplayworker.h"
#include "mmedia/ffmpegmediareader.h"
#include "mmedia/logcategories.h"
#include "mmedia/mediareaderfactory.h"
#include "mmedia/player.h"
#include "mmedia/probedeadline.h"
#include "net/networklayer.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace cvd::mmedia {

bool Player::initAudioPlayback()
{
    // The device opens with the first sound or track; a machine without an output device is told
    // once by the device, and the program goes on silent.
    const QMap<int, QString> sounds{
        {RingTone, QStringLiteral(":/sounds/call_ringtone.wav")},
        {CallDisconnect, QStringLiteral(":/sounds/call_disconnect.wav")},
        {CallReconnecting, QStringLiteral(":/sounds/call_reconnecting.wav")},
        {NewMessage, QStringLiteral(":/sounds/new_msg_ringtone.wav")},
        {Cat, QStringLiteral(":/sounds/cat.wav")},
        {Shutter, QStringLiteral(":/sounds/shutter.wav")},
    };
    // The keys are the Sound values, so the index given to playSound or stopSound is the one the
    // device knows the sound by.
    AudioPlayDevice::instance()->openOnFirstUse(sounds);
    return true;
}

void Player::releaseAudioPlayback()
{
    AudioPlayDevice::instance()->close();
}

void Player::playSoundNow(qint32 index, bool loop)
{
    // The mute goes out before the sound starts and carries the sound's own duration, so it needs
    // no matching unmute here. A looped sound also passes the duration of a single run.
    emit muteCmd(m_device->soundDuration(index));
    m_device->playSound(index, loop);
    if (m_audioWorker != nullptr) {
        // Its tick pauses the device once everything is silent again.
        QTimer::singleShot(1, m_audioWorker, &AudioPlayWorker::audioReadTimerShot);
    }
}

void Player::playSound(qint32 index, bool loop)
{
    if (!m_device->isOpened()) {
        log(logcat::Media, LogLevel::Info, 0, "Player::play(", index, "): audio playback not initialized");
        return;
    }
    // A sound whose source is in state 1 is left as it is instead of being started over;
    // checkAwaitingPlayback makes the same test for delayed sounds.
    if (m_device->sourceState(index) == 1) {
        return;
    }
    playSoundNow(index, loop);
}

// There is one due time for each index: a second call before the sound is due replaces the first,
// so it plays once, at the later call's time. A delay below 1 ms is ignored, not played at once.
// Whether the device is open is checked only when the sound is due.
void Player::playSoundDelayed(qint32 index, qint64 delayMs)
{
    if (delayMs < 1) {
        return;
    }
    m_pendingSounds.insert(index, net::networkElapsedMs() + delayMs);
    scheduleAwaitTimer();
}

void Player::stopSound(qint32 index)
{
    if (!m_device->isOpened()) {
        log(logcat::Media, LogLevel::Info, 0, "Player::stop(", index, "): audio playback not initialized");
        return;
    }
    // A delayed start still waiting is dropped too, or the sound would begin after it was stopped.
    // The timer is then set for the sounds that remain.
    m_pendingSounds.remove(index);
    scheduleAwaitTimer();
    m_device->stopSound(index);
}

// One timer serves all the delayed sounds, so this must run after each change of m_pendingSounds.
void Player::scheduleAwaitTimer()
{
    if (m_pendingSounds.isEmpty()) {
        m_awaitTimer.stop();
        return;
    }
    const qint64 now = net::networkElapsedMs();
    qint64 wait = std::numeric_limits<qint64>::max();
    for (const qint64 due : std::as_const(m_pendingSounds)) {
        // The earliest due time wins, but never less than 5 ms ahead: sounds due in 300 and 40 ms
        // give 40, and one that is 20 ms overdue gives 5 instead of -20.
        wait = std::min(wait, std::max<qint64>(due - now, 5));
    }
    // QTimer takes an int, so a longer wait is cut to the largest one. Waking early does no harm:
    // checkAwaitingPlayback keeps what is not yet due and sets the timer again.
    m_awaitTimer.start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}

void Player::checkAwaitingPlayback()
{
    const qint64 now = net::networkElapsedMs();
    for (auto it = m_pendingSounds.begin(); it != m_pendingSounds.end();) {
        if (it.value() > now) {
            ++it;
            continue;
        }
        const qint32 index = it.key();
        if (!m_device->isOpened()) {
            log(logcat::Media, LogLevel::Info, 0, "Player::play(", index,
                "): audio playback not initialized");
        } else if (m_device->sourceState(index) != 1) {
            playSoundNow(index, false);
        }
        // A due sound leaves the map whether it was played or not, so one that met a closed device
        // or was already playing is not tried again. erase gives the next entry, which is why the
        // loop header does not step.
        it = m_pendingSounds.erase(it);
    }
    scheduleAwaitTimer();
}

qint64 Player::getDuration(const QByteArray& data)
{
    if (data.isEmpty()) {
        log(logcat::Media, LogLevel::Error, 0, "Player::getDuration() data is empty");
        return 0;
    }
    const std::unique_ptr<MediaReader> reader = createMediaReader(data);
    // The duration is asked only of an open reader. 0 stands for every failure, so a caller cannot
    // tell it from a medium whose length is 0.
    return reader != nullptr && reader->open() ? reader->duration() : 0;
}

qint64 Player::getDuration(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        log(logcat::Media, LogLevel::Error, 0, "Player::getDuration() file ", path, " is not exist");
        return 0;
    }
    QFile file(path);
    if (!openRegularFile(file)) {
        log(logcat::Media, LogLevel::Error, 0, "Player::getDuration() file ", path, " is not a regular file");
        return 0;
    }
    // The reader is declared after the file it was made with, so it is destroyed first and the
    // file outlives it.
    const std::unique_ptr<MediaReader> reader = createMediaReader(path, &file);
    return reader != nullptr && reader->open() ? reader->duration() : 0;
}

VideoAttributes Player::attributesOf(MediaReader* reader)
{
    VideoAttributes attributes;
    // Set before open(), so that opening, the preview and the duration share one budget. Its
    // destructor joins the watching thread before the caller frees the reader; for a null reader
    // no thread is started.
    const ProbeDeadline deadline(reader);
    if (reader == nullptr || !reader->open()) {
        return attributes;
    }
    attributes.frame = reader->previewImage();
    // The size is that of the preview picture. Without one it stays 0 by 0, while the duration and
    // the flags are still filled in.
    if (!attributes.frame.isNull()) {
        attributes.width = attributes.frame.width();
        attributes.height = attributes.frame.height();
    }
    attributes.duration = reader->duration();
    attributes.isAnimation = reader->isAnimation();
    attributes.hasAudio = reader->hasAudio();
    return attributes;
}

VideoAttributes Player::getVideoAttributes(const QByteArray& data)
{
    if (data.isEmpty()) {
        log(logcat::Media, LogLevel::Error, 0, "Player::getVideoAttributes() data is empty");
        return {};
    }
    return attributesOf(createMediaReader(data).get());
}

VideoAttributes Player::getVideoAttributes(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        log(logcat::Media, LogLevel::Error, 0, "Player::getVideoAttributes() file ", path, " is not exist");
        return {};
    }
    QFile file(path);
    if (!openRegularFile(file)) {
        log(logcat::Media, LogLevel::Error, 0, "Player::getVideoAttributes() file ", path,
            " is not a regular file");
        return {};
    }
    // The temporary reader lives until the end of this statement, so the raw pointer is valid for
    // the whole call.
    return attributesOf(createMediaReader(path, &file).get());
}

bool Player::isAnimation(const QByteArray& data)
{
    if (data.isEmpty()) {
        return false;
    }
    // Made directly, not through the factory, so the answer is the FFmpeg reader's whatever the
    // factory would choose for these bytes.
    FFmpegMediaReader reader(data);
    return reader.open() && reader.isAnimation();
}

bool Player::hasAudio(const QByteArray& data)
{
    if (data.isEmpty()) {
        return false;
    }
    const std::unique_ptr<MediaReader> reader = createMediaReader(data);
    return reader != nullptr && reader->open() && reader->hasAudio();
}

} // namespace cvd::mmedia

/*
 * Plays short sounds and one audio stream through an OpenAL device that can be opened at once or
 * on first use. Each loaded sound has its own source and buffer, while the stream feeds a ring of
 * buffers on one source. queueStream() fills the ring, playStream() starts it, and playedSamples()
 * and queuedSamples() derive the clock from the counts kept for it. The device starts paused and
 * is resumed when a sound or the stream plays. ensureOpened() has to come before streamMutex is
 * taken, because it may take openMutex and open the device.
 */
#include "mmedia/audioplaydevice.h"

#include "core/applog.h"
#include "mmedia/alformat.h"
#include "mmedia/logcategories.h"
#include "mmedia/mediaerrors.h"

#include "mmedia/openalapi.h"
#include "mmedia/openalmodule.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <vector>

namespace cvd::mmedia {

namespace {

// queuedSamples() steps back through the ring with + 2, which is one slot back only while this is
// 3, so the two must change together.
constexpr int RingSize = 3;

using PauseFunction = void(ALC_APIENTRY*)(ALCdevice*);

void logError(const QString& message)
{
    log(logcat::Media, LogLevel::Error, 0, message);
}

// Reads four bytes at any alignment; the caller must have checked that they are there.
quint32 readLe32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 readLe16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

} // namespace

// The vectors for sources, buffers and durations run in parallel, and their index is the sound's
// key in the map. openMutex covers the deferred opening, mutex the pause flag and streamMutex the
// stream.
struct AudioPlayDevice::State
{
    bool opened = false;
    // What openOnFirstUse put off, opened under openMutex by the first that asks.
    std::atomic<bool> deferred{false};
    QMutex openMutex;
    QMap<int, QString> deferredSounds;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    mutable QMutex mutex;
    // Also true before the device is opened and after it is closed.
    bool devicePaused = true;
    QMap<int, QString> sounds;
    std::vector<ALuint> soundSources;
    std::vector<ALuint> soundBuffers;
    std::vector<qint32> soundDurations;
    // The pause extension of OpenAL Soft; null when the device lacks it.
    PauseFunction pause = nullptr;
    PauseFunction resume = nullptr;
    // The stream and its ring: the audio worker queues and resets it on its thread, the GUI thread
    // reads the clock from it. The fields below and the stream calls go under streamMutex.
    mutable QMutex streamMutex;
    bool streamReady = false;
    ALuint streamSource = 0;
    std::array<ALuint, RingSize> streamBuffers{};
    // Samples in each slot of the ring; 0 marks a slot with nothing counted, which queuedSamples()
    // passes over.
    std::array<qint64, RingSize> bufferSamples{};
    // The slot the next chunk goes into.
    quint32 writeIndex = 0;
    // Samples of buffers already taken off the source, the base that playedSamples() adds the
    // source's offset to.
    qint64 unqueuedSamples = 0;

    // With streamMutex held.
    bool prepareStream();
    bool resetStream();
};

AudioPlayDevice::AudioPlayDevice()
    : d(std::make_unique<State>())
{}

AudioPlayDevice::~AudioPlayDevice()
{
    close();
}

bool AudioPlayDevice::open()
{
    if (d->opened) {
        return true;
    }
    // Without the OpenAL module the program goes on silent, as on a machine without speakers.
    if (OpenAlModule::instance().api() == nullptr) {
        return false;
    }
    d->device = al().alcOpenDevice(nullptr);
    if (d->device == nullptr) {
        // A machine without speakers is no failure of the program: said once, then quiet.
        static std::atomic_bool told = false;
        // exchange() returns the former value, so just the first failure logs, for all instances
        // together.
        if (!told.exchange(true)) {
            log(logcat::Media, LogLevel::Warn, 0, "AudioPlayDevice: unable to open default audio device");
        }
        return false;
    }
    d->context = al().alcCreateContext(d->device, nullptr);
    if (checkAlError("audio playback init: unable to create context", d->device) || d->context == nullptr) {
        // An error can be reported although a context was made, so it is destroyed before its
        // device is closed.
        if (d->context != nullptr) {
            al().alcDestroyContext(d->context);
            d->context = nullptr;
        }
        al().alcCloseDevice(d->device);
        d->device = nullptr;
        return false;
    }
    if (!al().alcMakeContextCurrent(d->context)) {
        logError(QStringLiteral("audio playback init: alcMakeContextCurrent (%0)")
                     .replace(QLatin1String("%0"), QString::number(al().alcGetError(d->device))));
        al().alcDestroyContext(d->context);
        al().alcCloseDevice(d->device);
        d->context = nullptr;
        d->device = nullptr;
        return false;
    }
    // The first three numbers are the direction the listener faces, the last three the direction
    // that is up.
    const ALfloat orientation[] = {0.f, 0.f, -1.f, 0.f, 1.f, 0.f};
    al().alListener3f(AL_POSITION, 0.f, 0.f, 0.f);
    al().alListener3f(AL_VELOCITY, 0.f, 0.f, 0.f);
    al().alListenerfv(AL_ORIENTATION, orientation);
    // Without a distance model a source's place does not change its loudness.
    al().alDistanceModel(AL_NONE);
    if (al().alcIsExtensionPresent(d->device, "ALC_SOFT_pause_device")) {
        // Extension functions are looked up by name at run time, and without the extension both
        // pointers stay null and the flag alone changes.
        d->pause = reinterpret_cast<PauseFunction>(al().alcGetProcAddress(d->device, "alcDevicePauseSOFT"));
        d->resume = reinterpret_cast<PauseFunction>(al().alcGetProcAddress(d->device, "alcDeviceResumeSOFT"));
    }
    // The device rests until resumeDevice() is called, which playSound() and playStream() do once
    // a source is started.
    d->devicePaused = true;
    if (d->pause != nullptr) {
        d->pause(d->device);
    }
    d->opened = true;
    return true;
}

void AudioPlayDevice::openOnFirstUse(const QMap<int, QString>& sounds)
{
    QMutexLocker locker(&d->openMutex);
    // On a device that is already open there is nothing to put off, so the sounds are loaded now
    // unless some are loaded already.
    if (d->opened) {
        if (d->soundSources.empty()) {
            loadSounds(sounds);
        }
        return;
    }
    d->deferredSounds = sounds;
    d->deferred.store(true);
}

bool AudioPlayDevice::ensureOpened() const
{
    // Once the opening is done this costs one atomic read and no lock. The flag is read again
    // under the mutex because another thread may have opened the device while this one waited.
    if (d->deferred.load()) {
        QMutexLocker locker(&d->openMutex);
        if (d->deferred.load()) {
            auto* self = const_cast<AudioPlayDevice*>(this);
            // open() and loadSounds() run with openMutex held and the flag still set, so neither
            // may call ensureOpened(): the mutex is not recursive and the thread would wait for
            // itself.
            if (self->open() && !self->loadSounds(d->deferredSounds)) {
                log(logcat::Media, LogLevel::Error, 0, "embedded sounds initialization failed");
            }
            d->deferredSounds.clear();
            // Cleared last, so other threads wait at the mutex until the sounds are loaded. It is
            // cleared after a failure too, so the opening is tried once and later calls return
            // false.
            d->deferred.store(false);
        }
    }
    return d->opened;
}

bool AudioPlayDevice::isOpened() const
{
    return ensureOpened();
}

void AudioPlayDevice::deleteSounds()
{
    if (!d->soundSources.empty()) {
        // Sources go first, since OpenAL refuses to delete a buffer that is still attached to one.
        al().alDeleteSources(ALsizei(d->soundSources.size()), d->soundSources.data());
        al().alDeleteBuffers(ALsizei(d->soundBuffers.size()), d->soundBuffers.data());
    }
    d->soundSources.clear();
    d->soundBuffers.clear();
    d->soundDurations.clear();
    d->sounds.clear();
}

void AudioPlayDevice::close()
{
    {
        QMutexLocker locker(&d->openMutex);
        // Dropping the deferred opening first keeps a later ensureOpened() from opening the device
        // again after the close.
        d->deferred.store(false);
        d->deferredSounds.clear();
    }
    if (d->opened) {
        deleteSounds();
        QMutexLocker stream(&d->streamMutex);
        if (d->streamReady) {
            // The source is stopped before its buffers are detached, and they are detached before
            // they are deleted; OpenAL rejects these steps in another order.
            al().alSourceStop(d->streamSource);
            al().alSourcei(d->streamSource, AL_BUFFER, 0);
            al().alDeleteSources(1, &d->streamSource);
            al().alDeleteBuffers(RingSize, d->streamBuffers.data());
            d->streamReady = false;
            d->bufferSamples.fill(0);
            d->writeIndex = 0;
            d->unqueuedSamples = 0;
        }
        // A context must not be current when it is destroyed, and a device closes only when it has
        // no contexts left.
        al().alcMakeContextCurrent(nullptr);
        al().alcDestroyContext(d->context);
        al().alcCloseDevice(d->device);
        d->context = nullptr;
        d->device = nullptr;
        d->pause = nullptr;
        d->resume = nullptr;
        d->devicePaused = true;
    }
    d->opened = false;
}

void AudioPlayDevice::pauseDevice()
{
    if (!ensureOpened()) {
        return;
    }
    QMutexLocker locker(&d->mutex);
    // The flag makes repeated calls harmless: the extension is called just on a change from
    // running to paused.
    if (!d->devicePaused) {
        d->devicePaused = true;
        if (d->pause != nullptr) {
            d->pause(d->device);
        }
    }
}

void AudioPlayDevice::resumeDevice()
{
    if (!ensureOpened()) {
        return;
    }
    QMutexLocker locker(&d->mutex);
    if (d->devicePaused) {
        d->devicePaused = false;
        if (d->resume != nullptr) {
            d->resume(d->device);
        }
    }
}

bool AudioPlayDevice::isDevicePaused() const
{
    // Unlike pauseDevice() and resumeDevice(), this does not trigger a deferred opening.
    QMutexLocker locker(&d->mutex);
    return d->devicePaused;
}

qint32 AudioPlayDevice::pcmDurationMs(qint64 pcmBytes, quint32 byteRate)
{
    if (byteRate == 0) {
        return 0;
    }
    // The data counts as 12 bytes shorter than it is: 176400 bytes at 176400 bytes a second give
    // 999 ms, not 1000. Very short data can come out negative, as no bytes at 8000 a second give
    // -1, and is raised to 0.
    const qint64 ms = (pcmBytes * 1000 - 12000) / qint64(byteRate);
    return qint32(std::clamp<qint64>(ms, 0, std::numeric_limits<qint32>::max()));
}

bool AudioPlayDevice::loadSounds(const QMap<int, QString>& sounds)
{
    // Sounds are loaded into an empty set only; deleteSounds() has to run before another set can
    // be loaded.
    if (!d->opened || !d->soundSources.empty()) {
        return false;
    }
    const size_t n = size_t(sounds.size());
    d->sounds = sounds;
    d->soundSources.assign(n, 0);
    d->soundBuffers.assign(n, 0);
    d->soundDurations.assign(n, 0);
    // Clears an error left by an earlier call, so the check below reports just the buffers.
    al().alGetError();
    al().alGenBuffers(ALsizei(n), d->soundBuffers.data());
    if (checkAlError("AudioPlayDevice: unable to create buffer objects")) {
        d->soundSources.clear();
        d->soundBuffers.clear();
        d->soundDurations.clear();
        return false;
    }
    al().alGenSources(ALsizei(n), d->soundSources.data());
    if (checkAlError("AudioPlayDevice: unable to create source objects")) {
        // The buffers made a moment ago belong to no source yet and would otherwise be lost with
        // the vectors.
        al().alDeleteBuffers(ALsizei(n), d->soundBuffers.data());
        d->soundSources.clear();
        d->soundBuffers.clear();
        d->soundDurations.clear();
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        // The keys must run from 0 to n - 1, because the loop's index serves as both key and
        // position.
        QFile file(d->sounds.value(int(i)));
        if (!file.open(QIODevice::ReadOnly)) {
            logError(QStringLiteral("AudioPlayDevice: unable to open sound file"));
            return false;
        }
        WavFormat format;
        QByteArray pcm;
        quint32 alFormat = 0;
        if (!parseWav(file.readAll(), &format, &pcm, &alFormat)) {
            // A file that cannot be parsed keeps its place with a duration of 0 and no buffer, so
            // the indexes of the sounds after it do not shift.
            continue;
        }
        d->soundDurations[i] = pcmDurationMs(pcm.size(), format.byteRate);
        al().alBufferData(d->soundBuffers[i], ALenum(alFormat), pcm.constData(), ALsizei(pcm.size()),
                          ALsizei(format.sampleRate));
        if (checkAlError("AudioPlayDevice: alBufferData error")) {
            return false;
        }
        const ALuint source = d->soundSources[i];
        al().alSourcef(source, AL_PITCH, 1.f);
        al().alSourcef(source, AL_GAIN, 1.f);
        al().alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
        al().alSource3f(source, AL_VELOCITY, 0.f, 0.f, 0.f);
        al().alSourcei(source, AL_LOOPING, AL_FALSE);
        al().alSourcei(source, AL_BUFFER, ALint(d->soundBuffers[i]));
    }
    return true;
}

bool AudioPlayDevice::playSound(qint32 index, bool loop)
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    if (!ensureOpened() || d->soundSources.empty() || index < 0 || size_t(index) >= d->soundSources.size()) {
        return false;
    }
    const ALuint source = d->soundSources[size_t(index)];
    if (!al().alIsSource(source)) {
        return false;
    }
    al().alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    al().alSourcePlay(source);
    if (checkAlError("AudioPlayDevice: alSourcePlay")) {
        al().alSourceStop(source);
        return false;
    }
    // The source is started first, so the device is woken only when there is something to play.
    resumeDevice();
    return true;
}

bool AudioPlayDevice::stopSound(qint32 index)
{
    if (!ensureOpened() || index < 0 || size_t(index) >= d->soundSources.size()) {
        return false;
    }
    al().alSourceStop(d->soundSources[size_t(index)]);
    return true;
}

// Index -1 asks for the stream, 0 and up for a sound. The answer is 0 for initial, 1 for playing,
// 2 for paused, 3 for stopped and -1 when there is no such source or OpenAL reports an error.
qint32 AudioPlayDevice::sourceState(qint32 index) const
{
    if (!ensureOpened()) {
        return -1;
    }
    ALuint source = 0;
    if (index == -1) {
        QMutexLocker locker(&d->streamMutex);
        source = d->streamReady ? d->streamSource : 0;
    } else if (index >= 0 && size_t(index) < d->soundSources.size()) {
        source = d->soundSources[size_t(index)];
    }
    if (source == 0 || !al().alIsSource(source)) {
        return -1;
    }
    ALint state = 0;
    al().alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (checkAlError("AudioPlayDevice: alGetSourcei(AL_SOURCE_STATE)")) {
        return -1;
    }
    switch (state) {
    case AL_INITIAL:
        return 0;
    case AL_PLAYING:
        return 1;
    case AL_PAUSED:
        return 2;
    case AL_STOPPED:
        return 3;
    default:
        return -1;
    }
}

qint32 AudioPlayDevice::soundDuration(qint32 index) const
{
    if (!ensureOpened() || index < 0 || size_t(index) >= d->soundDurations.size()) {
        return 0;
    }
    return d->soundDurations[size_t(index)];
}

bool AudioPlayDevice::isAnySoundPlaying() const
{
    if (!ensureOpened() || d->soundSources.empty()) {
        return false;
    }
    for (size_t i = 0; i < d->soundSources.size(); ++i) {
        // Only state 1 counts, so a paused sound is not playing, and the stream is not looked at.
        if (sourceState(qint32(i)) == 1) {
            return true;
        }
    }
    return false;
}

bool AudioPlayDevice::prepareStream()
{
    ensureOpened();
    QMutexLocker locker(&d->streamMutex);
    return d->prepareStream();
}

// Makes the stream's source and buffers on the first call and returns true at once on later ones,
// so callers can ask for it each time.
bool AudioPlayDevice::State::prepareStream()
{
    if (!opened) {
        return false;
    }
    if (streamReady) {
        return true;
    }
    // A new source has played nothing, so the counts behind the clock start from zero with it.
    writeIndex = 0;
    bufferSamples.fill(0);
    unqueuedSamples = 0;
    al().alGetError();
    al().alGenBuffers(RingSize, streamBuffers.data());
    if (checkAlError("AudioPlayDevice: alGenBuffers")) {
        return false;
    }
    al().alGenSources(1, &streamSource);
    if (checkAlError("AudioPlayDevice: alGenSources")) {
        al().alDeleteBuffers(RingSize, streamBuffers.data());
        return false;
    }
    al().alSourcef(streamSource, AL_PITCH, 1.f);
    al().alSourcef(streamSource, AL_GAIN, 1.f);
    al().alSource3f(streamSource, AL_POSITION, 0.f, 0.f, 0.f);
    al().alSource3f(streamSource, AL_VELOCITY, 0.f, 0.f, 0.f);
    al().alSourcei(streamSource, AL_LOOPING, AL_FALSE);
    if (checkAlError("AudioPlayDevice: alGenSources")) {
        return false;
    }
    streamReady = true;
    return true;
}

// The samples must be counted per channel, as OpenAL counts its sample offset, because the clock
// adds the two: 4096 bytes of 16-bit stereo are 1024 samples.
bool AudioPlayDevice::queueStream(const char* data, qint32 length, quint32 format, qint32 sampleRate,
                                  qint64 samples)
{
    if (data == nullptr || length <= 0 || samples <= 0) {
        return false;
    }
    ensureOpened();
    QMutexLocker locker(&d->streamMutex);
    if (!d->prepareStream()) {
        return false;
    }
    // Buffers that have played through have to come off the source before they can be filled
    // again.
    ALint processed = 0;
    al().alGetSourcei(d->streamSource, AL_BUFFERS_PROCESSED, &processed);
    if (checkAlError("AudioPlayDevice: alGetSourcei(AL_BUFFERS_PROCESSED)")) {
        return false;
    }
    for (ALint k = 0; k < processed; ++k) {
        ALuint* slot = &d->streamBuffers[(d->writeIndex + quint32(k)) % RingSize];
        al().alSourceUnqueueBuffers(d->streamSource, 1, slot);
        if (checkAlError("AudioPlayDevice: alSourceUnqueueBuffers")) {
            return false;
        }
        qint64& count = d->bufferSamples[(d->writeIndex + quint32(k) + 1) % RingSize];
        d->unqueuedSamples += count;
        count = 0;
    }
    const quint32 slot = d->writeIndex;
    // OpenAL refuses to fill a buffer that is still queued, so with the ring full this fails, and
    // the caller still has the chunk to offer again.
    al().alBufferData(d->streamBuffers[slot], ALenum(format), data, length, sampleRate);
    if (checkAlError("AudioPlayDevice: alBufferData")) {
        return false;
    }
    al().alSourceQueueBuffers(d->streamSource, 1, &d->streamBuffers[slot]);
    if (checkAlError("AudioPlayDevice: alSourceQueueBuffers")) {
        return false;
    }
    // Counted only once the buffer is on the source, so a refused chunk is not taken for queued.
    d->bufferSamples[slot] = samples;
    // Moves on only after success: slots go 0, 1, 2 and then 0 again.
    d->writeIndex = (slot + 1) % RingSize;
    return true;
}

bool AudioPlayDevice::playStream()
{
    {
        QMutexLocker locker(&d->streamMutex);
        if (!d->prepareStream() || !al().alIsSource(d->streamSource)) {
            return false;
        }
        al().alSourcePlay(d->streamSource);
        if (checkAlError("AudioPlayDevice: alSourcePlay")) {
            al().alSourceStop(d->streamSource);
            return false;
        }
    }
    // Called after streamMutex is released, because resumeDevice() may take openMutex and takes
    // mutex, and neither should be waited for with the stream locked.
    resumeDevice();
    return true;
}

bool AudioPlayDevice::pauseStream()
{
    QMutexLocker locker(&d->streamMutex);
    if (!d->streamReady) {
        return false;
    }
    al().alSourcePause(d->streamSource);
    if (checkAlError("PlayerWorker::pauseAudioJustNow() alSourcePause")) {
        al().alSourceStop(d->streamSource);
        return false;
    }
    return true;
}

bool AudioPlayDevice::stopStream()
{
    QMutexLocker locker(&d->streamMutex);
    if (!d->streamReady) {
        return false;
    }
    // OpenAL does not detach buffers from a source that plays or is paused, so the stop has to
    // come before the reset.
    al().alSourceStop(d->streamSource);
    return d->resetStream();
}

bool AudioPlayDevice::resetStream()
{
    QMutexLocker locker(&d->streamMutex);
    return d->resetStream();
}

bool AudioPlayDevice::State::resetStream()
{
    if (!streamReady) {
        return false;
    }
    // Detaching takes every queued buffer, also those of a source that never played: they are not
    // processed, so unqueueing would leave them on it.
    al().alSourcei(streamSource, AL_BUFFER, 0);
    // Discards an error the detaching may have left, so that it is not blamed on the next call
    // that checks.
    al().alGetError();
    bufferSamples.fill(0);
    writeIndex = 0;
    // The clock starts over: after a reset playedSamples() counts from the next chunk queued.
    unqueuedSamples = 0;
    return true;
}

qint64 AudioPlayDevice::playedSamples() const
{
    QMutexLocker locker(&d->streamMutex);
    if (!d->streamReady) {
        return -1;
    }
    ALint offset = 0;
    al().alGetSourcei(d->streamSource, AL_SAMPLE_OFFSET, &offset);
    if (checkAlError("AudioPlayDevice: alGetSourcei(AL_SAMPLE_OFFSET)")) {
        return -1;
    }
    // The offset runs from the start of what is still on the source, so the samples taken off are
    // added: 2048 taken off and an offset of 300 make 2348. Without them the clock would jump back
    // at each unqueueing.
    return d->unqueuedSamples + offset;
}

// Adds up what is queued and not yet played by walking the ring from the newest slot to the
// oldest.
qint64 AudioPlayDevice::queuedSamples() const
{
    QMutexLocker locker(&d->streamMutex);
    if (!d->streamReady) {
        return 0;
    }
    ALint queued = 0;
    al().alGetSourcei(d->streamSource, AL_BUFFERS_QUEUED, &queued);
    if (checkAlError("AudioPlayDevice: alGetSourcei(AL_BUFFERS_QUEUED)")) {
        return 0;
    }
    qint64 result = 0;
    quint32 index = d->writeIndex;
    for (int step = 0; step < RingSize && queued > 0; ++step) {
        // Adding 2 modulo 3 goes one slot back: with writeIndex 0 the walk visits 2, 1 and 0.
        index = (index + 2) % RingSize;
        const qint64 count = d->bufferSamples[index];
        if (count == 0) {
            continue;
        }
        // The last buffer counted is the oldest, and the offset is subtracted there once for the
        // whole queue. Two buffers of 1024 with an offset of 1500 give 1024 + (1024 - 1500) = 548,
        // so a negative share here is right.
        if (queued == 1) {
            ALint offset = 0;
            al().alGetSourcei(d->streamSource, AL_SAMPLE_OFFSET, &offset);
            result +=
                checkAlError("AudioPlayDevice: alGetSourcei(AL_SAMPLE_OFFSET)") ? count : count - offset;
        } else {
            result += count;
        }
        --queued;
    }
    return result;
}

// Needs no check for a ready stream, since the count is 0 until one has been made.
qint64 AudioPlayDevice::unqueuedSamples() const
{
    QMutexLocker locker(&d->streamMutex);
    return d->unqueuedSamples;
}

bool AudioPlayDevice::setStreamGain(float gain)
{
    QMutexLocker locker(&d->streamMutex);
    if (!d->streamReady) {
        return false;
    }
    al().alSourcef(d->streamSource, AL_GAIN, gain);
    return true;
}

float AudioPlayDevice::streamGain() const
{
    QMutexLocker locker(&d->streamMutex);
    if (!d->streamReady) {
        // A gain is not negative in OpenAL, so -1 can stand for no stream or an error.
        return -1.f;
    }
    ALfloat gain = 0.f;
    al().alGetSourcef(d->streamSource, AL_GAIN, &gain);
    if (checkAlError("AudioPlayDevice: alGetSourcei(AL_GAIN)")) {
        return -1.f;
    }
    return gain;
}

// Walks the chunks of a RIFF file up to the data chunk. The outputs are written only on success,
// so after false they hold what the caller put there.
bool AudioPlayDevice::parseWav(const QByteArray& file, WavFormat* format, QByteArray* pcm, quint32* alFormat)
{
    const char* bytes = file.constData();
    const qint64 size = file.size();
    // The stored size leaves out the first 8 bytes and must match exactly: a file of 1044 bytes
    // has to say 1036. The length test comes first, so the header can be read.
    if (size < 12 || !file.startsWith("RIFF") || qint64(readLe32(bytes + 4)) != size - 8 ||
        file.mid(8, 4) != "WAVE") {
        return false;
    }
    const qint64 riffSize = readLe32(bytes + 4);
    bool haveFormat = false;
    WavFormat parsed;
    // The first chunk begins after the 12 bytes of the RIFF header.
    qint64 offset = 12;
    while (offset < riffSize) {
        if (offset + 8 > size) {
            return false;
        }
        const QByteArray id = file.mid(offset, 4);
        const qint64 length = readLe32(bytes + offset + 4);
        // Both sides leave out 8 bytes, the chunk's header on the left and the file's on the
        // right, so passing means the body ends within the file. A chunk at 36 with 1000 bytes
        // just fits into a size of 1036.
        if (offset + length > riffSize) {
            return false;
        }
        const qint64 body = offset + 8;
        if (id == "fmt ") {
            // A longer format chunk is accepted; its first 16 bytes are read and the rest is
            // stepped over.
            if (length < 16 || body + 16 > size) {
                return false;
            }
            parsed.formatTag = readLe16(bytes + body);
            parsed.channels = readLe16(bytes + body + 2);
            parsed.sampleRate = readLe32(bytes + body + 4);
            parsed.byteRate = readLe32(bytes + body + 8);
            parsed.blockAlign = readLe16(bytes + body + 12);
            parsed.bitsPerSample = readLe16(bytes + body + 14);
            // For 16-bit stereo at 44100 Hz this is 2, so blockAlign must be 4 and byteRate
            // 176400. Only format tag 1, plain PCM, is taken.
            const quint32 bytesPerSample = parsed.bitsPerSample / 8u;
            // A rate of 0 would make every duration a division by zero.
            if (parsed.formatTag != 1 || parsed.bitsPerSample % 8 != 0 || parsed.sampleRate == 0 ||
                parsed.blockAlign != parsed.channels * bytesPerSample ||
                parsed.byteRate != quint32(parsed.blockAlign) * parsed.sampleRate) {
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            // The format chunk has to come before the data, whose meaning depends on it.
            if (!haveFormat || body + length > size) {
                return false;
            }
            quint32 chosen = 0;
            const quint32 bytesPerSample = parsed.bitsPerSample / 8u;
            if (bytesPerSample == 1 && parsed.channels == 1) {
                chosen = AL_FORMAT_MONO8;
            } else if (bytesPerSample == 1 && parsed.channels == 2) {
                chosen = AL_FORMAT_STEREO8;
            } else if (bytesPerSample == 2 && parsed.channels == 1) {
                chosen = AL_FORMAT_MONO16;
            } else if (bytesPerSample == 2 && parsed.channels == 2) {
                chosen = AL_FORMAT_STEREO16;
            } else {
                return false;
            }
            *format = parsed;
            *pcm = file.mid(body, length);
            *alFormat = chosen;
            // The first data chunk ends the search, and whatever follows it is ignored.
            return true;
        }
        offset = body + length;
    }
    // The chunks ran out without any sound data.
    return false;
}

// Returns just the samples of a WAV file, without its header, and needs no open device. A failure
// is logged and gives an empty array.
QByteArray AudioPlayDevice::readSoundFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("AudioPlayDevice: unable to open sound file"));
        return {};
    }
    WavFormat format;
    QByteArray pcm;
    quint32 alFormat = 0;
    if (!parseWav(file.readAll(), &format, &pcm, &alFormat)) {
        logError(QStringLiteral("AudioPlayDevice: unable to read sound file"));
        return {};
    }
    return pcm;
}

bool AudioPlayDevice::alFormat(quint64 channelLayout, qint32 sampleFormat, qint32 sampleRate, quint32* format,
                               qint32* bytesPerFrame)
{
    return alBufferFormat(channelLayout, sampleFormat, sampleRate, format, bytesPerFrame);
}

} // namespace cvd::mmedia

#pragma once

#include "core/cvsingleton.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>

namespace cvd::mmedia {

// The standard 16-byte PCM "fmt " chunk of a WAV file.
struct WavFormat
{
    quint16 formatTag = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint32 byteRate = 0;
    quint16 blockAlign = 0;
    quint16 bitsPerSample = 0;
};

// The process-wide OpenAL output: the default device and its context, the built-in sounds on
// sources of their own, and one streaming source with a ring of three buffers for the current
// track. The device is paused whenever nothing plays. Closed, every operation does nothing.
class AudioPlayDevice : public CVSingleton<AudioPlayDevice>
{
public:
    ~AudioPlayDevice();

    bool open();
    // Opens the device and loads the sounds at the first question or operation that needs the
    // device, on the thread that asks first, so a start that plays nothing opens no device.
    void openOnFirstUse(const QMap<int, QString>& sounds);
    bool isOpened() const;
    void close();
    void pauseDevice();
    void resumeDevice();
    bool isDevicePaused() const;

    // The sounds by index 0 to n - 1, resource paths as values.
    bool loadSounds(const QMap<int, QString>& sounds);
    bool playSound(qint32 index, bool loop);
    bool stopSound(qint32 index);
    // -1 the streaming source; 0 initial, 1 playing, 2 paused, 3 stopped, -1 unknown or invalid.
    qint32 sourceState(qint32 index) const;
    qint32 soundDuration(qint32 index) const;
    bool isAnySoundPlaying() const;

    // The stream, used by the audio play worker on its thread; its clock is read from any thread.
    bool prepareStream();
    bool queueStream(const char* data, qint32 length, quint32 format, qint32 sampleRate, qint64 samples);
    bool playStream();
    bool pauseStream();
    bool stopStream();
    bool resetStream();
    qint64 playedSamples() const;
    qint64 queuedSamples() const;
    qint64 unqueuedSamples() const;
    bool setStreamGain(float gain);
    float streamGain() const;

    static bool parseWav(const QByteArray& file, WavFormat* format, QByteArray* pcm, quint32* alFormat);
    static QByteArray readSoundFile(const QString& path);
    // Whether decoded audio of this FFmpeg layout mask, sample format and rate plays unchanged.
    static bool alFormat(quint64 channelLayout, qint32 sampleFormat, qint32 sampleRate, quint32* format,
                         qint32* bytesPerFrame);
    // Milliseconds of PCM at the byte rate, less the 12 ms the sound tables have always dropped;
    // 0 for short data or a zero rate.
    static qint32 pcmDurationMs(qint64 pcmBytes, quint32 byteRate);

private:
    friend class CVSingleton<AudioPlayDevice>;
    AudioPlayDevice();

    struct State;
    void deleteSounds();
    // Opens what openOnFirstUse put off; whether the device is open.
    bool ensureOpened() const;

    std::unique_ptr<State> d;
};

} // namespace cvd::mmedia

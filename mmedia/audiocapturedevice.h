#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace cvd::mmedia {

// A microphone: mono signed 16-bit samples captured into a buffer of the device's own, taken by
// the caller. The system's devices come through OpenAL; another source can be installed.
class AudioCaptureDevice
{
public:
    using Factory = std::function<std::unique_ptr<AudioCaptureDevice>()>;

    virtual ~AudioCaptureDevice() = default;

    // The system's default capture device; empty when there is none.
    virtual QString defaultDeviceName() = 0;
    virtual bool open(const QString& name, qint32 sampleRate, qint32 bufferSamples) = 0;
    virtual bool isOpen() const = 0;
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual void close() = 0;
    // Samples captured and not yet taken; -1 on an error, which the device has logged.
    virtual qint32 availableSamples() = 0;
    // Copies the oldest samples; false on an error, which the device has logged.
    virtual bool takeSamples(qint16* to, qint32 samples) = 0;

    // A new device of the installed kind (OpenAL unless a factory is set).
    static std::unique_ptr<AudioCaptureDevice> create();
    // A null factory restores OpenAL.
    static void setFactory(Factory factory);

protected:
    AudioCaptureDevice() = default;
    AudioCaptureDevice(const AudioCaptureDevice&) = default;
    AudioCaptureDevice& operator=(const AudioCaptureDevice&) = default;
};

} // namespace cvd::mmedia

#pragma once

#include "mmedia/audiocapturedevice.h"

#include <AL/alc.h>

namespace cvd::mmedia {

// The OpenAL capture device, mono signed 16-bit. It never reports more samples than twice the buffer
// it was opened with: ALSA's null device, taken directly, claims hundreds of millions.
class OpenAlCaptureDevice : public AudioCaptureDevice
{
public:
    OpenAlCaptureDevice() = default;
    ~OpenAlCaptureDevice() override;
    OpenAlCaptureDevice(const OpenAlCaptureDevice&) = delete;
    OpenAlCaptureDevice& operator=(const OpenAlCaptureDevice&) = delete;

    QString defaultDeviceName() override;
    bool open(const QString& name, qint32 sampleRate, qint32 bufferSamples) override;
    bool isOpen() const override;
    bool start() override;
    void stop() override;
    void close() override;
    qint32 availableSamples() override;
    bool takeSamples(qint16* to, qint32 samples) override;

private:
    ALCdevice* m_device = nullptr;
    qint32 m_bufferSamples = 0;
};

} // namespace cvd::mmedia

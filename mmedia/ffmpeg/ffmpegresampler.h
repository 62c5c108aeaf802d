#pragma once

#include "mmedia/audioresampler.h"

extern "C" {
struct SwrContext;
}

namespace cvd::mmedia {

// FFmpeg's resampler for signed 16-bit interleaved audio.
class FFmpegResampler : public AudioResampler
{
public:
    FFmpegResampler(qint32 inChannels, qint32 inRate, qint32 outChannels, qint32 outRate);
    ~FFmpegResampler() override;
    FFmpegResampler(const FFmpegResampler&) = delete;
    FFmpegResampler& operator=(const FFmpegResampler&) = delete;

    // False when FFmpeg cannot make it (logged).
    bool open();

    qint64 outputSamples(qint64 inSamples) const override;
    qint32 convert(quint8* out, qint32 outCapacity, const quint8* in, qint32 inSamples) override;

private:
    const qint32 m_inChannels;
    const qint32 m_inRate;
    const qint32 m_outChannels;
    const qint32 m_outRate;
    SwrContext* m_context = nullptr;
};

} // namespace cvd::mmedia

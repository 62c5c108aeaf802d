/*
 * Converts signed 16-bit interleaved audio from one channel count and rate to another through a
 * single libswresample context. The constructor only stores the two shapes; open() builds the
 * context and must return true before outputSamples() or convert() is called, since both use it
 * unchecked. The context keeps state between conversions, so one object serves one continuous run
 * of sound.
 */
#include "mmedia/ffmpeg/ffmpegresampler.h"

#include "mmedia/ffmpeg/modulelog.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace cvd::mmedia {

using ffmpeg::logAvError;

FFmpegResampler::FFmpegResampler(qint32 inChannels, qint32 inRate, qint32 outChannels, qint32 outRate)
    : m_inChannels(inChannels)
    , m_inRate(inRate)
    , m_outChannels(outChannels)
    , m_outRate(outRate)
{}

FFmpegResampler::~FFmpegResampler()
{
    swr_free(&m_context);
}

bool FFmpegResampler::open()
{
    m_context = swr_alloc();
    if (m_context == nullptr) {
        logAvError(0, "call recorder: swr_alloc failed");
        return false;
    }
    AVChannelLayout inLayout;
    // The default layout for a count is FFmpeg's native one, so 1 becomes mono and 2 becomes
    // stereo.
    av_channel_layout_default(&inLayout, m_inChannels);
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, m_outChannels);
    av_opt_set_chlayout(m_context, "in_chlayout", &inLayout, 0);
    av_opt_set_int(m_context, "in_sample_rate", m_inRate, 0);
    av_opt_set_sample_fmt(m_context, "in_sample_fmt", AV_SAMPLE_FMT_S16, 0);
    av_opt_set_chlayout(m_context, "out_chlayout", &outLayout, 0);
    av_opt_set_int(m_context, "out_sample_rate", m_outRate, 0);
    av_opt_set_sample_fmt(m_context, "out_sample_fmt", AV_SAMPLE_FMT_S16, 0);
    // The options hold their own copies of the layouts, so these can be released before swr_init.
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    const int result = swr_init(m_context);
    if (result < 0) {
        logAvError(result, "call recorder: swr_init failed");
        return false;
    }
    return true;
}

qint64 FFmpegResampler::outputSamples(qint64 inSamples) const
{
    // Counts the input still held in the resampler as well, and rounds up so the buffer is never a
    // sample short: 100 samples from 44100 to 48000 with no delay make 108.8, so 109.
    return av_rescale_rnd(swr_get_delay(m_context, m_inRate) + inSamples, m_outRate, m_inRate, AV_ROUND_UP);
}

qint32 FFmpegResampler::convert(quint8* out, qint32 outCapacity, const quint8* in, qint32 inSamples)
{
    const int converted = swr_convert(m_context, &out, outCapacity, &in, inSamples);
    if (converted < 0) {
        logAvError(converted, "call recorder: swr_convert");
    }
    // Samples per channel, or FFmpeg's negative error code, which the caller must check before
    // using it as a length.
    return converted;
}

} // namespace cvd::mmedia

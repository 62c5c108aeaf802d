/*
 * Maps FFmpeg's channel mask and sample format to the OpenAL format that can take the samples
 * unconverted. Only mono and stereo in 8 or 16 bits at 44100 or 48000 Hz pass.
 */
#include "mmedia/alformat.h"

#include <AL/al.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

namespace cvd::mmedia {

bool alBufferFormat(quint64 channelLayout, qint32 sampleFormat, qint32 sampleRate, quint32* format,
                    qint32* bytesPerFrame)
{
    quint32 chosen = 0;
    qint32 frameBytes = 0;
    if (channelLayout == AV_CH_LAYOUT_STEREO && sampleFormat == AV_SAMPLE_FMT_U8) {
        chosen = AL_FORMAT_STEREO8;
        frameBytes = 2;
    } else if (channelLayout == AV_CH_LAYOUT_STEREO && sampleFormat == AV_SAMPLE_FMT_S16) {
        chosen = AL_FORMAT_STEREO16;
        // A frame holds one sample for each channel: 2 channels of 2 bytes make 4.
        frameBytes = 4;
    } else if (channelLayout == AV_CH_LAYOUT_MONO &&
               (sampleFormat == AV_SAMPLE_FMT_U8 || sampleFormat == AV_SAMPLE_FMT_U8P)) {
        // With a single channel, planar and interleaved data are laid out alike, so both are
        // taken; planar stereo is not.
        chosen = AL_FORMAT_MONO8;
        frameBytes = 1;
    } else if (channelLayout == AV_CH_LAYOUT_MONO &&
               (sampleFormat == AV_SAMPLE_FMT_S16 || sampleFormat == AV_SAMPLE_FMT_S16P)) {
        chosen = AL_FORMAT_MONO16;
        frameBytes = 2;
    }
    if (chosen == 0 || (sampleRate != 44100 && sampleRate != 48000)) {
        *format = AL_FORMAT_STEREO16;
        // On this path bytesPerFrame is left as the caller set it.
        return false;
    }
    *format = chosen;
    *bytesPerFrame = frameBytes;
    return true;
}

} // namespace cvd::mmedia

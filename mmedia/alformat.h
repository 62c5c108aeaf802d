#pragma once

#include <QtGlobal>

namespace cvd::mmedia {

// The OpenAL buffer format and bytes per sample frame of decoded audio, by FFmpeg's channel mask
// and sample format; false (and stereo 16-bit) for what OpenAL cannot play as it is.
bool alBufferFormat(quint64 channelLayout, qint32 sampleFormat, qint32 sampleRate, quint32* format,
                    qint32* bytesPerFrame);

} // namespace cvd::mmedia

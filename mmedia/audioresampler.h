#pragma once

#include <QtGlobal>

namespace cvd::mmedia {

// Signed 16-bit interleaved audio of one rate and channel count to another, keeping what its
// filter delays for the next block.
class AudioResampler
{
public:
    virtual ~AudioResampler() = default;

    // The sample frames the next convert of inSamples may give at most.
    virtual qint64 outputSamples(qint64 inSamples) const = 0;
    // Converts inSamples frames into at most outCapacity frames: the frames written, negative on
    // failure (logged).
    virtual qint32 convert(quint8* out, qint32 outCapacity, const quint8* in, qint32 inSamples) = 0;

protected:
    AudioResampler() = default;
    AudioResampler(const AudioResampler&) = default;
    AudioResampler& operator=(const AudioResampler&) = default;
};

} // namespace cvd::mmedia

#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace cvd::mmedia {

// One voice recording's Opus encoder and the Ogg file it writes in memory, up to a size set when
// it is made. Fed mono signed 16-bit frames of frameBytes each.
class VoiceEncoder
{
public:
    virtual ~VoiceEncoder() = default;

    virtual qsizetype frameBytes() const = 0;
    // Encodes one whole frame; false when the recording cannot go on (logged).
    virtual bool encodeFrame(const char* pcm, qsizetype bytes) = 0;
    // Flushes the encoder and ends the file; false when part of it could not be written.
    virtual bool finish() = 0;
    virtual QByteArray output() const = 0;
    // The samples handed to the encoder so far.
    virtual qint32 samplesWritten() const = 0;

protected:
    VoiceEncoder() = default;
    VoiceEncoder(const VoiceEncoder&) = default;
    VoiceEncoder& operator=(const VoiceEncoder&) = default;
};

} // namespace cvd::mmedia

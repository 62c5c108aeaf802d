#pragma once

#include "mmedia/callrecord/callrecordtypes.h"

#include <cstdint>
#include <functional>

struct AVPacket;
class QMutex;

namespace cvd::calls {

// What a WebM writer asks of the worker that owns it: the file window it writes through, the lock
// it holds around the muxer wherever another recorder's thread may write audio into it, and the
// worker's failure flag and audio mode.
struct WebmWriterHost
{
    void* opaque = nullptr;
    int (*read)(void* opaque, uint8_t* data, int length) = nullptr;
    int (*write)(void* opaque, uint8_t* data, int length) = nullptr;
    int64_t (*seek)(void* opaque, int64_t offset, int whence) = nullptr;
    QMutex* muxerMutex = nullptr;
    std::function<void()> fail;
    std::function<bool()> isFailed;
    std::function<bool()> isExternalAudio;
};

// One recorder's WebM file: its streams and header, the Opus encoder of the mixed audio, the VP8
// encoders of raw video, the copied packets of encoded video and of recorder 0's audio.
class WebmWriter
{
public:
    virtual ~WebmWriter() = default;

    virtual qint32 streamCount() const = 0;
    virtual bool hasAudioStream() const = 0;
    virtual bool hasVideoStream(qint32 trackType) const = 0;
    virtual bool isHeaderWritten() const = 0;
    // False when the stream was not added; a failure of the encoder also fails the host.
    virtual bool addAudioStream(qint32 bytesPerSample, qint32 sampleRate, qint32 channels) = 0;
    virtual bool addVideoStream(qint32 codec, qint32 width, qint32 height, qint32 trackType) = 0;
    virtual bool writeHeader() = 0;
    // The track's next copied frame must be a key frame.
    virtual void requestKeyFrame(qint32 trackType) = 0;
    // Moves the audio clock over samples that were lost.
    virtual void skipAudio(qint64 samples, qint32 sampleRate) = 0;
    // Encodes a mixed frame; every packet this file takes is then handed to forward.
    virtual void encodeAudio(const AudioData& mixed, const std::function<void(const AVPacket*)>& forward) = 0;
    // Writes a copy of an Opus packet, whose time base is the one its timestamps are in; false
    // without an audio stream and a header. Called with the muxer lock held.
    virtual bool writeAudioPacket(const AVPacket* packet) = 0;
    virtual bool writeVideoFrame(const RawVideoFrame& frame) = 0;
    virtual void writeVideoFrame(const EncodedVideoFrame& frame) = 0;
    // Drains the interleaving queue and writes the trailer. Called with the muxer lock held.
    virtual void finish() = 0;

protected:
    WebmWriter() = default;
    WebmWriter(const WebmWriter&) = default;
    WebmWriter& operator=(const WebmWriter&) = default;
};

} // namespace cvd::calls

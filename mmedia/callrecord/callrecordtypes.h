#pragma once

#include <QtGlobal>

#include <cstddef>

// The payloads of a call recording as the calls library hands them over: little-endian, pointers
// 64-bit, laid out byte by byte.
namespace cvd::calls {

// One block of interleaved signed 16-bit PCM audio.
struct AudioData
{
    qint32 source = 0; // mixer input, 0 or 1
    const quint8* data = nullptr;
    qint64 length = 0;  // bytes
    qint64 samples = 0; // per channel
    qint32 bytesPerSample = 0;
    qint64 channels = 0;
    qint32 sampleRate = 0;
};

// One picture in planar YUV 4:2:0: the Y, U and V planes one after the other in one block.
struct RawVideoFrame
{
    qint32 trackType = 0; // 0 local camera, 1 remote
    qint32 width = 0;
    qint32 height = 0;
    const quint8* data = nullptr;
    qint32 strideY = 0;
    qint32 strideU = 0;
    qint32 strideV = 0;
    qint64 renderTimeMs = 0; // 0 marks the first frame of a new encoding
    quint64 size = 0;
    quint8 unused[8] = {};
};

// One compressed frame.
struct EncodedVideoFrame
{
    qint32 trackType = 0;
    qint32 codec = 0; // 1 VP8, 2 VP9, 3 H.264
    qint32 width = 0;
    qint32 height = 0;
    const quint8* data = nullptr;
    qint64 size = 0;
    bool keyFrame = false;
    qint64 renderTimeMs = 0;
    qint32 rotation = 0; // degrees
    quint8 unused[12] = {};
};

static_assert(sizeof(void*) == 8);
static_assert(sizeof(AudioData) == 56 && offsetof(AudioData, data) == 8 &&
              offsetof(AudioData, length) == 16 && offsetof(AudioData, samples) == 24 &&
              offsetof(AudioData, bytesPerSample) == 32 && offsetof(AudioData, channels) == 40 &&
              offsetof(AudioData, sampleRate) == 48);
static_assert(sizeof(RawVideoFrame) == 64 && offsetof(RawVideoFrame, data) == 16 &&
              offsetof(RawVideoFrame, strideY) == 24 && offsetof(RawVideoFrame, strideV) == 32 &&
              offsetof(RawVideoFrame, renderTimeMs) == 40 && offsetof(RawVideoFrame, size) == 48);
static_assert(sizeof(EncodedVideoFrame) == 64 && offsetof(EncodedVideoFrame, data) == 16 &&
              offsetof(EncodedVideoFrame, size) == 24 && offsetof(EncodedVideoFrame, keyFrame) == 32 &&
              offsetof(EncodedVideoFrame, renderTimeMs) == 40 && offsetof(EncodedVideoFrame, rotation) == 48);

// Whether a payload keeps the rules of its layout. A raw frame's planes are addressed by their
// strides, so each stride covers its row and the size covers every row of the three planes.
bool isValidAudioData(const AudioData& block);
bool isValidRawVideoFrame(const RawVideoFrame& frame);
bool isValidEncodedVideoFrame(const EncodedVideoFrame& frame);
// Bytes from the start of a raw frame's data to its U plane and to its V plane.
qint64 uPlaneOffset(const RawVideoFrame& frame);
qint64 vPlaneOffset(const RawVideoFrame& frame);

} // namespace cvd::calls

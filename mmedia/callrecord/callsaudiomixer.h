#pragma once

#include "mmedia/callrecord/buffersqueue.h"
#include "mmedia/callrecord/callrecordtypes.h"

#include <QList>

#include <memory>

namespace cvd::mmedia {
class AudioResampler;
}

namespace cvd::calls {

// Mixes the audio of a call's two sources into 48000 Hz stereo signed 16-bit frames: each block is
// converted to that format when needed and queued on its source's input; a mix averages the oldest
// frame of every input that has one. One worker's thread only.
class CallsAudioMixer
{
public:
    enum MixResult
    {
        Mixed = 0,
        NeedMoreData = 1,
        Discarded = 2,
        Failed = 3,
    };

    static constexpr qint32 MaxSamples = 960;
    static constexpr qint32 FrameBytes = MaxSamples * 4;
    static constexpr qint32 PoolSize = 128;
    // Frames an input queues before the other one is taken to be silent.
    static constexpr qint32 SilentInputDepth = 64;

    CallsAudioMixer();
    ~CallsAudioMixer();
    CallsAudioMixer(const CallsAudioMixer&) = delete;
    CallsAudioMixer& operator=(const CallsAudioMixer&) = delete;

    bool addAudioFrame(const AudioData& block);
    MixResult mix(AudioData& out);
    void reset();

private:
    struct Input
    {
        QList<AudioData> frames;
        BuffersQueue pool;
        std::unique_ptr<mmedia::AudioResampler> resampler;
        qint32 resamplerRate = 0;
        qint64 resamplerChannels = 0;
    };

    bool convert(Input& input, const AudioData& block, qint64* samples);
    void release(Input& input);

    Input m_inputs[2];
    qint32 m_sum[MaxSamples * 2] = {};
    qint16 m_output[MaxSamples * 2] = {};
    quint8 m_scratch[FrameBytes] = {};
    bool m_failed = false;
};

} // namespace cvd::calls

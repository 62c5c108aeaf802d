#include "mmedia/callrecord/callsaudiomixer.h"

#include "core/applog.h"
#include "mmedia/audioresampler.h"
#include "mmedia/ffmpegmodule.h"
#include "mmedia/ffmpegmoduleentry.h"
#include "mmedia/logcategories.h"

#include <cstring>

namespace cvd::calls {

namespace {

constexpr qint32 OutputRate = 48000;

} // namespace

CallsAudioMixer::CallsAudioMixer()
{
    for (Input& input : m_inputs) {
        input.pool.init(PoolSize, FrameBytes);
    }
}

CallsAudioMixer::~CallsAudioMixer()
{
    reset();
    for (Input& input : m_inputs) {
        input.pool.clear();
    }
}

void CallsAudioMixer::reset()
{
    for (Input& input : m_inputs) {
        input.frames.clear();
        if (!input.pool.isEmpty()) {
            input.pool.clear();
            input.pool.init(PoolSize, FrameBytes);
        }
        input.resampler.reset();
        input.resamplerRate = 0;
        input.resamplerChannels = 0;
    }
    m_failed = false;
}

bool CallsAudioMixer::convert(Input& input, const AudioData& block, qint64* samples)
{
    if (input.resampler != nullptr &&
        (input.resamplerRate != block.sampleRate || input.resamplerChannels != block.channels)) {
        // The source changed its format: a resampler of the new one.
        input.resampler.reset();
    }
    if (input.resampler == nullptr) {
        const mmedia::FFmpegModuleEntry* module = mmedia::FFmpegModule::instance().entry();
        if (module != nullptr) {
            input.resampler.reset(
                module->createResampler(qint32(block.channels), block.sampleRate, 2, OutputRate));
        }
        if (input.resampler == nullptr) {
            m_failed = true;
            return false;
        }
        input.resamplerRate = block.sampleRate;
        input.resamplerChannels = block.channels;
    }
    const qint64 wanted = input.resampler->outputSamples(block.samples);
    const qint32 converted = input.resampler->convert(m_scratch, qint32(qMin<qint64>(wanted, MaxSamples)),
                                                      block.data, qint32(block.samples));
    if (converted < 0) {
        m_failed = true;
        return false;
    }
    *samples = converted;
    return true;
}

bool CallsAudioMixer::addAudioFrame(const AudioData& block)
{
    if (m_failed) {
        return false;
    }
    if (block.source != 0 && block.source != 1) {
        log(mmedia::logcat::AudioMixer, LogLevel::Error, 0,
            "CallsAudioMixer::addAudioFrame() audio source is neither 0 nor 1");
        return false;
    }
    Input& input = m_inputs[block.source];
    // The block's data hold exactly its samples; more than one frame of them does not fit.
    if (block.length != block.samples * block.channels * 2 ||
        (block.sampleRate == OutputRate && block.channels == 2 && block.samples > MaxSamples)) {
        log(mmedia::logcat::AudioMixer, LogLevel::Error, 0,
            "CallsAudioMixer::addAudioFrame() audio data enqueue is failed");
        return false;
    }
    const quint8* data = block.data;
    qint64 samples = block.samples;
    if (block.sampleRate != OutputRate || block.channels != 2) {
        if (!convert(input, block, &samples)) {
            return false;
        }
        if (samples == 0) {
            // The resampler keeps the whole block for its delay.
            return true;
        }
        data = m_scratch;
    }
    const BuffersQueue::Buffer* buffer = input.pool.push(data, quint32(samples * 4));
    if (buffer == nullptr) {
        if (input.pool.isFull()) {
            log(mmedia::logcat::AudioMixer, LogLevel::Warn, 1,
                "CallsAudioMixer::addAudioFrame() audio buffers queue is full");
        } else {
            log(mmedia::logcat::AudioMixer, LogLevel::Error, 0,
                "CallsAudioMixer::addAudioFrame() audio data enqueue is failed");
        }
        return false;
    }
    AudioData frame;
    frame.source = block.source;
    frame.data = buffer->data.get();
    frame.length = samples * 4;
    frame.samples = samples;
    frame.bytesPerSample = 2;
    frame.channels = 2;
    frame.sampleRate = OutputRate;
    input.frames.append(frame);
    return true;
}

void CallsAudioMixer::release(Input& input)
{
    if (!input.frames.isEmpty()) {
        input.frames.removeFirst();
        input.pool.pop();
    }
}

CallsAudioMixer::MixResult CallsAudioMixer::mix(AudioData& out)
{
    if (m_failed) {
        return Failed;
    }
    const qsizetype first = m_inputs[0].frames.size();
    const qsizetype second = m_inputs[1].frames.size();
    if (qMin(first, second) < 1 && qMax(first, second) < SilentInputDepth) {
        return NeedMoreData;
    }
    if (first > 0 && second > 0 && m_inputs[0].frames.first().length != m_inputs[1].frames.first().length) {
        log(mmedia::logcat::AudioMixer, LogLevel::Warn, 0,
            "CallsAudioMixer: different frame sizes, discarding them");
        release(m_inputs[0]);
        release(m_inputs[1]);
        return Discarded;
    }
    const AudioData* taken[2] = {};
    int count = 0;
    for (Input& input : m_inputs) {
        if (!input.frames.isEmpty()) {
            taken[count++] = &input.frames.first();
        }
    }
    const qint64 samples = taken[0]->samples;
    const qint64 values = samples * 2;
    if (count == 1) {
        std::memcpy(m_output, taken[0]->data, size_t(values * 2));
    } else {
        const auto* a = reinterpret_cast<const qint16*>(taken[0]->data);
        const auto* b = reinterpret_cast<const qint16*>(taken[1]->data);
        for (qint64 v = 0; v < values; ++v) {
            m_sum[v] = qint32(a[v]) + qint32(b[v]);
            m_output[v] = qint16(m_sum[v] >> 1);
        }
    }
    release(m_inputs[0]);
    release(m_inputs[1]);
    out = AudioData{};
    out.source = 0;
    out.data = reinterpret_cast<const quint8*>(m_output);
    out.length = samples * 4;
    out.samples = samples;
    out.bytesPerSample = 2;
    out.channels = 2;
    out.sampleRate = OutputRate;
    return Mixed;
}

} // namespace cvd::calls

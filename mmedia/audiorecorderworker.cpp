#include "mmedia/audiorecorderworker.h"

#include "core/applog.h"
#include "mmedia/audiocapturedevice.h"
#include "mmedia/ffmpegmodule.h"
#include "mmedia/ffmpegmoduleentry.h"
#include "mmedia/logcategories.h"
#include "mmedia/voiceencoder.h"

namespace cvd::mmedia {

namespace {

constexpr qsizetype MiB = 1048576;

} // namespace

// One recording: the microphone and the encoder writing the Ogg Opus file in memory.
struct RecordingContext
{
    std::unique_ptr<AudioCaptureDevice> device;
    std::unique_ptr<VoiceEncoder> encoder;
};

AudioRecorderWorker::AudioRecorderWorker()
    : m_timer(this)
{
    m_timer.setInterval(TickMs);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AudioRecorderWorker::timerShot);
}

AudioRecorderWorker::~AudioRecorderWorker()
{
    releaseContext();
}

void AudioRecorderWorker::start()
{
    if (m_state == 0) {
        stop(false);
    }
    if (m_state != 1 || m_context) {
        return;
    }
    m_pcm.clear();
    m_context = std::make_unique<RecordingContext>();
    if (!setUpContext()) {
        releaseContext();
        return;
    }
    m_state = 0;
    emit stateChanged(0);
    m_tick = 0;
    m_timer.start();
}

bool AudioRecorderWorker::setUpContext()
{
    RecordingContext& c = *m_context;
    c.device = AudioCaptureDevice::create();
    const QString name = c.device->defaultDeviceName();
    if (!c.device->open(name, SampleRate, CaptureBufferSamples)) {
        log(logcat::Recorder, LogLevel::Error, 0, "unable to open device:", name);
        return false;
    }
    if (!c.device->start()) {
        return false;
    }
    const FFmpegModuleEntry* module = FFmpegModule::instance().entry();
    if (module == nullptr) {
        log(logcat::Recorder, LogLevel::Error, 0, "audio recorder: no encoder");
        return false;
    }
    c.encoder.reset(module->createVoiceEncoder(SampleRate, m_maxOutputSize));
    return c.encoder != nullptr;
}

void AudioRecorderWorker::releaseContext()
{
    if (!m_context) {
        return;
    }
    RecordingContext& c = *m_context;
    if (c.device) {
        c.device->close();
        c.device.reset();
    }
    c.encoder.reset();
    m_context.reset();
}

void AudioRecorderWorker::timerShot()
{
    ++m_tick;
    if (m_state == 1) {
        m_timer.stop();
        return;
    }
    if (!captureAndEncode()) {
        return;
    }
    if (m_tick % 5 == 0) {
        emit progress();
    }
    m_timer.start();
}

bool AudioRecorderWorker::captureAndEncode()
{
    if (!m_context || !m_context->device || !m_context->device->isOpen()) {
        fail();
        return false;
    }
    RecordingContext& c = *m_context;
    const qint32 available = c.device->availableSamples();
    if (available < 0) {
        fail();
        return false;
    }
    if (available == 0) {
        return true;
    }
    const qsizetype oldSize = m_pcm.size();
    const qsizetype newSize = oldSize + qsizetype(available) * 2;
    if (newSize / MiB != oldSize / MiB || m_pcm.capacity() < newSize) {
        m_pcm.reserve((newSize / MiB + 1) * MiB);
    }
    m_pcm.resize(newSize);
    if (!c.device->takeSamples(reinterpret_cast<qint16*>(m_pcm.data() + oldSize), available)) {
        fail();
        return false;
    }
    const qsizetype frameBytes = c.encoder->frameBytes();
    qsizetype offset = 0;
    while (m_pcm.size() - offset >= frameBytes) {
        if (!encodeFrame(offset, frameBytes)) {
            return false;
        }
        offset += frameBytes;
    }
    m_pcm.remove(0, offset);
    return true;
}

bool AudioRecorderWorker::encodeFrame(qsizetype offset, qsizetype bytes)
{
    RecordingContext& c = *m_context;
    if (bytes % 2 != 0) {
        log(logcat::Recorder, LogLevel::Error, 0, "(wrk) bad framesize", qint64(bytes));
        fail();
        return false;
    }
    if (!c.encoder->encodeFrame(m_pcm.constData() + offset, bytes)) {
        fail();
        return false;
    }
    return true;
}

void AudioRecorderWorker::stop(bool needData)
{
    if (m_state != 0) {
        return;
    }
    m_timer.stop();
    if (m_context && m_context->device && m_context->device->isOpen()) {
        m_context->device->stop();
        if (!captureAndEncode()) {
            return;
        }
        if (needData && !m_context->encoder->finish()) {
            fail();
            return;
        }
    }
    if (needData && m_context && m_context->encoder && m_context->encoder->samplesWritten() != 0) {
        emit dataReady(m_context->encoder->output(),
                       qint64(m_context->encoder->samplesWritten()) * 1000 / SampleRate);
    }
    releaseContext();
    m_state = 1;
    emit stateChanged(1);
}

void AudioRecorderWorker::fail()
{
    m_timer.stop();
    releaseContext();
    if (m_state == 0) {
        m_state = 1;
        emit stateChanged(1);
    }
}

} // namespace cvd::mmedia

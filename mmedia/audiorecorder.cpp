#include "mmedia/audiorecorder.h"

#include "mmedia/audiocapturedevice.h"
#include "mmedia/audiorecorderworker.h"
#include "net/networklayer.h"

#include <atomic>

namespace cvd::mmedia {

namespace {

// 0 not known yet, 1 available, 2 unavailable.
std::atomic<int> captureAnswer{0};

AudioRecorder*& instanceSlot()
{
    static AudioRecorder* recorder = nullptr;
    return recorder;
}

} // namespace

AudioRecorder* AudioRecorder::instance()
{
    if (instanceSlot() == nullptr) {
        instanceSlot() = new AudioRecorder();
    }
    return instanceSlot();
}

void AudioRecorder::deleteInstance()
{
    delete instanceSlot();
    instanceSlot() = nullptr;
}

AudioRecorder::AudioRecorder()
    : m_thread(this)
{}

AudioRecorder::~AudioRecorder()
{
    if (m_thread.isRunning()) {
        m_thread.quit();
        m_thread.wait();
    }
}

void AudioRecorder::createWorker()
{
    m_worker = new AudioRecorderWorker();
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(this, &AudioRecorder::startWorkerAsync, m_worker, &AudioRecorderWorker::start,
            Qt::QueuedConnection);
    connect(this, &AudioRecorder::stopWorkerAsync, m_worker, &AudioRecorderWorker::stop,
            Qt::QueuedConnection);
    connect(m_worker, &AudioRecorderWorker::dataReady, this, &AudioRecorder::dataReady, Qt::QueuedConnection);
    connect(m_worker, &AudioRecorderWorker::stateChanged, this, &AudioRecorder::onWorkerStateChanged,
            Qt::QueuedConnection);
    connect(m_worker, &AudioRecorderWorker::progress, this, &AudioRecorder::progress, Qt::QueuedConnection);
    m_thread.start(QThread::currentThread()->priority());
}

void AudioRecorder::startRecording()
{
    if (m_worker == nullptr) {
        createWorker();
    }
    emit startWorkerAsync();
}

void AudioRecorder::stopRecording(bool needData)
{
    emit stopWorkerAsync(needData);
}

void AudioRecorder::cancelRecording()
{
    if (m_recording) {
        emit stopWorkerAsync(false);
    }
}

qint64 AudioRecorder::recordingTime() const
{
    return m_recording ? net::networkElapsedMs() - m_startedAt : 0;
}

void AudioRecorder::onWorkerStateChanged(qint32 state)
{
    if (state == 0) {
        m_recording = true;
        m_startedAt = net::networkElapsedMs();
        emit recording();
    } else {
        m_recording = false;
        emit stopped();
    }
}

bool AudioRecorder::isCaptureAvailable()
{
    const int known = captureAnswer.load();
    if (known != 0) {
        return known == 1;
    }
    const std::unique_ptr<AudioCaptureDevice> device = AudioCaptureDevice::create();
    const QString name = device->defaultDeviceName();
    if (name.isEmpty()) {
        return false;
    }
    const bool available = device->open(name, AudioRecorderWorker::SampleRate, 12000);
    device->close();
    captureAnswer.store(available ? 1 : 2);
    return available;
}

} // namespace cvd::mmedia

/*
 * Adapts the audio recorder to the interface the composer records through. Calls go down to it
 * after a null check, and its signals are connected straight to the matching signals of the base
 * class. The recorder is not owned here and may be destroyed first.
 */
#include "gui/history/audiovoicerecorder.h"

#include "mmedia/audiorecorder.h"

namespace cvd::gui {

AudioVoiceRecorder::AudioVoiceRecorder(mmedia::AudioRecorder* recorder, QObject* parent)
    : VoiceRecorder(parent)
    , m_recorder(recorder)
{
    connect(recorder, &mmedia::AudioRecorder::recording, this, &VoiceRecorder::recording);
    connect(recorder, &mmedia::AudioRecorder::stopped, this, &VoiceRecorder::stopped);
    connect(recorder, &mmedia::AudioRecorder::progress, this, &VoiceRecorder::progress);
    connect(recorder, &mmedia::AudioRecorder::dataReady, this, &VoiceRecorder::dataReady);
}

bool AudioVoiceRecorder::canCapture() const
{
    // Needs both a living recorder and an available capture; the pointer is tested first.
    return m_recorder != nullptr && mmedia::AudioRecorder::isCaptureAvailable();
}

bool AudioVoiceRecorder::isRecording() const
{
    return m_recorder != nullptr && m_recorder->isRecording();
}

void AudioVoiceRecorder::startRecording()
{
    if (m_recorder != nullptr) {
        m_recorder->startRecording();
    }
}

void AudioVoiceRecorder::stopRecording(bool needData)
{
    if (m_recorder != nullptr) {
        m_recorder->stopRecording(needData);
    }
}

qint64 AudioVoiceRecorder::durationMs() const
{
    // Without a recorder the duration is 0, as if nothing had been recorded.
    return m_recorder != nullptr ? m_recorder->recordingTime() : 0;
}

} // namespace cvd::gui

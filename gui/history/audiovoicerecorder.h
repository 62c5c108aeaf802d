#pragma once

#include "gui/history/voicerecorder.h"

#include <QPointer>

namespace cvd::mmedia {
class AudioRecorder;
}

namespace cvd::gui {

// The composer's recorder over the process's audio recorder: calls and signals pass through.
// Once the audio recorder is gone it records nothing and reports no capture.
class AudioVoiceRecorder : public VoiceRecorder
{
    Q_OBJECT

public:
    AudioVoiceRecorder(mmedia::AudioRecorder* recorder, QObject* parent);

    bool canCapture() const override;
    bool isRecording() const override;
    void startRecording() override;
    void stopRecording(bool needData) override;
    qint64 durationMs() const override;

private:
    QPointer<mmedia::AudioRecorder> m_recorder;
};

} // namespace cvd::gui

#pragma once

#include <QByteArray>
#include <QObject>

namespace cvd::gui {

// What the composer needs of the process-wide audio recorder: start, stop, how long it runs and
// whether the machine can capture audio at all. Its signals arrive on the GUI thread. The program
// installs one at start-up; without one the composer offers no voice messages.
class VoiceRecorder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static VoiceRecorder* instance();
    static void setInstance(VoiceRecorder* recorder);

    virtual bool canCapture() const = 0;
    virtual bool isRecording() const = 0;
    virtual void startRecording() = 0;
    // With needData the recording is delivered by dataReady, else dropped.
    virtual void stopRecording(bool needData) = 0;
    // Since the start; 0 while idle.
    virtual qint64 durationMs() const = 0;

signals:
    void recording();
    void stopped();
    void progress();
    void dataReady(const QByteArray& data, qint64 durationMs);
};

} // namespace cvd::gui

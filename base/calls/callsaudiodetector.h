#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

namespace cvd::calls {

class CallDevices;

// Samples the microphone level every 50 ms and tells when the average over the window rises
// above the threshold, or when the microphone is completely silent.
class CallsAudioDetector : public QObject
{
    Q_OBJECT

public:
    static constexpr int TickMs = 50;

    // Without devices, the installed ones.
    CallsAudioDetector(QObject* parent, qint32 windowMs, qint32 thresholdPercent,
                       const CallDevices* devices = nullptr);

    void start();
    void stop();

signals:
    void audioDetected(float audioLevel);
    void totalSilenceDetected();

public slots:
    // One sample; the timer calls it every TickMs.
    void tick();

private:
    const CallDevices* devices() const;

    const qint32 m_windowMs;
    const float m_threshold;
    const CallDevices* m_devices;
    QTimer m_timer;
    QList<float> m_samples;
    float m_average = 0;
};

} // namespace cvd::calls

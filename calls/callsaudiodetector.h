#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

namespace cvd::rtclib {
class IDeviceManager;
}

namespace cvd::calls {

// Samples the microphone level every 50 ms and tells when the average over the window rises
// above the threshold, or when the microphone is completely silent.
class CallsAudioDetector : public QObject
{
    Q_OBJECT

public:
    static constexpr int TickMs = 50;

    // Without devices, the calls library's device manager.
    CallsAudioDetector(QObject* parent, qint32 windowMs, qint32 thresholdPercent,
                       rtclib::IDeviceManager* devices = nullptr);

    void start();
    void stop();

signals:
    void audioDetected(float audioLevel);
    void totalSilenceDetected();

public slots:
    // One sample; the timer calls it every TickMs.
    void tick();

private:
    rtclib::IDeviceManager* devices() const;

    const qint32 m_windowMs;
    const float m_threshold;
    rtclib::IDeviceManager* m_devices;
    QTimer m_timer;
    QList<float> m_samples;
    float m_average = 0;
};

} // namespace cvd::calls

/*
 * Averages microphone levels over a sliding window, driven by a timer. tick() judges the samples
 * gathered earlier before appending a new one, and stop() empties the window so that the next
 * start() begins afresh.
 */
#include "base/calls/callsaudiodetector.h"

#include "base/calls/calldevices.h"

#include <numeric>

namespace cvd::calls {

CallsAudioDetector::CallsAudioDetector(QObject* parent, qint32 windowMs, qint32 thresholdPercent,
                                       const CallDevices* devices)
    : QObject(parent)
    , m_windowMs(windowMs)
    , m_threshold(float(thresholdPercent) / 100.f)
    , m_devices(devices)
{
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &CallsAudioDetector::tick);
}

const CallDevices* CallsAudioDetector::devices() const
{
    return m_devices ? m_devices : CallDevices::instance();
}

void CallsAudioDetector::start()
{
    m_timer.start();
}

void CallsAudioDetector::stop()
{
    m_timer.stop();
    m_samples.clear();
    m_average = 0;
}

void CallsAudioDetector::tick()
{
    const CallDevices* manager = devices();
    if (!manager || !manager->isAudioCaptureRunning()) {
        emit totalSilenceDetected();
        return;
    }
    // With a 1000 ms window, 20 samples give exactly 1000 and only wait; the 21st makes 1050, so
    // the oldest goes and 20 are averaged. A threshold of 0 turns audioDetected off.
    if (m_samples.size() * TickMs > m_windowMs) {
        m_samples.removeFirst();
        m_average = std::accumulate(m_samples.cbegin(), m_samples.cend(), 0.f) / float(m_samples.size());
        if (m_threshold > 0 && m_average > m_threshold) {
            emit audioDetected(m_average);
        } else if (m_average == 0) {
            emit totalSilenceDetected();
        }
    }
    m_samples.append(manager->inputAudioLevel());
}

} // namespace cvd::calls

/*
 * Replaces the audio capture factory so that recording code receives a computed tone instead of a
 * real microphone. The devices the factory makes hold little themselves: the count of waiting
 * samples, the tone's position and the planned failure live in TestCapture under one mutex, so a
 * test can feed while another thread records. A TestCapture must outlive its devices.
 */
#pragma once

#include "mmedia/audiocapturedevice.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <memory>

// A microphone the test feeds: samples of a 440 Hz tone become available when the test says so.
// Installed as the capture factory while it lives.
class TestCapture
{
public:
    TestCapture()
    {
        // The lambda holds this, so the destructor takes the factory away again; copying is
        // deleted for the same reason.
        cvd::mmedia::AudioCaptureDevice::setFactory(
            [this]() -> std::unique_ptr<cvd::mmedia::AudioCaptureDevice> {
                return std::make_unique<Device>(this);
            });
    }
    ~TestCapture() { cvd::mmedia::AudioCaptureDevice::setFactory(nullptr); }
    TestCapture(const TestCapture&) = delete;
    TestCapture& operator=(const TestCapture&) = delete;

    void feed(qint32 samples)
    {
        QMutexLocker locker(&m_mutex);
        m_pending += samples;
    }
    // Makes the next sample count query fail.
    void failNextQuery()
    {
        QMutexLocker locker(&m_mutex);
        m_failQuery = true;
    }
    int opened() const
    {
        QMutexLocker locker(&m_mutex);
        return m_opened;
    }

private:
    class Device : public cvd::mmedia::AudioCaptureDevice
    {
    public:
        explicit Device(TestCapture* owner)
            : m_owner(owner)
        {}
        QString defaultDeviceName() override { return QStringLiteral("test microphone"); }
        bool open(const QString&, qint32, qint32) override
        {
            QMutexLocker locker(&m_owner->m_mutex);
            // Counts each opening, so a test can tell a reopened device from one left open.
            ++m_owner->m_opened;
            m_open = true;
            return true;
        }
        bool isOpen() const override { return m_open; }
        bool start() override { return m_open; }
        void stop() override {}
        void close() override { m_open = false; }
        qint32 availableSamples() override
        {
            QMutexLocker locker(&m_owner->m_mutex);
            // The failure is spent on one query; the next reports the waiting samples again.
            if (m_owner->m_failQuery) {
                m_owner->m_failQuery = false;
                return -1;
            }
            return m_owner->m_pending;
        }
        bool takeSamples(qint16* to, qint32 samples) override
        {
            QMutexLocker locker(&m_owner->m_mutex);
            // The position runs on between calls and devices, so the tone joins without a jump.
            for (qint32 i = 0; i < samples; ++i, ++m_owner->m_position) {
                to[i] = qint16(8000.0 * std::sin(2.0 * M_PI * 440.0 * double(m_owner->m_position) / 48000.0));
            }
            // Callers take no more than availableSamples reported; a larger request would make the
            // count negative.
            m_owner->m_pending -= samples;
            return true;
        }

    private:
        TestCapture* m_owner;
        bool m_open = false;
    };

    mutable QMutex m_mutex;
    qint32 m_pending = 0;
    qint64 m_position = 0;
    bool m_failQuery = false;
    int m_opened = 0;
};

/*
 * Feeds audio code with synthetic sound and records the seeks it makes. A position in samples,
 * m_produced, ties the calls together: readAudio moves it forward until m_total is reached, and
 * setPosition moves it anywhere up to that end.
 */
#pragma once

#include "mmedia/mediareader.h"

#include <AL/al.h>

#include <QMutex>

// A reader of constant 16-bit stereo PCM at 48 kHz: each readAudio gives one piece, and with
// failing set every second call fails without samples, so each refill takes exactly one piece.
class FakeReader : public cvd::mmedia::MediaReader
{
public:
    FakeReader(qint64 totalSamples, qint64 reportedSamples, qint64 pieceSamples, bool failing = false,
               bool video = false)
        : m_total(totalSamples)
        , m_reported(reportedSamples)
        , m_piece(pieceSamples)
        , m_failing(failing)
        , m_video(video)
    {}

    bool open() override { return true; }
    void close() override {}
    // The length told to callers comes from m_reported, so it can differ from the m_total samples
    // really given: 100 * 48000 reported samples read as 100000 ms.
    qint64 duration() const override { return m_reported * 1000 / 48000; }
    void setPosition(qint64 positionMs) override
    {
        QMutexLocker locker(&m_mutex);
        // At 48 samples a millisecond, a seek to 100 ms continues at sample 4800.
        m_produced = qMin(m_total, positionMs * 48);
        m_seeks.append(positionMs);
    }
    QImage previewImage() override { return {}; }
    qint32 rotation() const override { return 0; }
    bool isAnimation() const override { return false; }
    bool hasVideo() const override { return m_video; }
    bool hasAudio() const override { return true; }
    quint32 audioFormat() const override { return AL_FORMAT_STEREO16; }
    qint32 sampleRate() const override { return 48000; }
    qint64 durationInSamples() const override { return m_reported; }
    double audioClock() const override { return 0.0; }
    ReadResult readAudio(QByteArray& pcm, qint64& samples) override
    {
        QMutexLocker locker(&m_mutex);
        // Calls 0, 2, 4 give sound; calls 1, 3, 5 fail and leave pcm, samples and the position
        // untouched.
        if (m_failing && (m_calls++ % 2) == 1) {
            return Error;
        }
        const qint64 count = qMin(m_piece, m_total - m_produced);
        if (count <= 0) {
            return EndOfStream;
        }
        static const char frame[4] = {0x40, 0x1f, 0x40, 0x1f};
        for (qint64 i = 0; i < count; ++i) {
            pcm.append(frame, 4);
        }
        // Adds to the caller's count, as the loop appends to the caller's bytes; neither is reset
        // here.
        samples += count;
        m_produced += count;
        return Ok;
    }
    ReadResult readVideoFrame(cvd::mmedia::VideoFrame*, bool) override { return EndOfStream; }

    // The positions asked for, in order; read on any thread.
    QList<qint64> seeks() const
    {
        QMutexLocker locker(&m_mutex);
        return m_seeks;
    }

private:
    // Guards the position, the call count and the seeks; mutable so that the const seeks() can
    // lock it.
    mutable QMutex m_mutex;
    QList<qint64> m_seeks;
    qint64 m_total;
    qint64 m_reported;
    qint64 m_piece;
    bool m_failing;
    bool m_video;
    qint64 m_produced = 0;
    qint64 m_calls = 0;
};

#include "fakereader.h"
#include "mmedia/audioplaydevice.h"
#include "mmedia/ffmpegmediareader.h"
#include "openalbackend.h"
#include "workerrig.h"

#include <QTest>

using namespace cvd::mmedia;

// What the worker plays, as OpenAL Soft's wave back end records it at 48 kHz.
class TestAudioOutput : public QObject
{
    Q_OBJECT

private:
    OpenAlBackend m_backend{"wave"};

    QList<qint16> playThrough(std::shared_ptr<MediaReader> reader)
    {
        if (!AudioPlayDevice::instance()->open()) {
            return {};
        }
        {
            AudioWorkerRig rig(std::move(reader));
            rig.run([&rig] { rig.worker->play(1, false); });
            if (!QTest::qWaitFor([&rig] { return rig.finished->size() == 1; }, 20000)) {
                return {};
            }
        }
        // Closing the device has the back end finish its file.
        AudioPlayDevice::instance()->close();
        return m_backend.recordedSamples();
    }

private slots:
    // Pieces of half a second, one a tick: the device refuses the fourth while three are queued;
    // the worker keeps it and queues it once a buffer is free, so nothing is lost.
    void refusedChunksAreQueuedLater()
    {
        constexpr qint64 total = 48000 * 3;
        const QList<qint16> samples =
            playThrough(std::make_shared<FakeReader>(total, 100 * 48000, 24000, true));
        QVERIFY(!samples.isEmpty());
        const auto [first, last] = OpenAlBackend::soundSpan(samples, 100);
        QVERIFY(first >= 0);
        QVERIFY2(qAbs((last - first) - total) <= 960, qPrintable(QString::number(last - first)));
    }

    // A two-second voice message is heard whole but for the fade-out that starts when less than
    // a third of a second is left.
    void aVoiceMessageIsHeardToItsEnd()
    {
        auto reader = std::make_shared<FFmpegMediaReader>(fixture("voice.ogg"));
        QVERIFY(reader->open());
        const QList<qint16> samples = playThrough(reader);
        QVERIFY(!samples.isEmpty());
        const auto [first, last] = OpenAlBackend::soundSpan(samples, 100);
        QVERIFY(first >= 0);
        const qint64 heard = last - first;
        QVERIFY2(heard <= 96000 + 960 && heard >= 96000 - 48000 / 3 - 48000 / 10,
                 qPrintable(QString::number(heard)));
    }
};

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "tst_audiooutput.moc"

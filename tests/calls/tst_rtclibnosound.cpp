/*
 * Runs calls and plays a sound where no audio device can be opened, and checks that the calls
 * connect, carry silence and cause one warning in all. The environment is prepared once, before
 * the library first starts, so that ALSA and PulseAudio find nothing to open. Each row then starts
 * the library anew, holds two calls in turn between two local peers, plays a tone and compares the
 * captured warnings and errors with the one line expected.
 */
#include "calls/rtclib/rtclib.h"
#include "librarylog.h"
#include "rtcpeer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace cvd::rtclib;

namespace {

constexpr int MediaTimeoutMs = 30000;

std::vector<uint8_t> tone()
{
    // 4410 samples of 16 bits, low byte first: a square wave with a period of 100 samples. 8000,
    // 0x1f40, is stored as 0x40 0x1f, and -8000 as 0xc0 0xe0.
    std::vector<uint8_t> pcm(4410 * 2);
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        const auto sample = int16_t(i % 100 < 50 ? 8000 : -8000);
        pcm[2 * i] = uint8_t(sample & 0xff);
        pcm[2 * i + 1] = uint8_t((sample >> 8) & 0xff);
    }
    return pcm;
}

// Shuts the library down at the end of a row, also when a check returns or skips early.
struct CleanedUp
{
    ~CleanedUp() { Cleanup(); }
};

} // namespace

// The machine's own devices, as a program without test sources meets them, on a machine whose
// sound opens nowhere: ALSA's default names a card that does not exist, and no sound server
// answers.
class TestRtclibNoSound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        qunsetenv("CVD_RTCLIB_TEST_DEVICES");
        const QString config = m_folder.filePath(QStringLiteral("asound.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("pcm.!default { type hw card \"cvd_no_such_card\" }\n"
                   "ctl.!default { type hw card \"cvd_no_such_card\" }\n");
        file.close();
        qputenv("ALSA_CONFIG_PATH", config.toLocal8Bit());
        // A socket path in the fresh folder where nothing listens.
        qputenv("PULSE_SERVER", ("unix:" + m_folder.filePath(QStringLiteral("no-server"))).toLocal8Bit());
    }

    void aCallGoesOnWithoutSound_data()
    {
        QTest::addColumn<bool>("forceAlsa");
        QTest::newRow("sound server or ALSA") << false;
        QTest::newRow("ALSA only") << true;
    }

    // The call connects with no error and carries silence, a sound plays nowhere, and the
    // missing device is told once as a warning, however many calls and sounds ask for it.
    void aCallGoesOnWithoutSound()
    {
        QFETCH(bool, forceAlsa);
        // Empties the captured log, so lines from the row before do not count in this one.
        librarylog::take();
        QVERIFY(Initialize(&librarylog::capture, false, forceAlsa));
        const CleanedUp cleanedUp;
        EnableLog(true);
        IRtcManager* manager = GetRtcManager();
        IDeviceManager* devices = GetDeviceManager();
        QVERIFY(manager && devices);
        if (!devices->audioInputDevices()->empty() || !devices->audioPlaybackDevices()->empty()) {
            QSKIP("the machine lists sound devices of its own");
        }

        // The second round would show a warning that is repeated for each call.
        for (int round = 0; round < 2; ++round) {
            RtcPeer a;
            RtcPeer b;
            a.other = &b;
            b.other = &a;
            a.connection = manager->createConnection(&a, ConnectionOptions());
            b.connection = manager->createConnection(&b, ConnectionOptions());
            // Declared after both peers, so the connections are released before the peers they
            // report to.
            const Released releaseA{&a};
            const Released releaseB{&b};
            a.connection->setup(media::Audio | media::AudioOnly);
            b.connection->setup(media::Audio | media::AudioOnly);
            b.connection->setRecordMode(record::AudioOnly, false);
            manager->setCallActive(true);
            a.connection->createOffer(OfferOptions());
            QTRY_VERIFY_WITH_TIMEOUT(
                (a.connected && b.connected) || !a.errors.isEmpty() || !b.errors.isEmpty(), MediaTimeoutMs);
            QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(), qPrintable((a.errors + b.errors).join('\n')));
            // Silence comes in the other side's place.
            QTRY_VERIFY_WITH_TIMEOUT(b.remoteAudioBuffers > 0, MediaTimeoutMs);
            // Buffers have arrived by now, so this measures real silence and not the lack of any
            // sound.
            QVERIFY(b.remoteAudioRms < 0.01);
            manager->setCallActive(false);
        }

        const std::vector<uint8_t> pcm = tone();
        devices->playSound(pcm.data(), pcm.size());
        QStringList seen;
        // Lines taken from the log are gathered across polls, since the check below needs all of
        // them, not just those of the last poll.
        QTRY_VERIFY_WITH_TIMEOUT(
            (seen += librarylog::take()).contains(QStringLiteral("0 rtclib: sound played")), MediaTimeoutMs);
        // Each captured line starts with its level. Keeping levels 1 and 2 and comparing the whole
        // list fails on a missing, repeated or additional line.
        const QStringList told = seen.filter(QRegularExpression(QStringLiteral("^[12] ")));
        QCOMPARE(told, QStringList({"1 rtclib: no sound device: calls go on without sound"}));
    }

private:
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TestRtclibNoSound)
#include "tst_rtclibnosound.moc"

#include "mmedia/callrecord/callsaudiomixer.h"
#include "tests/support/logcapture.h"

#include <QTest>

#include <vector>

using cvd::calls::AudioData;
using cvd::calls::CallsAudioMixer;

namespace {

// Interleaved samples all of one value.
struct Block
{
    Block(qint32 source, qint64 samples, qint64 channels, qint32 rate, qint16 value)
        : values(size_t(samples * channels), value)
    {
        data = {source,
                reinterpret_cast<const quint8*>(values.data()),
                samples * channels * 2,
                samples,
                2,
                channels,
                rate};
    }
    std::vector<qint16> values;
    AudioData data;
};

} // namespace

class TestCallsAudioMixer : public QObject
{
    Q_OBJECT

private slots:
    void blocksQueued_data();
    void blocksQueued();
    void silentInputWaitsForDepth();
    void averagesRoundDown_data();
    void averagesRoundDown();
    void differentSizesDiscarded();
    void resamplerFollowsTheFormat();
};

void TestCallsAudioMixer::blocksQueued_data()
{
    QTest::addColumn<qint64>("samples");
    QTest::addColumn<qint64>("channels");
    QTest::addColumn<qint32>("rate");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint32>("source");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<qint64>("minOut");
    QTest::addColumn<qint64>("maxOut");
    QTest::newRow("10 ms stereo as it is")
        << qint64(480) << qint64(2) << 48000 << qint64(1920) << 0 << true << qint64(480) << qint64(480);
    QTest::newRow("20 ms mono converted")
        << qint64(960) << qint64(1) << 48000 << qint64(1920) << 1 << true << qint64(900) << qint64(960);
    QTest::newRow("16 kHz up to 960")
        << qint64(320) << qint64(1) << 16000 << qint64(640) << 0 << true << qint64(900) << qint64(960);
    // More than one frame of samples would overrun the frame buffers.
    QTest::newRow("over 960 stereo samples")
        << qint64(1000) << qint64(2) << 48000 << qint64(4000) << 0 << false << qint64(0) << qint64(0);
    QTest::newRow("length short of the samples")
        << qint64(960) << qint64(2) << 48000 << qint64(1920) << 0 << false << qint64(0) << qint64(0);
    QTest::newRow("mono length short of the samples")
        << qint64(960) << qint64(1) << 16000 << qint64(640) << 0 << false << qint64(0) << qint64(0);
    QTest::newRow("source 2") << qint64(480) << qint64(2) << 48000 << qint64(1920) << 2 << false << qint64(0)
                              << qint64(0);
    QTest::newRow("source -1") << qint64(480) << qint64(2) << 48000 << qint64(1920) << -1 << false
                               << qint64(0) << qint64(0);
}

void TestCallsAudioMixer::blocksQueued()
{
    QFETCH(qint64, samples);
    QFETCH(qint64, channels);
    QFETCH(qint32, rate);
    QFETCH(qint64, length);
    QFETCH(qint32, source);
    QFETCH(bool, queued);
    QFETCH(qint64, minOut);
    QFETCH(qint64, maxOut);
    LogCapture log;
    CallsAudioMixer mixer;
    // Room for every sample the block claims, so that a refusal is the mixer's own.
    Block block(source, qMax(samples, length / 2), channels, rate, 1000);
    block.data.samples = samples;
    block.data.length = length;
    QCOMPARE(mixer.addAudioFrame(block.data), queued);
    AudioData out;
    if (!queued) {
        QCOMPARE(mixer.mix(out), CallsAudioMixer::NeedMoreData);
        const QString refusal =
            source == 0 || source == 1
                ? QStringLiteral("CallsAudioMixer::addAudioFrame() audio data enqueue is failed")
                : QStringLiteral("CallsAudioMixer::addAudioFrame() audio source is neither 0 nor 1");
        QVERIFY(log.contains("ERROR", "calls:audiomixer", refusal));
        return;
    }
    Block other(1 - source, 480, 2, 48000, 1000);
    if (samples == 480) {
        QVERIFY(mixer.addAudioFrame(other.data));
    } else {
        // The other input stays silent until the first holds its depth of frames.
        for (int i = 1; i < CallsAudioMixer::SilentInputDepth; ++i) {
            Block more(source, samples, channels, rate, 1000);
            more.data.length = length;
            QVERIFY(mixer.addAudioFrame(more.data));
        }
    }
    QCOMPARE(mixer.mix(out), CallsAudioMixer::Mixed);
    QVERIFY2(out.samples >= minOut && out.samples <= maxOut, qPrintable(QString::number(out.samples)));
    QCOMPARE(out.length, out.samples * 4);
    QCOMPARE(out.channels, qint64(2));
    QCOMPARE(out.sampleRate, 48000);
}

void TestCallsAudioMixer::silentInputWaitsForDepth()
{
    CallsAudioMixer mixer;
    AudioData out;
    std::vector<Block> blocks;
    for (int i = 0; i < CallsAudioMixer::SilentInputDepth; ++i) {
        QCOMPARE(mixer.mix(out), CallsAudioMixer::NeedMoreData);
        blocks.emplace_back(0, 480, 2, 48000, qint16(i));
        QVERIFY(mixer.addAudioFrame(blocks.back().data));
    }
    QCOMPARE(mixer.mix(out), CallsAudioMixer::Mixed);
    QCOMPARE(reinterpret_cast<const qint16*>(out.data)[0], qint16(0));
    QCOMPARE(mixer.mix(out), CallsAudioMixer::NeedMoreData);
}

void TestCallsAudioMixer::averagesRoundDown_data()
{
    QTest::addColumn<qint16>("a");
    QTest::addColumn<qint16>("b");
    QTest::addColumn<qint16>("mixed");
    QTest::newRow("100 and -101") << qint16(100) << qint16(-101) << qint16(-1);
    QTest::newRow("-3 and 0") << qint16(-3) << qint16(0) << qint16(-2);
    QTest::newRow("3 and 0") << qint16(3) << qint16(0) << qint16(1);
    QTest::newRow("loudest") << qint16(32767) << qint16(32767) << qint16(32767);
    QTest::newRow("quietest") << qint16(-32768) << qint16(-32768) << qint16(-32768);
}

void TestCallsAudioMixer::averagesRoundDown()
{
    QFETCH(qint16, a);
    QFETCH(qint16, b);
    QFETCH(qint16, mixed);
    CallsAudioMixer mixer;
    Block first(0, 960, 2, 48000, a);
    Block second(1, 960, 2, 48000, b);
    QVERIFY(mixer.addAudioFrame(first.data));
    QVERIFY(mixer.addAudioFrame(second.data));
    AudioData out;
    QCOMPARE(mixer.mix(out), CallsAudioMixer::Mixed);
    QCOMPARE(out.samples, qint64(960));
    const auto* values = reinterpret_cast<const qint16*>(out.data);
    QCOMPARE(values[0], mixed);
    QCOMPARE(values[1919], mixed);
}

void TestCallsAudioMixer::differentSizesDiscarded()
{
    CallsAudioMixer mixer;
    Block small(0, 480, 2, 48000, 1);
    Block large(1, 960, 2, 48000, 2);
    Block next(0, 480, 2, 48000, 3);
    Block nextOther(1, 480, 2, 48000, 5);
    QVERIFY(mixer.addAudioFrame(small.data));
    QVERIFY(mixer.addAudioFrame(large.data));
    QVERIFY(mixer.addAudioFrame(next.data));
    QVERIFY(mixer.addAudioFrame(nextOther.data));
    AudioData out;
    QCOMPARE(mixer.mix(out), CallsAudioMixer::Discarded);
    QCOMPARE(mixer.mix(out), CallsAudioMixer::Mixed);
    QCOMPARE(reinterpret_cast<const qint16*>(out.data)[0], qint16(4));
    QCOMPARE(mixer.mix(out), CallsAudioMixer::NeedMoreData);
}

// A source that changes its rate gets a resampler of the new rate: 10 ms in stay about 10 ms out,
// where a resampler of the old rate would make 20 ms of them.
void TestCallsAudioMixer::resamplerFollowsTheFormat()
{
    CallsAudioMixer mixer;
    Block first(0, 160, 1, 16000, 1000);
    QVERIFY(mixer.addAudioFrame(first.data));
    std::vector<Block> blocks;
    for (int i = 0; i < CallsAudioMixer::SilentInputDepth + 1; ++i) {
        blocks.emplace_back(0, 320, 1, 32000, 1000);
        QVERIFY(mixer.addAudioFrame(blocks.back().data));
    }
    AudioData out;
    QCOMPARE(mixer.mix(out), CallsAudioMixer::Mixed);
    QVERIFY2(out.samples <= 480, qPrintable(QString::number(out.samples)));
    QCOMPARE(mixer.mix(out), CallsAudioMixer::Mixed);
    QVERIFY2(out.samples > 300 && out.samples <= 500, qPrintable(QString::number(out.samples)));
}

QTEST_GUILESS_MAIN(TestCallsAudioMixer)
#include "tst_callsaudiomixer.moc"

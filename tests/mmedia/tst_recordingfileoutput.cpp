/*
 * Drives a CallsRecorderWorker by hand through its static callbacks writePacket(), seek() and
 * readPacket(), and compares what lands in a file with what stays in the memory window. The direct
 * tests open a window of 0x20000 bytes; filling it sends the first 65536 bytes to disk and keeps
 * the other 65536 in memory. Later writes then go to the file, the window or both, depending on
 * where seek() left the write position. One test goes through CallsRecorder instead and probes the
 * finished recording.
 */
#include "containerprobe.h"

#include "mmedia/callrecord/callsrecorder.h"
#include "mmedia/callrecord/callsrecorderworker.h"
#include "tests/support/logcapture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <vector>

extern "C" {
#include <libavutil/error.h>
}

using cvd::calls::CallsRecorder;
using cvd::calls::CallsRecorderWorker;

namespace {

// Byte i is (i * 7 + seed) modulo 256, so seed 2 gives 2, 9, 16 and so on. As 7 is odd, 256
// neighbouring bytes all differ, and data displaced by a few bytes fails a comparison.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        bytes[i] = char((i * 7 + seed) & 0xff);
    }
    return bytes;
}

// The callback takes a pointer to non-const bytes, hence the copy. Its result is passed on: the
// byte count when the write is taken, a negative value when it fails.
int write(CallsRecorderWorker& worker, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    return CallsRecorderWorker::writePacket(&worker, reinterpret_cast<uint8_t*>(copy.data()),
                                            int(copy.size()));
}

// A file that can't be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRecordingFileOutput : public QObject
{
    Q_OBJECT

private slots:
    void shortRecordingReachesDiskAtTheEnd();
    void halfPartMovesToDisk();
    void seekLimits_data();
    void seekLimits();
    void rewritesOnDisk();
    void rewriteAcrossTheWindowStart();
    void diskFailureReachesTheMuxer_data();
    void diskFailureReachesTheMuxer();

private:
    // One directory serves all tests, so each test uses a file name of its own.
    QTemporaryDir m_dir;
};

// A short recording stays in the window while it runs: the file init() made holds nothing until
// the recording stops, and then the recording.
void TestRecordingFileOutput::shortRecordingReachesDiskAtTheEnd()
{
    CallsRecorder* recorder = CallsRecorder::instance(0);
    QVERIFY(recorder->init(m_dir.filePath(QStringLiteral("short")), nullptr, false));
    const QString path = recorder->worker()->filePath();
    // 960 values of 2 bytes make the 1920 bytes of a block: 480 stereo frames, or 10 ms at 48000
    // Hz. The 200 blocks below therefore last two seconds.
    std::vector<qint16> samples(960, 1000);
    const cvd::calls::AudioData block{0,    reinterpret_cast<const quint8*>(samples.data()), 1920, 480, 2, 2,
                                      48000};
    // Two seconds, far less than half a part of an audio recording.
    for (int i = 0; i < 200; ++i) {
        // Keeps the backlog small by waiting for the worker to drain the queue to 32 records
        // before adding the next.
        while (recorder->queuedRecords() > 32) {
            QThread::yieldCurrentThread();
        }
        QVERIFY(recorder->recordAudioData(block));
    }
    // The size checks below count only once the worker has taken every block; before that an empty
    // file would prove nothing.
    QTRY_COMPARE(recorder->queuedRecords(), 0);
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), qint64(0));
    QVERIFY(recorder->worker()->windowSize() > 0);
    QCOMPARE(recorder->worker()->fileDataPosition(), qint64(0));
    recorder->reset();
    const QList<StreamProbe> streams = probeMediaFile(path);
    QCOMPARE(streams.size(), 1);
    QCOMPARE(streams[0].codec, QStringLiteral("opus"));
    // The mixer keeps back what it has not yet mixed when the recording stops.
    QVERIFY2(streams[0].decodedSamples > 48000, qPrintable(QString::number(streams[0].decodedSamples)));
}

void TestRecordingFileOutput::halfPartMovesToDisk()
{
    CallsRecorderWorker worker(nullptr);
    const QString path = m_dir.filePath(QStringLiteral("parts.mkv"));
    // The temporary QFile creates the file empty and closes it again at the end of the statement.
    QFile(path).open(QIODevice::WriteOnly);
    worker.openWindow(path, 0x20000);
    const QByteArray bytes = pattern(0x20000, 2);
    for (int i = 0; i < bytes.size(); i += 8192) {
        QCOMPARE(write(worker, bytes.mid(i, 8192)), 8192);
    }
    // Sixteen writes of 8192 bytes make 131072, the whole window. Half is now on disk and half in
    // memory, so the two values add up to what was written.
    QCOMPARE(worker.fileDataPosition(), qint64(65536));
    QCOMPARE(worker.windowSize(), qint64(65536));
    QCOMPARE(fileBytes(path), bytes.left(65536));
}

void TestRecordingFileOutput::seekLimits_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("whence");
    QTest::addColumn<qint64>("result");
    QTest::addColumn<QString>("logged");
    QTest::newRow("the end") << qint64(0) << SEEK_END << qint64(1000) << QString();
    QTest::newRow("from the start") << qint64(10) << SEEK_SET << qint64(10) << QString();
    QTest::newRow("from here") << qint64(-10) << SEEK_CUR << qint64(990) << QString();
    // With 1000 bytes written, position 1000 is still allowed, as the first row shows; 1001 is the
    // first one refused.
    QTest::newRow("past the end") << qint64(1001) << SEEK_SET << qint64(-1)
                                  << QStringLiteral("seek() out of range with pos = 1001");
    QTest::newRow("before the start")
        << qint64(-1001) << SEEK_CUR << qint64(-1) << QStringLiteral("seek() out of range with pos = -1");
    // This whence is none of the three standard ones, and the refusal logs position -1 whatever
    // the offset of 5 would give.
    QTest::newRow("size query") << qint64(5) << 0x10000 << qint64(-1)
                                << QStringLiteral("seek() out of range with pos = -1");
}

void TestRecordingFileOutput::seekLimits()
{
    QFETCH(qint64, offset);
    QFETCH(int, whence);
    QFETCH(qint64, result);
    QFETCH(QString, logged);
    LogCapture log;
    CallsRecorderWorker worker(nullptr);
    worker.openWindow(m_dir.filePath(QStringLiteral("seek.mkv")), 0x20000);
    write(worker, pattern(1000, 3));
    QCOMPARE(CallsRecorderWorker::seek(&worker, offset, whence), result);
    // Rows with no log text expect success. For the others, a refused seek must also leave the
    // write position at the end of the 1000 bytes.
    if (!logged.isEmpty()) {
        QVERIFY(log.contains("ERROR", "calls:recoderworker", logged));
        QCOMPARE(worker.writePosition(), qint64(1000));
    }
}

// Bytes that went to disk are rewritten in place; one rewrite follows the other.
void TestRecordingFileOutput::rewritesOnDisk()
{
    CallsRecorderWorker worker(nullptr);
    const QString path = m_dir.filePath(QStringLiteral("rewrite.mkv"));
    QFile(path).open(QIODevice::WriteOnly);
    worker.openWindow(path, 0x20000);
    QByteArray expected = pattern(0x20000, 4);
    write(worker, expected);
    QCOMPARE(worker.fileDataPosition(), qint64(65536));
    QCOMPARE(CallsRecorderWorker::seek(&worker, 4, SEEK_SET), qint64(4));
    QCOMPARE(write(worker, QByteArray("ABCDEFGH")), 8);
    // No seek comes before this write: it continues at 4 + 8 = 12, so the two together replace
    // bytes 4 to 15.
    QCOMPARE(write(worker, QByteArray("ijkl")), 4);
    expected.replace(4, 12, "ABCDEFGHijkl");
    QCOMPARE(fileBytes(path), expected.left(65536));
    uint8_t back[4] = {};
    QCOMPARE(CallsRecorderWorker::readPacket(&worker, back, 4), 0);
}

// A rewrite that starts on disk and ends in the window lands in both.
void TestRecordingFileOutput::rewriteAcrossTheWindowStart()
{
    CallsRecorderWorker worker(nullptr);
    const QString path = m_dir.filePath(QStringLiteral("straddle.mkv"));
    QFile(path).open(QIODevice::WriteOnly);
    worker.openWindow(path, 0x20000);
    QByteArray expected = pattern(0x20000, 5);
    write(worker, expected);
    // Four bytes before the window start: of the eight written next, ABCD belongs to the file at
    // 65532 to 65535 and EFGH to the first four bytes of the window.
    QCOMPARE(CallsRecorderWorker::seek(&worker, 65536 - 4, SEEK_SET), qint64(65532));
    QCOMPARE(write(worker, QByteArray("ABCDEFGH")), 8);
    QCOMPARE(worker.writePosition(), qint64(65540));
    expected.replace(65532, 8, "ABCDEFGH");
    const QByteArray window = expected.mid(65536);
    // The file so far ends at 65536. Writing the second half after it gives the full 131072 bytes,
    // so one comparison covers both sides of the boundary.
    QVERIFY(worker.writeFile(window.constData(), window.size(), true));
    QCOMPARE(fileBytes(path), expected);
}

void TestRecordingFileOutput::diskFailureReachesTheMuxer_data()
{
    QTest::addColumn<bool>("rewrite");
    QTest::newRow("moving a part") << false;
    QTest::newRow("rewriting on disk") << true;
}

// What cannot reach the disk is an error for the muxer, and the recording fails.
void TestRecordingFileOutput::diskFailureReachesTheMuxer()
{
    QFETCH(bool, rewrite);
    LogCapture log;
    CallsRecorderWorker worker(nullptr);
    const QString path = m_dir.filePath(QStringLiteral("gone.mkv"));
    QFile(path).open(QIODevice::WriteOnly);
    worker.openWindow(path, 0x20000);
    if (rewrite) {
        // Fills the window first so that position 0 lies in the part already on disk; the four
        // bytes written later then need the removed file.
        write(worker, pattern(0x20000, 6));
        QVERIFY(QFile::remove(path));
        CallsRecorderWorker::seek(&worker, 0, SEEK_SET);
    } else {
        QVERIFY(QFile::remove(path));
        // A directory in the file's place can't be opened for writing, so moving the half part
        // fails even if the open would create a file.
        QVERIFY(QDir().mkpath(path));
    }
    // Four bytes are enough for a rewrite on disk, but a part moves only when the window fills,
    // which takes the full 0x20000.
    const int result = write(worker, rewrite ? QByteArray("ABCD") : pattern(0x20000, 6));
    QVERIFY2(result < 0, qPrintable(QString::number(result)));
    QVERIFY(worker.isFailed());
    QVERIFY(!log.lines().isEmpty());
    // Both rows use the same path, so the directory has to go before the next row can create its
    // file there.
    QDir(path).removeRecursively();
}

QTEST_GUILESS_MAIN(TestRecordingFileOutput)
#include "tst_recordingfileoutput.moc"

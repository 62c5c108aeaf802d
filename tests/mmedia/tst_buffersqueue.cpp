#include "mmedia/callrecord/buffersqueue.h"
#include "mmedia/callrecord/callrecordtypes.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTest>

#include <cstring>

#include <thread>

using cvd::calls::AudioData;
using cvd::calls::BuffersQueue;
using cvd::calls::EncodedVideoFrame;
using cvd::calls::RawVideoFrame;

class TestBuffersQueue : public QObject
{
    Q_OBJECT

private slots:
    void ringOfTwo();
    void refusedPushes_data();
    void refusedPushes();
    void popWithoutBuffers();
    void producerAndConsumerThreads();
    void rawFrameRules_data();
    void rawFrameRules();
    void audioAndEncodedRules_data();
    void audioAndEncodedRules();
};

void TestBuffersQueue::ringOfTwo()
{
    BuffersQueue queue;
    queue.init(2, 4);
    const char bytes[] = "abcd";
    QVERIFY(queue.push(bytes, 4) != nullptr);
    QVERIFY(queue.push(bytes + 1, 3) != nullptr);
    QVERIFY(queue.isFull());
    QVERIFY(queue.push(bytes, 1) == nullptr);
    QByteArray seen;
    QVERIFY(queue.pop([&](const BuffersQueue::Buffer& buffer) {
        seen = QByteArray(reinterpret_cast<const char*>(buffer.data.get()), buffer.size);
    }));
    QCOMPARE(seen, QByteArray("abcd"));
    const BuffersQueue::Buffer* again = queue.push(bytes + 2, 2);
    QVERIFY(again != nullptr);
    QVERIFY(queue.pop([&](const BuffersQueue::Buffer& buffer) {
        seen = QByteArray(reinterpret_cast<const char*>(buffer.data.get()), buffer.size);
    }));
    QCOMPARE(seen, QByteArray("bcd"));
    QVERIFY(queue.pop());
    QVERIFY(queue.isEmpty());
}

void TestBuffersQueue::refusedPushes_data()
{
    QTest::addColumn<bool>("nullData");
    QTest::addColumn<quint32>("size");
    QTest::addColumn<bool>("initialised");
    QTest::newRow("no bytes") << false << quint32(0) << true;
    QTest::newRow("null data") << true << quint32(2) << true;
    QTest::newRow("more than a buffer") << false << quint32(5) << true;
    QTest::newRow("not initialised") << false << quint32(2) << false;
}

void TestBuffersQueue::refusedPushes()
{
    QFETCH(bool, nullData);
    QFETCH(quint32, size);
    QFETCH(bool, initialised);
    BuffersQueue queue;
    if (initialised) {
        queue.init(2, 4);
    }
    const char bytes[8] = {};
    QVERIFY(queue.push(nullData ? nullptr : bytes, size) == nullptr);
    QVERIFY(queue.isEmpty());
    QVERIFY(!queue.isFull());
}

void TestBuffersQueue::popWithoutBuffers()
{
    BuffersQueue queue;
    bool called = false;
    QVERIFY(!queue.pop([&](const BuffersQueue::Buffer&) { called = true; }));
    queue.init(2, 4);
    QVERIFY(!queue.pop([&](const BuffersQueue::Buffer&) { called = true; }));
    queue.push("ab", 2);
    queue.clear();
    QVERIFY(queue.isEmpty());
    QVERIFY(queue.push("ab", 2) == nullptr);
    QVERIFY(!queue.pop([&](const BuffersQueue::Buffer&) { called = true; }));
    QVERIFY(!called);
    queue.init(1, 2);
    QVERIFY(queue.push("ab", 2) != nullptr);
}

// One producer and one consumer sharing the ring under a lock keep the order of the bytes.
void TestBuffersQueue::producerAndConsumerThreads()
{
    BuffersQueue queue;
    queue.init(8, 4);
    QMutex mutex;
    constexpr quint32 count = 20000;
    std::thread producer([&] {
        for (quint32 n = 0; n < count;) {
            QMutexLocker locker(&mutex);
            if (queue.push(&n, sizeof(n)) != nullptr) {
                ++n;
            }
        }
    });
    quint32 expected = 0;
    bool inOrder = true;
    while (expected < count) {
        QMutexLocker locker(&mutex);
        queue.pop([&](const BuffersQueue::Buffer& buffer) {
            quint32 value = 0;
            std::memcpy(&value, buffer.data.get(), sizeof(value));
            inOrder = inOrder && value == expected;
            ++expected;
        });
    }
    producer.join();
    QVERIFY(inOrder);
    QVERIFY(queue.isEmpty());
}

void TestBuffersQueue::rawFrameRules_data()
{
    QTest::addColumn<qint32>("width");
    QTest::addColumn<qint32>("height");
    QTest::addColumn<qint32>("strideY");
    QTest::addColumn<qint32>("strideU");
    QTest::addColumn<quint64>("size");
    QTest::addColumn<bool>("valid");
    QTest::newRow("640 x 360 packed") << 640 << 360 << 640 << 320 << quint64(345600) << true;
    QTest::newRow("one byte short") << 640 << 360 << 640 << 320 << quint64(345599) << false;
    QTest::newRow("odd size") << 3 << 3 << 3 << 2 << quint64(9 + 2 * 4) << true;
    // Planes addressed by strides need the bytes of the strides.
    QTest::newRow("padded rows, size by width") << 640 << 360 << 704 << 352 << quint64(345600) << false;
    QTest::newRow("padded rows, size by strides")
        << 640 << 360 << 704 << 352 << quint64(704 * 360 + 2 * 352 * 180) << true;
    QTest::newRow("stride below width") << 640 << 360 << 320 << 160 << quint64(345600) << false;
    QTest::newRow("no width") << 0 << 360 << 640 << 320 << quint64(345600) << false;
}

void TestBuffersQueue::rawFrameRules()
{
    QFETCH(qint32, width);
    QFETCH(qint32, height);
    QFETCH(qint32, strideY);
    QFETCH(qint32, strideU);
    QFETCH(quint64, size);
    QFETCH(bool, valid);
    static const quint8 byte = 0;
    RawVideoFrame frame;
    frame.trackType = 1;
    frame.width = width;
    frame.height = height;
    frame.data = &byte;
    frame.strideY = strideY;
    frame.strideU = strideU;
    frame.strideV = strideU;
    frame.size = size;
    QCOMPARE(cvd::calls::isValidRawVideoFrame(frame), valid);
}

void TestBuffersQueue::audioAndEncodedRules_data()
{
    QTest::addColumn<qint32>("sampleRate");
    QTest::addColumn<qint32>("bytesPerSample");
    QTest::addColumn<bool>("audioValid");
    QTest::newRow("48 kHz") << 48000 << 2 << true;
    QTest::newRow("16 kHz") << 16000 << 2 << true;
    QTest::newRow("8 kHz") << 8000 << 2 << false;
    QTest::newRow("4 bytes a sample") << 48000 << 4 << false;
}

void TestBuffersQueue::audioAndEncodedRules()
{
    QFETCH(qint32, sampleRate);
    QFETCH(qint32, bytesPerSample);
    QFETCH(bool, audioValid);
    static const quint8 byte = 0;
    AudioData block{0, &byte, 1920, 480, bytesPerSample, 2, sampleRate};
    QCOMPARE(cvd::calls::isValidAudioData(block), audioValid);

    EncodedVideoFrame frame;
    frame.codec = 1;
    frame.data = &byte;
    frame.size = 1;
    QVERIFY(cvd::calls::isValidEncodedVideoFrame(frame));
    frame.keyFrame = true;
    QVERIFY(!cvd::calls::isValidEncodedVideoFrame(frame));
    frame.width = 2;
    frame.height = 2;
    QVERIFY(cvd::calls::isValidEncodedVideoFrame(frame));
}

QTEST_GUILESS_MAIN(TestBuffersQueue)
#include "tst_buffersqueue.moc"

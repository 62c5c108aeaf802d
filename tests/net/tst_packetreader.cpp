#include "core/globalconfig.h"
#include "net/logcategories.h"
#include "net/packetreader.h"
#include "tests/net/pipedevice.h"
#include "tests/support/logcapture.h"
#include "tests/support/wirebytes.h"

#include <QtTest>

using cvd::net::PacketReader;
using cvd::testing::streamBytes;
using tl::core::TLstream;

namespace {

// The wire form of one packet, masked by the rule: the length bytes and the first 8 payload bytes
// (4 for a one-unit payload) take the mask bytes in turn.
QByteArray frame(const QByteArray& mask, const QByteArray& length, const QByteArray& payload)
{
    QByteArray masked = length + payload.left(payload.size() == 4 ? 4 : 8);
    for (int i = 0; i < masked.size(); ++i) {
        masked[i] = char(masked[i] ^ mask[i % 4]);
    }
    return mask + masked + payload.mid(masked.size() - length.size());
}

QByteArray shortLength(int units)
{
    return QByteArray(1, char(units));
}

QByteArray longLength(int units)
{
    return QByteArray::fromHex("7f") + QByteArray(1, char(units & 0xff)) +
           QByteArray(1, char((units >> 8) & 0xff)) + QByteArray(1, char((units >> 16) & 0xff));
}

QByteArray patternBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        bytes[i] = char(i * 7 + 3);
    }
    return bytes;
}

TLstream streamOf(const QByteArray& bytes)
{
    TLstream stream;
    stream.resize(qint32(bytes.size() / 4));
    std::copy_n(bytes.constData(), bytes.size(), stream.data());
    return stream;
}

QByteArray keyIdBytes(qint64 keyId)
{
    QByteArray bytes(8, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i) {
        bytes[i] = char(quint64(keyId) >> (8 * i));
    }
    return bytes;
}

} // namespace

class TestPacketReader : public QObject
{
    Q_OBJECT

private slots:
    void writesBothLengthForms_data();
    void writesBothLengthForms();
    void readsWhatItWrites_data();
    void readsWhatItWrites();
    void refusesBadHeaders_data();
    void refusesBadHeaders();
    void waitsForAWholeHeader();
    void reportsProtocolErrors_data();
    void reportsProtocolErrors();
    void refusesReadingACompletePacket();
    void writesThePreamble();
    void masksEveryPacketAfresh();
};

void TestPacketReader::writesBothLengthForms_data()
{
    QTest::addColumn<int>("messageUnits");
    QTest::addColumn<bool>("longForm");

    QTest::newRow("1 unit") << 1 << false;
    QTest::newRow("124 units, 126 with the key id") << 124 << false;
    QTest::newRow("125 units, 127 with the key id") << 125 << true;
    QTest::newRow("1000 units") << 1000 << true;
}

void TestPacketReader::writesBothLengthForms()
{
    QFETCH(int, messageUnits);
    QFETCH(bool, longForm);

    const qint64 keyId = 0x0102030405060708;
    const QByteArray message = patternBytes(messageUnits * 4);
    PipeDevice device;
    QVERIFY(PacketReader::writePacket(&device, streamOf(message), keyId));

    const QByteArray wire = device.pending();
    const QByteArray mask = wire.left(4);
    const int units = messageUnits + 2;
    const QByteArray length = longForm ? longLength(units) : shortLength(units);
    QCOMPARE(wire, frame(mask, length, keyIdBytes(keyId) + message));
}

void TestPacketReader::readsWhatItWrites_data()
{
    QTest::addColumn<int>("messageUnits");
    QTest::addColumn<bool>("byteAtATime");

    QTest::newRow("short form, whole") << 10 << false;
    QTest::newRow("short form, byte at a time") << 10 << true;
    QTest::newRow("largest short form, byte at a time") << 124 << true;
    QTest::newRow("long form, byte at a time") << 125 << true;
    QTest::newRow("long form, whole") << 5000 << false;
}

void TestPacketReader::readsWhatItWrites()
{
    QFETCH(int, messageUnits);
    QFETCH(bool, byteAtATime);

    const qint64 keyId = -0x1122334455667788;
    const QByteArray message = patternBytes(messageUnits * 4);
    PipeDevice writer;
    QVERIFY(PacketReader::writePacket(&writer, streamOf(message), keyId));
    const QByteArray wire = writer.pending();

    PacketReader reader;
    PipeDevice device;
    int state = PacketReader::Idle;
    if (byteAtATime) {
        for (int i = 0; i < wire.size(); ++i) {
            device.append(wire.mid(i, 1));
            state = reader.read(&device);
            const int headerBytes = messageUnits + 2 < 127 ? 5 : 8;
            if (i < 8) {
                QCOMPARE(state, int(PacketReader::Idle));
                QCOMPARE(device.bytesAvailable(), qint64(i + 1));
            } else if (i + 1 < wire.size()) {
                QCOMPARE(state, int(PacketReader::ReadingPayload));
            }
            if (i == 8) {
                // The header is taken alone; the byte after it waits for the next call.
                QCOMPARE(device.bytesAvailable(), qint64(9 - headerBytes));
                state = reader.read(&device);
            }
        }
    } else {
        device.append(wire);
        QCOMPARE(reader.read(&device), int(PacketReader::ReadingPayload));
        state = reader.read(&device);
    }
    QCOMPARE(state, int(PacketReader::Complete));
    QVERIFY(!reader.isProtocolError());
    QCOMPARE(device.bytesAvailable(), qint64(0));
    QCOMPARE(streamBytes(reader.packet()), keyIdBytes(keyId) + message);
}

void TestPacketReader::refusesBadHeaders_data()
{
    QTest::addColumn<QByteArray>("length");
    QTest::addColumn<QString>("logText");

    const int largest = cvd::config::publishedMaxPacketLength() / 4;
    QTest::newRow("marker 0x00") << QByteArray(1, '\0')
                                 << QStringLiteral("PacketReader: incgorrect size marker");
    QTest::newRow("marker 0x80") << QByteArray::fromHex("80")
                                 << QStringLiteral("PacketReader: incgorrect size marker");
    QTest::newRow("marker 0xff") << QByteArray::fromHex("ff")
                                 << QStringLiteral("PacketReader: incgorrect size marker");
    QTest::newRow("long form, 0 units")
        << longLength(0) << QStringLiteral("PacketReader: incorrect packet length: 0");
    QTest::newRow("long form, exactly the largest length")
        << longLength(largest)
        << QStringLiteral("PacketReader: incorrect packet length: %1").arg(largest * 4);
    QTest::newRow("long form, past the largest length")
        << longLength(0xffffff)
        << QStringLiteral("PacketReader: incorrect packet length: %1").arg(0xffffff * 4);
    QTest::newRow("long form, one unit below the largest length") << longLength(largest - 1) << QString();
}

void TestPacketReader::refusesBadHeaders()
{
    QFETCH(QByteArray, length);
    QFETCH(QString, logText);

    LogCapture log;
    PipeDevice device;
    const QByteArray mask = QByteArray::fromHex("a1b2c3d4");
    device.append(frame(mask, length, patternBytes(8)));
    const int state = PacketReader().read(&device);
    if (logText.isEmpty()) {
        QCOMPARE(state, int(PacketReader::ReadingPayload));
        QVERIFY(log.lines().isEmpty());
    } else {
        QCOMPARE(state, int(PacketReader::Failed));
        QCOMPARE(log.count("ERROR", cvd::logcat::NetProto, logText), 1);
    }
}

void TestPacketReader::waitsForAWholeHeader()
{
    PipeDevice device;
    device.append(QByteArray::fromHex("0102030405060708"));
    PacketReader reader;
    QCOMPARE(reader.read(&device), int(PacketReader::Idle));
    QCOMPARE(device.bytesAvailable(), qint64(8));
}

void TestPacketReader::reportsProtocolErrors_data()
{
    QTest::addColumn<qint32>("code");

    QTest::newRow("404") << 404;
    QTest::newRow("-404") << -404;
    QTest::newRow("-1") << -1;
}

void TestPacketReader::reportsProtocolErrors()
{
    QFETCH(qint32, code);

    QByteArray payload(4, Qt::Uninitialized);
    qToLittleEndian(code, payload.data());
    PipeDevice device;
    device.append(frame(QByteArray::fromHex("5a6b7c8d"), shortLength(1), payload));
    PacketReader reader;
    QCOMPARE(reader.read(&device), int(PacketReader::ReadingPayload));
    QCOMPARE(reader.read(&device), int(PacketReader::Complete));
    QVERIFY(reader.isProtocolError());
    QCOMPARE(qint32(reader.packet()[0]), code);
}

void TestPacketReader::refusesReadingACompletePacket()
{
    LogCapture log;
    PipeDevice device;
    const QByteArray packet = frame(QByteArray::fromHex("01020304"), shortLength(2), patternBytes(8));
    device.append(packet + packet);
    PacketReader reader;
    reader.read(&device);
    QCOMPARE(reader.read(&device), int(PacketReader::Complete));
    QCOMPARE(reader.read(&device), int(PacketReader::Failed));
    QCOMPARE(log.count("ERROR", cvd::logcat::NetProto, QStringLiteral("PacketReader: nothing to read")), 1);

    // After a reset the next packet reads as new.
    reader.reset();
    reader.read(&device);
    QCOMPARE(reader.read(&device), int(PacketReader::Complete));
    QCOMPARE(streamBytes(reader.packet()), patternBytes(8));
}

void TestPacketReader::writesThePreamble()
{
    PipeDevice device;
    PacketReader::writePreamble(&device);
    const QByteArray preamble = device.pending();
    QCOMPARE(preamble.size(), 9);
    QCOMPARE(preamble.at(0), '\0');
    QCOMPARE(preamble.mid(5, 4), preamble.mid(1, 4));
}

void TestPacketReader::masksEveryPacketAfresh()
{
    const QByteArray message = patternBytes(4);
    PipeDevice first;
    PipeDevice second;
    QVERIFY(PacketReader::writePacket(&first, streamOf(message), 0));
    QVERIFY(PacketReader::writePacket(&second, streamOf(message), 0));
    QVERIFY(first.pending() != second.pending());

    for (PipeDevice* device : {&first, &second}) {
        PacketReader reader;
        reader.read(device);
        QCOMPARE(reader.read(device), int(PacketReader::Complete));
        QCOMPARE(streamBytes(reader.packet()), keyIdBytes(0) + message);
    }
}

QTEST_GUILESS_MAIN(TestPacketReader)
#include "tst_packetreader.moc"

/*
 * Pins down how TLstream stores 32-bit units and moves its separate read and write cursors. The
 * tests write values, compare the stream with literal bytes or units, and read values back.
 * Failing calls go through expectThrow, which compares the location and message of the exception;
 * several tests then check that cursors, size and output variables are as they were before the
 * call. The rest covers shrinking and growing, copies that share storage until written, moves and
 * the hex dump. Each test builds its own streams, so their order does not matter.
 */
#include "core/cvexception.h"
#include "tests/support/wirebytes.h"
#include "tl/core/tlstream.h"

#include <QtTest>

using cvd::testing::streamBytes;
using tl::core::TLstream;

namespace {

// Runs the call, expects a CVException with the location and message, and returns it.
template <typename F> void expectThrow(F&& call, const char* location, const char* message)
{
    // A failed check returns from this helper only, so the calling test goes on to its next line.
    try {
        call();
        QFAIL("no exception");
    } catch (const CVException& e) {
        QCOMPARE(QString::fromStdString(e.location), QString::fromLatin1(location));
        QCOMPARE(QString::fromStdString(e.message), QString::fromLatin1(message));
    }
}

} // namespace

class TestTLstream : public QObject
{
    Q_OBJECT

private slots:
    void emptyStream()
    {
        TLstream stream;
        QCOMPARE(stream.size(), 0);
        QCOMPARE(stream.byteSize(), 0);
        QCOMPARE(stream.readCursor(), 0);
        QCOMPARE(stream.hexDump(true), QString());
        // Callers copy zero bytes into an empty stream: never through a null pointer.
        QVERIFY(stream.constData());
        QVERIFY(stream.data());
    }

    void unitWireForm()
    {
        TLstream stream;
        stream << qint32(0x1cb5c415);
        // A unit goes out lowest byte first, so 0x1cb5c415 becomes 15 c4 b5 1c.
        QCOMPARE(streamBytes(stream), QByteArray::fromHex("15c4b51c"));
        qint32 value = 0;
        stream >> value;
        QCOMPARE(quint32(value), 0x1cb5c415u);
    }

    void stringHeaders_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("head");
        // The unit count is header plus payload, rounded up to four bytes: 1 + 253 = 254 bytes
        // fill 64 units, while 4 + 254 = 258 bytes need 65.
        QTest::addColumn<int>("units");
        QTest::newRow("empty") << 0 << QByteArray::fromHex("00000000") << 1;
        QTest::newRow("3") << 3 << QByteArray::fromHex("03") << 1;
        QTest::newRow("253") << 253 << QByteArray::fromHex("fd") << 64;
        // From 254 on the header is the mark fe followed by the length in three bytes, lowest
        // first, so 254 gives fe fe 00 00.
        QTest::newRow("254") << 254 << QByteArray::fromHex("fefe0000") << 65;
        // The largest length that three bytes can hold; with its header it takes 16777219 bytes,
        // padded to 16777220.
        QTest::newRow("16777215") << 16777215 << QByteArray::fromHex("feffffff") << 4194305;
    }

    void stringHeaders()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, head);
        QFETCH(int, units);
        const QByteArray payload(length, 'x');
        TLstream stream;
        stream << payload;
        QCOMPARE(stream.size(), units);
        QCOMPARE(stream.writeCursor(), units);
        const QByteArray bytes = streamBytes(stream);
        QVERIFY(bytes.startsWith(head));
        const int header = length < 254 ? 1 : 4;
        QCOMPARE(bytes.mid(header, length), payload);
        // Padding of newly grown units is zero.
        QVERIFY(bytes.mid(header + length).count('\0') == bytes.size() - header - length);
        // Starts filled, to show that reading replaces the old contents instead of appending.
        QByteArray back = "previous";
        stream >> back;
        QCOMPARE(back, payload);
        QCOMPARE(stream.readCursor(), units);

        // Written over earlier units, it leaves none of their bytes in its padding.
        TLstream reused;
        // Every byte is ff beforehand, so a padding byte that the string write skips would show up
        // in the comparison.
        for (int i = 0; i < units; ++i) {
            reused << qint32(-1);
        }
        // Moving the cursor back makes the next write overwrite the units; without it the string
        // would be appended.
        reused.moveWriteCursor(0);
        reused << payload;
        QCOMPARE(streamBytes(reused), bytes);
    }

    void stringAbc()
    {
        TLstream stream;
        stream << QByteArray("abc");
        QCOMPARE(streamBytes(stream), QByteArray::fromHex("03616263"));
    }

    void tooLongStringRefused()
    {
        TLstream stream;
        // One unit is there first, so that an untouched stream can be told from one that was
        // emptied or partly written.
        stream << qint32(7);
        expectThrow([&] { stream << QByteArray(TLstream::MaxStringLength + 1, 'x'); },
                    "TLstream::operator<<(string)", "string too long");
        QCOMPARE(stream.size(), 1);
        QCOMPARE(stream.writeCursor(), 1);
    }

    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("message");
        // ff is neither a short length, which ends at fd, nor the mark fe of a long one.
        QTest::newRow("bad first byte") << QByteArray::fromHex("ff000000") << 0 << "bad first byte";
        QTest::newRow("at end") << QByteArray::fromHex("01000000") << 1 << "EOS";
        // Claims 8 bytes, which with the header byte makes 9, but the two units hold only 8.
        QTest::newRow("short length past end") << QByteArray::fromHex("0861626300000000") << 0 << "EOS";
        // The length bytes 00 01 00 mean 256, while only 8 bytes follow the header.
        QTest::newRow("long length past end")
            << QByteArray::fromHex("fe0001006162630000000000") << 0 << "EOS";
    }

    void readFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, cursor);
        QFETCH(QString, message);
        TLstream stream;
        stream.resize(int(bytes.size() / 4));
        std::memcpy(stream.data(), bytes.constData(), size_t(bytes.size()));
        stream.moveReadCursor(cursor);
        QByteArray out = "kept";
        expectThrow([&] { stream >> out; }, "TLstream::operator>>(string)", message.toLatin1().constData());
        // A failed read must move nothing: the header is not consumed and the output keeps its old
        // value.
        QCOMPARE(stream.readCursor(), cursor);
        QCOMPARE(out, QByteArray("kept"));
    }

    void unitReadsAtEnd()
    {
        TLstream stream;
        stream << qint32(1);
        stream.moveReadCursor(1);
        qint32 value = 5;
        expectThrow([&] { stream >> value; }, "TLstream::operator>>", "EOS");
        expectThrow([&] { stream.readOneUnit(); }, "TLstream::readOneUnit", "EOS");
        QCOMPARE(value, 5);
        QCOMPARE(stream.readCursor(), 1);
    }

    void positions()
    {
        TLstream stream;
        stream << qint32(1) << qint32(2) << qint32(3);
        // A cursor may stand at size(), one past the last unit, so 3 is accepted here and 4 is
        // refused below.
        QCOMPARE(stream.moveReadCursor(3), 3);
        stream.moveWriteCursor(3);
        expectThrow([&] { stream.moveReadCursor(4); }, "TLstream::moveReadCursor", "invalid position");
        expectThrow([&] { stream.moveReadCursor(-1); }, "TLstream::moveReadCursor", "invalid position");
        expectThrow([&] { stream.moveWriteCursor(4); }, "TLstream::moveWriteCursor", "invalid position");
        expectThrow([&] { stream.moveWriteCursor(-1); }, "TLstream::moveWriteCursor", "invalid position");
        // The const reference selects the const operator[]; the call on stream itself further down
        // goes through the other overload.
        const TLstream& constStream = stream;
        QCOMPARE(constStream[2], 3u);
        expectThrow([&] { (void)constStream[3]; }, "TLstream::operator[]", "invalid position");
        expectThrow([&] { (void)stream[-1]; }, "TLstream::operator[]", "invalid position");
        QCOMPARE(stream.readCursor(), 3);
        QCOMPARE(stream.writeCursor(), 3);
    }

    void overwriteBelowSize()
    {
        TLstream stream;
        stream << qint32(1) << qint32(2) << qint32(3);
        // A write below the end replaces units in place; the size grows only once the cursor
        // passes it.
        stream.moveWriteCursor(1);
        stream << qint32(9);
        QCOMPARE(stream.size(), 3);
        QCOMPARE(stream[1], 9u);
        QCOMPARE(stream.writeCursor(), 2);
    }

    void subStreams()
    {
        TLstream stream;
        stream << qint32(1) << qint32(2) << qint32(3);
        stream.moveReadCursor(2);
        // The arguments are a begin and an end that is not included, so (1, 1) is valid and empty
        // and (0, 3) takes all three units.
        const TLstream empty = stream.subStream(1, 1);
        QCOMPARE(empty.size(), 0);
        const TLstream full = stream.subStream(0, 3);
        QCOMPARE(streamBytes(full), streamBytes(stream));
        // The part starts with both cursors at zero, although the source has its own at 2 and 3.
        QCOMPARE(full.readCursor(), 0);
        QCOMPARE(full.writeCursor(), 0);
        expectThrow([&] { stream.subStream(2, 1); }, "TLstream::subStream", "invalid position");
        expectThrow([&] { stream.subStream(-1, 1); }, "TLstream::subStream", "invalid position");
        expectThrow([&] { stream.subStream(0, 4); }, "TLstream::subStream", "invalid position");
    }

    void resizeKeepsCursors()
    {
        TLstream stream;
        stream << qint32(1) << qint32(2) << qint32(3);
        stream.moveReadCursor(2);
        stream.resize(1);
        // The cursor now lies beyond the end, so a read has to test for at or past the end, not
        // just for equality with the size.
        QCOMPARE(stream.readCursor(), 2);
        expectThrow([&] { stream.readOneUnit(); }, "TLstream::readOneUnit", "EOS");
        stream.resize(4);
        QCOMPARE(stream[3], 0u);
    }

    // Units cut off by a shrink and grown again read as zero, however the stream grows back,
    // also past the storage of its first writes.
    void shrunkUnitsReadAsZero_data()
    {
        QTest::addColumn<QString>("growth");
        QTest::newRow("resize") << "resize";
        QTest::newRow("unit") << "unit";
        QTest::newRow("string") << "string";
    }

    void shrunkUnitsReadAsZero()
    {
        QFETCH(QString, growth);
        constexpr int Units = 1000;
        TLstream stream;
        for (int i = 0; i < Units; ++i) {
            // Runs from -1 to -1000, never zero, so a leftover unit cannot pass for a cleared one.
            stream << qint32(-1 - i);
        }
        // The write cursor stays at 1000. The next write therefore lands in unit 1000, grows the
        // stream to 1001 units and leaves units 2 to 999 as a gap that must read as zero.
        stream.resize(2);
        if (growth == "resize") {
            stream.resize(Units + 1);
        } else if (growth == "unit") {
            stream << qint32(7);
        } else {
            stream << QByteArray("abc");
        }
        QCOMPARE(stream.size(), Units + 1);
        QCOMPARE(stream.writeCursor(), growth == "resize" ? Units : Units + 1);
        QCOMPARE(stream[0], quint32(-1));
        QCOMPARE(stream[1], quint32(-2));
        for (int i = 2; i < Units; ++i) {
            QCOMPARE(stream[i], 0u);
        }
        // The string is stored as the bytes 03 61 62 63, which read as one unit give 0x63626103.
        const quint32 last = growth == "resize" ? 0u : growth == "unit" ? 7u : 0x63626103u;
        QCOMPARE(stream[Units], last);
    }

    void movesLeaveAnEmptyStream()
    {
        TLstream stream;
        stream << qint32(1) << qint32(2);
        stream.moveReadCursor(1);
        TLstream moved(std::move(stream));
        QCOMPARE(streamBytes(moved), QByteArray::fromHex("0100000002000000"));
        QCOMPARE(moved.readCursor(), 1);
        QCOMPARE(moved.writeCursor(), 2);
        // The source must end up empty with both cursors at zero, or the write that follows would
        // start at an old position.
        QCOMPARE(stream.size(), 0);
        QCOMPARE(stream.readCursor(), 0);
        QCOMPARE(stream.writeCursor(), 0);

        stream << qint32(3);
        moved = std::move(stream);
        QCOMPARE(streamBytes(moved), QByteArray::fromHex("03000000"));
        QCOMPARE(stream.size(), 0);
        // Writes to the moved-from stream again, to show that the two share no storage after the
        // assignment.
        stream << qint32(4);
        QCOMPARE(streamBytes(stream), QByteArray::fromHex("04000000"));
        QCOMPARE(streamBytes(moved), QByteArray::fromHex("03000000"));
    }

    void copiesShareUntilWritten()
    {
        TLstream stream;
        stream << qint32(1) << qint32(2);
        TLstream copy = stream;
        // Writing through operator[] has to separate the storage first, or the change would show
        // in stream as well.
        copy[0] = 7;
        QCOMPARE(stream[0], 1u);
        QCOMPARE(copy[0], 7u);
        // Only the cursors go back; the two units stay until they are overwritten. The three
        // writes below replace both and add a third.
        copy.rewind();
        QCOMPARE(copy.size(), 2);
        QCOMPARE(copy.writeCursor(), 0);
        copy << qint32(8) << qint32(9) << qint32(10);
        QCOMPARE(streamBytes(stream), QByteArray::fromHex("0100000002000000"));

        TLstream assigned;
        assigned << qint32(5) << qint32(6) << qint32(7);
        assigned = stream;
        // Tests the other direction: writing to the source must not reach the stream that was
        // assigned from it.
        stream << qint32(3);
        QCOMPARE(streamBytes(assigned), QByteArray::fromHex("0100000002000000"));
        QCOMPARE(assigned.writeCursor(), 2);
    }

    void hexDump_data()
    {
        QTest::addColumn<bool>("spaced");
        QTest::addColumn<QString>("text");
        // A line holds four units, and the line break takes the place of the space after the
        // fourth. Units are printed as numbers, highest digit first, unlike their bytes on the
        // wire.
        QTest::newRow("spaced") << true << "00000001 00000002 00000003 0000000a\n000000ff";
        QTest::newRow("packed") << false
                                << "000000010000000200000003"
                                   "0000000a000000ff";
    }

    void hexDump()
    {
        QFETCH(bool, spaced);
        QFETCH(QString, text);
        TLstream stream;
        stream << qint32(1) << qint32(2) << qint32(3) << qint32(10) << qint32(255);
        QCOMPARE(stream.hexDump(spaced), text);
    }
};

QTEST_APPLESS_MAIN(TestTLstream)
#include "tst_tlstream.moc"

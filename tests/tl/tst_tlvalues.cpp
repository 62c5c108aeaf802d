/*
 * Fixes the wire bytes, type ids, sizes and dump texts of the tl::core values and containers, and
 * the exceptions they throw on bad input. Expected bytes are written out as hex, so a mistake made
 * alike in writing and reading cannot cancel itself out. wire() turns a value into bytes and
 * streamOf() turns bytes into a stream ready for reading, while TestPoint serves as the element of
 * the object containers. Expected exceptions are compared by location and message, in expectThrow
 * or, for the four containers with bad counts, in checkCount.
 */
#include "core/cvexception.h"
#include "tl/core/cvlmodel.h"
#include "tl/core/tlbadtypeidexception.h"
#include "tl/core/tlptr.h"
#include "tl/core/tlvalues.h"

#include <QtTest>

#include <limits>
#include <thread>

using namespace tl::core;

namespace {

// A small schema object for the object containers: one int field.
class TestPoint : public CVLModel
{
public:
    static constexpr quint32 TypeId = 0x11223344;
    explicit TestPoint(qint32 x = 0)
        : x(x)
    {}
    quint32 typeId() const override { return TypeId; }
    void writeFields(TLstream& stream) const override { x.toStream(stream); }
    void readFields(TLstream& stream) override { x.fromStream(stream); }
    // Counts the fields alone; the id comes on top. Two points in a boxed vector thus take 4 + 4 +
    // 2 * (4 + 4) = 24 bytes.
    qint32 fieldsSize() const override { return x.byteSize(); }
    QString toString() const override { return QLatin1String("\t[x] = ") + x.toString(); }
    // Leaves out the id, so a hex dump of a container of points is shorter than its wire form.
    QString toHexString() const override { return x.toHexString(); }

    static tl::Ptr<TestPoint> create(TLstream& stream)
    {
        // Looks at the id by index, which leaves the read cursor in place, because fromStream
        // below reads the id again. Consuming it here would make the object start one unit too
        // late.
        const quint32 id = stream[stream.readCursor()];
        if (id != TypeId) {
            // Refuses a foreign id before an object is made or a unit is consumed.
            throw TLBadTypeIdException("TestPoint::create", id);
        }
        auto point = tl::Ptr<TestPoint>::create();
        point->fromStream(stream);
        return point;
    }

    TLint x;
};

QByteArray wire(const CVLObject& value)
{
    TLstream stream;
    value.toStream(stream);
    // This constructor copies the bytes, so the result outlives the local stream.
    return QByteArray(reinterpret_cast<const char*>(stream.constData()), stream.byteSize());
}

TLstream streamOf(const QByteArray& bytes)
{
    TLstream stream;
    // The bytes must come in whole units of four. The resize makes room for the copy and moves no
    // cursor, so reading starts at the first unit.
    stream.resize(int(bytes.size() / 4));
    std::memcpy(stream.data(), bytes.constData(), size_t(bytes.size()));
    return stream;
}

template <typename F> void expectThrow(F&& call, const char* location, const QString& message)
{
    // Exceptions derived from CVException are caught here too; one of another type passes through
    // to the caller.
    try {
        call();
        QFAIL("no exception");
    } catch (const CVException& e) {
        QCOMPARE(QString::fromStdString(e.location), QString::fromLatin1(location));
        QCOMPARE(QString::fromStdString(e.message), message);
    }
}

} // namespace

class TestTLvalues : public QObject
{
    Q_OBJECT

private slots:
    void scalars_data()
    {
        QTest::addColumn<tl::Ptr<CVLObject>>("value");
        QTest::addColumn<quint32>("typeId");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        // The row takes over the raw pointer: it goes straight into a Ptr, which deletes the
        // object with its last reference.
        auto row = [](const char* name, CVLObject* v, quint32 id, const char* bytes, const char* text,
                      const char* hex) {
            QTest::newRow(name) << tl::Ptr<CVLObject>(v) << id << QByteArray::fromHex(bytes)
                                << QString::fromUtf8(text) << QString::fromLatin1(hex);
        };
        // -2 is fffffffe as a 32-bit number, so its lowest byte fe comes first on the wire.
        row("int", new TLint(-2), 0xa8509bda, "feffffff", "-2", "fffffffe");
        // The low half goes first, both on the wire and in the hex dump; the text is 4294967296 +
        // 2.
        row("long", new TLlong(0x0000000100000002), 0x22076cba, "0200000001000000", "4294967298",
            "00000002 00000001");
        // The text shows the number as unsigned, so -1 reads as the largest 64-bit value and not
        // as a negative one.
        row("long all bits", new TLlong(-1), 0x22076cba, "ffffffffffffffff", "18446744073709551615",
            "ffffffff ffffffff");
        row("long top bit", new TLlong(std::numeric_limits<qint64>::min()), 0x22076cba, "0000000000000080",
            "9223372036854775808", "00000000 80000000");
        row("double", new TLdouble(1.5), 0x2210c154, "000000000000f83f", "1.5", "00000000 3ff80000");
        // The text keeps six significant digits, so 1234567 loses its last one; the wire bytes
        // keep the exact value.
        row("double large", new TLdouble(1234567.0), 0x2210c154, "0000000087d63241", "1.23457e+06",
            "00000000 4132d687");
        row("double small", new TLdouble(0.0001), 0x2210c154, "2d431cebe2361a3f", "0.0001",
            "eb1c432d 3f1a36e2");
        // A bool has no payload: its value is told by which of two type ids is written.
        row("bool true", new TLBool(true), 0x997275b5, "b5757299", "true", "997275b5");
        row("bool false", new TLBool(false), 0xbc799737, "379779bc", "false", "bc799737");
        // The wire bytes 03 61 62 63 appear in the hex dump as one unit, 63626103.
        row("string abc", new TLstring("abc"), 0xb5286e24, "03616263", "\"abc\"", "63626103");
        row("string empty", new TLstring(), 0xb5286e24, "00000000", "\"\"", "00000000");
        auto* big = new TLint128();
        big->units = {1, 2, 3, 4};
        row("int128", big, 0x4bb5362b, "01000000020000000300000004000000",
            "00000001 00000002 00000003 00000004", "00000001 00000002 00000003 00000004");
        auto* huge = new TLint256();
        huge->units = {1, 0, 0, 0, 0, 0, 0, 2};
        // The text form of this type starts with 0x, while that of the 128-bit one above does not.
        row("int256", huge, 0x0929c32f, "0100000000000000000000000000000000000000000000000000000002000000",
            "0x00000001 00000000 00000000 00000000 00000000 00000000 00000000 00000002",
            "00000001 00000000 00000000 00000000 00000000 00000000 00000000 00000002");
    }

    void scalars()
    {
        QFETCH(tl::Ptr<CVLObject>, value);
        QFETCH(quint32, typeId);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QCOMPARE(value->typeId(), typeId);
        QCOMPARE(wire(*value), bytes);
        // The size is worked out without writing, so it has to agree with what toStream really
        // produced.
        QCOMPARE(value->byteSize(), bytes.size());
        QCOMPARE(value->toString(), text);
        QCOMPARE(value->toHexString(), hex);
        TLstream stream = streamOf(bytes);
        value->fromStream(stream);
        // Reading must consume exactly the units that writing made; one left over would shift
        // every value after it.
        QCOMPARE(stream.readCursor(), stream.size());
        QCOMPARE(wire(*value), bytes);
    }

    void defaults()
    {
        QCOMPARE(TLint().value, 0);
        QCOMPARE(TLlong().value, 0);
        QCOMPARE(TLdouble().value, 0.0);
        QCOMPARE(TLBool().value, false);
        QVERIFY(TLint128() == TLint128());
        QCOMPARE(TLstring().bytes(), QByteArray());
        // Two random 128-bit values match so rarely that equality here would point to a source
        // that does not vary.
        QVERIFY(!(TLint128::random() == TLint128::random()));
    }

    void boolRefusesOtherIds()
    {
        // Zero is neither of the two bool ids. The refused read must leave the old value true.
        TLstream stream = streamOf(QByteArray::fromHex("00000000"));
        TLBool value(true);
        expectThrow([&] { value.fromStream(stream); }, "TLBool::fromStream", "bad type id : 0x00000000");
        QCOMPARE(value.value, true);
    }

    void scalarsAtEndOfStream()
    {
        // One unit is present where a long needs two. The read must fail before taking the first
        // half, so the cursor stays at 0 and the value at 5.
        TLstream stream = streamOf(QByteArray::fromHex("01000000"));
        TLlong value(5);
        expectThrow([&] { value.fromStream(stream); }, "TLstream::operator>>", "EOS");
        QCOMPARE(value.value, 5);
        QCOMPARE(stream.readCursor(), 0);
    }

    void stringDumpCut_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        // A text of up to 255 characters is shown whole; a longer one is cut to its first 255, and
        // the mark goes inside the closing quote.
        QTest::newRow("255 whole") << 255 << false;
        QTest::newRow("256 cut") << 256 << true;
    }

    void stringDumpCut()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        const QString text(length, QLatin1Char('y'));
        const QString expected = cut ? QLatin1Char('"') + text.left(255) + QLatin1String(" ...\"")
                                     : QLatin1Char('"') + text + QLatin1Char('"');
        QCOMPARE(TLstring(text).toString(), expected);
    }

    void stringDumpKeepsPlaceholders()
    {
        // QString::arg would take %1 for a placeholder, so text that holds one must not serve as a
        // format string on its way into the dump.
        QCOMPARE(TLstring("%1 and %2").toString(), QStringLiteral("\"%1 and %2\""));
    }

    void stringUtf8()
    {
        const QString text = QStringLiteral("\u00e9t\u00e9 \U0001F600");
        const TLstring value(text);
        QCOMPARE(value.toQString(), text);
        QCOMPARE(value.bytes(), text.toUtf8());
        // The UTF-8 bytes are 2 + 1 + 2 + 1 + 4 = 10; the header makes 11, padded to 12.
        QCOMPARE(value.byteSize(), 12);
    }

    void stringSharing()
    {
        TLstring a("shared");
        TLstring b = a;
        // Copies share one buffer; the same is asked of assignment below, which also has to drop
        // what b held before.
        QVERIFY(a.bytes().isSharedWith(b.bytes()));
        b = a;
        QVERIFY(a.bytes().isSharedWith(b.bytes()));
        TLstream stream = streamOf(QByteArray::fromHex("026f6b00"));
        // Reading must give b a buffer of its own. Filling the shared one in place would change a
        // as well.
        b.fromStream(stream);
        QCOMPARE(b.toQString(), QStringLiteral("ok"));
        QCOMPARE(a.toQString(), QStringLiteral("shared"));
        QVERIFY(!a.bytes().isSharedWith(b.bytes()));
    }

    // Writing to an empty string, or reading into one, leaves the others empty.
    void stringEmptyValuesStayApart()
    {
        TLstring written;
        written = TLstring("w");
        TLstring read;
        TLstream stream = streamOf(QByteArray::fromHex("026f6b00"));
        read.fromStream(stream);
        // Made after the two writes, so it would show their text if they had gone into storage
        // that empty strings have in common.
        TLstring fresh;
        QCOMPARE(written.bytes(), QByteArray("w"));
        QCOMPARE(read.bytes(), QByteArray("ok"));
        QVERIFY(fresh.bytes().isEmpty());
        // Even an empty string takes a whole unit, for its length byte and the padding.
        QCOMPARE(fresh.byteSize(), 4);

        TLstring a("shared");
        TLstring b = a;
        TLstream empty = streamOf(QByteArray::fromHex("00000000"));
        // Clearing by reading an empty string is a write too, and must not empty the copy that
        // shares the buffer.
        b.fromStream(empty);
        QVERIFY(b.bytes().isEmpty());
        QCOMPARE(a.bytes(), QByteArray("shared"));
        QVERIFY(!a.bytes().isSharedWith(b.bytes()));
    }

    void stringCountsAcrossThreads()
    {
        const TLstring source("payload");
        auto churn = [&source] {
            // Each turn raises and drops the shared count once. With two threads doing so at the
            // same time, an update that is not atomic would sooner or later get lost.
            for (int i = 0; i < 200000; ++i) {
                TLstring copy = source;
                Q_UNUSED(copy);
            }
        };
        std::thread first(churn);
        std::thread second(churn);
        first.join();
        second.join();
        // Holds only if the count is back at exactly one, with source as its sole owner.
        QVERIFY(source.bytes().isDetached());
    }

    void stringTypeChecks()
    {
        TLstring value("x");
        QCOMPARE(value.toQString(), QStringLiteral("x"));
    }

    void fromHexBigEndian_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<qint64>("value");
        // Digits fill the number from its low end, so a short string gives a small value: ff is
        // 255.
        QTest::newRow("ff") << "ff" << qint64(255);
        QTest::newRow("sixteen") << "0123456789abcdef" << qint64(0x0123456789abcdefLL);
        QTest::newRow("empty") << "" << qint64(0);
        // All 64 bits may be used; the top one makes the signed value negative instead of raising
        // an error.
        QTest::newRow("top bit") << "ffffffffffffffff" << qint64(-1);
    }

    void fromHexBigEndian()
    {
        QFETCH(QString, hex);
        QFETCH(qint64, value);
        QCOMPARE(TLlong::fromHexBigEndian(hex).value, value);
    }

    void fromHexBigEndianErrors()
    {
        // Only lowercase digits are accepted, so even a valid uppercase number is refused.
        expectThrow([] { TLlong::fromHexBigEndian("FF"); }, "hexCharToByte()", "bad hex char");
        // 17 digits are one more than 64 bits can take, and the refused text is quoted in the
        // message.
        expectThrow([] { TLlong::fromHexBigEndian("0123456789abcdef0"); }, "TLlong::fromHexBigEndian",
                    "bad hex string size \"0123456789abcdef0\"");
    }

    void emptyBoxedVector()
    {
        const TLTypeBoxed<TLvector<TLint>> vector;
        // The boxed form puts the vector's id ahead of the count, so an empty vector still takes
        // two units.
        QCOMPARE(wire(vector), QByteArray::fromHex("15c4b51c00000000"));
        QCOMPARE(vector.byteSize(), 8);
        QCOMPARE(vector.typeId(), 0x1cb5c415u);
        QCOMPARE(vector.toString(),
                 QStringLiteral("\n\t{typeid = 0x1cb5c415}\n\titems count = 0\n\t{\n\n\t}"));
        QCOMPARE(vector.toHexString(), QStringLiteral("1cb5c415 00000000"));
    }

    void boxedIntVector()
    {
        const TLTypeBoxed<TLvector<TLint>> vector{1, 2};
        QCOMPARE(vector.toHexString(), QStringLiteral("1cb5c415 00000002 00000001 00000002"));
        QCOMPARE(vector.byteSize(), 16);
        // The line break and tab belong to the separator between items, which is why the first
        // item stands at the start of its line and the second is indented.
        QCOMPARE(vector.toString(),
                 QStringLiteral("\n\t{typeid = 0x1cb5c415}\n\titems count = 2\n\t{\n1 , \n\t2\n\t}"));
        TLstream stream;
        vector.toStream(stream);
        // Holds three items first, so equality at the end also shows that reading removed them.
        TLTypeBoxed<TLvector<TLint>> back{9, 9, 9};
        back.fromStream(stream);
        QCOMPARE(back, vector);
    }

    void bareVectors()
    {
        const TLvector<TLlong> longs{TLlong(1), TLlong(-1)};
        // Without the box only the count goes ahead of the items, although typeId() still reports
        // the vector's id.
        QCOMPARE(wire(longs), QByteArray::fromHex("020000000100000000000000ffffffffffffffff"));
        QCOMPARE(longs.typeId(), 0x1cb5c415u);
        const TLTypeBoxed<TLvector<TLstring>> strings{TLstring("a"), TLstring("bc")};
        // Each string is padded on its own, so a and bc take one unit each: 01 61 00 00 and 02 62
        // 63 00.
        QCOMPARE(wire(strings), QByteArray::fromHex("15c4b51c020000000161000002626300"));
    }

    void objectVectorRoundTrip()
    {
        TLTypeBoxed<TLptrVector<TestPoint>> points;
        points << tl::Ptr<TestPoint>::create(5) << tl::Ptr<TestPoint>::create(6);
        // Unlike the plain values above, each object writes its own id before its field, here 44
        // 33 22 11 and then 5 or 6.
        QCOMPARE(wire(points), QByteArray::fromHex("15c4b51c0200000044332211050000004433221106000000"));
        QCOMPARE(points.byteSize(), 24);
        // A point's text begins with a tab of its own, so the second one is indented twice.
        QCOMPARE(points.toString(), QStringLiteral("\n\t{typeid = 0x1cb5c415}\n\titems count = 2\n\t{\n"
                                                   "\t[x] = 5 , \n\t\t[x] = 6\n\t}"));
        QCOMPARE(points.toHexString(), QStringLiteral("1cb5c415 00000002 00000005 00000006"));
        TLstream stream;
        points.toStream(stream);
        TLTypeBoxed<TLptrVector<TestPoint>> back;
        back.fromStream(stream);
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.at(1)->x.value, 6);
    }

    // Reading replaces what the list held, in wire order, for short lists and for lists longer
    // than the reader's stack buffer.
    void objectVectorReadReplaces_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("count");
        QTest::newRow("empty into held") << 3 << 0;
        QTest::newRow("short into held") << 3 << 2;
        QTest::newRow("long into empty") << 0 << 300;
        QTest::newRow("long into held") << 5 << 129;
    }

    void objectVectorReadReplaces()
    {
        QFETCH(int, held);
        QFETCH(int, count);
        TLTypeBoxed<TLptrVector<TestPoint>> points;
        for (int i = 0; i < count; ++i) {
            points << tl::Ptr<TestPoint>::create(i * 7);
        }
        TLstream stream;
        points.toStream(stream);
        TLTypeBoxed<TLptrVector<TestPoint>> back;
        for (int i = 0; i < held; ++i) {
            // -1 is no multiple of 7, so an old element that survives the read is told apart from
            // a new one.
            back << tl::Ptr<TestPoint>::create(-1);
        }
        back.fromStream(stream);
        QCOMPARE(back.size(), count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(back.at(i)->x.value, i * 7);
        }
        // With the count at zero too, the read must end right at the last unit.
        QCOMPARE(stream.unitsLeft(), 0);
    }

    void nullElementsRefusedAndMarked()
    {
        TLTypeBoxed<TLptrVector<TestPoint>> points;
        // A null element cannot be written or measured, so both calls throw. The two dumps do not:
        // they print a marker in its place, which keeps a broken list readable in a log.
        points << tl::Ptr<TestPoint>();
        TLstream stream;
        expectThrow([&] { points.toStream(stream); }, "TLptrVector::toStream", "null object");
        expectThrow([&] { (void)points.byteSize(); }, "TLptrVector::byteSize", "null object");
        QVERIFY(points.toString().contains(nullObjectText()));
        QVERIFY(points.toHexString().endsWith(nullObjectText()));
    }

    void wrongBoxId()
    {
        // The first unit is 0x2dc6d526, the id of a boxed map, where the vector expects
        // 0x1cb5c415. The message names both.
        TLstream stream = streamOf(QByteArray::fromHex("26d5c62d00000000"));
        TLTypeBoxed<TLvector<TLint>> vector;
        expectThrow([&] { vector.fromStream(stream); }, "TLTypeBoxed::fromStream",
                    "bad type id (valid id: 0x1cb5c415, bad id: 0x2dc6d526)");
    }

    void negativeCounts_data()
    {
        // The number selects a case of the switch in checkCount, so the two lists have to stay in
        // step.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("location");
        QTest::newRow("vector") << 0 << "TLvector::fromStream";
        QTest::newRow("ptrVector") << 1 << "TLptrVector::fromStream";
        QTest::newRow("map") << 2 << "TLmap::fromStream";
        QTest::newRow("ptrMap") << 3 << "TLptrMap::fromStream";
    }

    void negativeCounts()
    {
        QFETCH(int, kind);
        QFETCH(QString, location);
        checkCount(kind, -1, location, "items count < 0");
    }

    // A count far beyond what the stream holds fails before anything is reserved.
    void hostileCounts_data() { negativeCounts_data(); }

    void hostileCounts()
    {
        QFETCH(int, kind);
        QFETCH(QString, location);
        // The largest 32-bit count, while one unit follows it. Reserving memory for that many
        // items before looking at the stream could exhaust memory.
        checkCount(kind, 0x7fffffff, location, "EOS");
        // Every item here takes at least one unit, so two cannot fit into the one left. The
        // location has to be that of the container, which shows that the check comes before the
        // first item is read.
        checkCount(kind, 2, location, "EOS");
    }

    void mapKeyOrder()
    {
        TLTypeBoxed<TLmap<TLstring, TLstring>> strings;
        strings.insert(TLstring("b"), TLstring("2"));
        strings.insert(TLstring("ab"), TLstring("3"));
        strings.insert(TLstring("a"), TLstring("1"));
        // The single byte e9 is not valid UTF-8, so the key is made from raw bytes. Keys sort by
        // unsigned bytes; compared as signed, e9 would be negative and come first.
        strings.insert(TLstring::fromBytes(QByteArray("\xe9", 1)), TLstring("4"));
        QStringList keys;
        for (auto it = strings.cbegin(); it != strings.cend(); ++it) {
            keys << QString::fromLatin1(it.key().bytes().toHex());
        }
        // A key that is a prefix of another comes first, so 61 stands before 6162; length alone
        // does not decide, or 62 would come before 6162.
        QCOMPARE(keys, QStringList({"61", "6162", "62", "e9"}));

        TLTypeBoxed<TLptrMap<TLlong, TestPoint>> objects;
        objects.insert(TLlong(-1), tl::Ptr<TestPoint>::create(1));
        objects.insert(TLlong(1), tl::Ptr<TestPoint>::create(2));
        // Long keys are ordered as unsigned numbers, so -1 counts as the largest.
        QCOMPARE(objects.firstKey().value, 1);
        QCOMPARE(objects.lastKey().value, -1);

        TLTypeBoxed<TLptrMap<TLint, TestPoint>> ints;
        ints.insert(TLint(1), tl::Ptr<TestPoint>::create(1));
        ints.insert(TLint(-1), tl::Ptr<TestPoint>::create(2));
        // Int keys are ordered as signed numbers, the other way round from the long keys above.
        QCOMPARE(ints.firstKey().value, -1);
        QCOMPARE(ints.toHexString(), QStringLiteral("2dc6d526 00000002 ffffffff 00000002 00000001 00000001"));
    }

    void mapForms()
    {
        TLTypeBoxed<TLmap<TLstring, TLstring>> map;
        map.insert(TLstring("k"), TLstring("v"));
        // Inserted after k but written before it: the wire form follows key order, so equal maps
        // give equal bytes whatever the order of insertion.
        map.insert(TLstring("j"), TLstring("w"));
        QCOMPARE(wire(map), QByteArray::fromHex("26d5c62d02000000016a000001770000016b000001760000"));
        // The id, the count and four strings of one unit each make six units.
        QCOMPARE(map.byteSize(), 24);
        QCOMPARE(map.toString(),
                 QStringLiteral("\n\t{typeid = 0x2dc6d526}\n\t{\n\"j\" -> \"w\" , \n\t\"k\" -> \"v\"\n\t}"));
        QCOMPARE(map.toHexString(), QStringLiteral("2dc6d526 00000002 00006a01 00007701 00006b01 00007601"));
        const TLTypeBoxed<TLmap<TLstring, TLstring>> empty;
        QCOMPARE(empty.toString(), QStringLiteral("\n\t{typeid = 0x2dc6d526}\n\t{\n\n\t}"));
    }

    void duplicateMapKeys()
    {
        // Announces two pairs, both with the key k and with the values 1 and 2.
        TLstream stream = streamOf(QByteArray::fromHex("26d5c62d02000000016b000001310000016b000001320000"));
        TLTypeBoxed<TLmap<TLstring, TLstring>> map;
        map.fromStream(stream);
        // The later pair replaces the earlier one without an error, so the map may hold fewer
        // entries than the count on the wire said.
        QCOMPARE(map.size(), 1);
        QCOMPARE(map.value(TLstring("k")).toQString(), QStringLiteral("2"));
    }

    void exceptionTexts()
    {
        const CVException defaults;
        QCOMPARE(QString::fromLatin1(defaults.what()), QStringLiteral("unknown location : [unknown error]"));
        const CVException eos("TLstream::operator>>", "EOS");
        QCOMPARE(QString::fromLatin1(eos.what()), QStringLiteral("TLstream::operator>> : [EOS]"));
        // The constructor takes the bad id first and the valid one second, while the message
        // prints them the other way round, each padded to eight digits.
        const TLBadTypeIdException two("TLTypeBoxed::fromStream", 0xab, 0x1cb5c415);
        QCOMPARE(QString::fromStdString(two.message),
                 QStringLiteral("bad type id (valid id: 0x1cb5c415, bad id: 0x000000ab)"));
        const TLBadTypeIdException one("TLUser::create", 0xab);
        QCOMPARE(QString::fromStdString(one.message), QStringLiteral("bad type id : 0x000000ab"));
        const CVException longText(std::string(400, 'l'), std::string(400, 'm'));
        // The full text would have 400 + 4 + 400 + 1 = 805 characters. what() cuts it to 511,
        // while location and message keep their whole length.
        QCOMPARE(std::strlen(longText.what()), size_t(511));
        QCOMPARE(longText.location.size(), size_t(400));
        // The throw copies the exception, so the text must survive the copy and be reachable
        // through the std::exception base.
        try {
            throw one;
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromLatin1(e.what()),
                     QStringLiteral("TLUser::create : [bad type id : 0x000000ab]"));
        }
    }

    void exceptionTextsPerObject()
    {
        const CVException a("A", "first");
        const CVException b("B", "second");
        // Both pointers are fetched before either text is compared. If what() used one buffer for
        // all objects, textA would show the second text by then.
        const char* textA = a.what();
        const char* textB = b.what();
        QCOMPARE(QString::fromLatin1(textA), QStringLiteral("A : [first]"));
        QCOMPARE(QString::fromLatin1(textB), QStringLiteral("B : [second]"));
    }

private:
    // Reads a stream of just a count and one more unit into the container chosen by kind, and
    // compares the exception it must throw. The containers are used without their box, so the
    // count is the first unit read.
    void checkCount(int kind, qint32 count, const QString& location, const QString& message)
    {
        TLstream stream;
        stream << count << qint32(1);
        try {
            switch (kind) {
            case 0: {
                TLvector<TLint> v{7};
                v.fromStream(stream);
                break;
            }
            case 1: {
                TLptrVector<TestPoint> v;
                v.fromStream(stream);
                break;
            }
            case 2: {
                TLmap<TLstring, TLstring> m;
                m.fromStream(stream);
                break;
            }
            default: {
                TLptrMap<TLint, TestPoint> m;
                m.fromStream(stream);
                break;
            }
            }
            QFAIL("no exception");
        } catch (const CVException& e) {
            QCOMPARE(QString::fromStdString(e.location), location);
            QCOMPARE(QString::fromStdString(e.message), message);
        }
    }
};

QTEST_APPLESS_MAIN(TestTLvalues)
#include "tst_tlvalues.moc"

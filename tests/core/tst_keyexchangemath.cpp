/*
 * Pins down the number helpers of the key exchange with tables of inputs and exact results:
 * splitting a 64-bit number into two factors, and turning big-endian bytes into numbers and back.
 * Each _data method fills the rows for the test of the same name, which runs once a row.
 */
#include "core/keyexchangemath.h"

#include <QtTest>

class TestKeyExchangeMath : public QObject
{
    Q_OBJECT

private slots:
    void factorPQ_data()
    {
        QTest::addColumn<quint64>("n");
        QTest::addColumn<bool>("found");
        QTest::addColumn<quint64>("p");
        QTest::addColumn<quint64>("q");
        QTest::newRow("zero") << quint64(0) << false << quint64(0) << quint64(0);
        // Zero and even numbers are reported as not found, with both factors zero, although 6 has
        // a split.
        QTest::newRow("even") << quint64(6) << false << quint64(0) << quint64(0);
        // The smaller factor comes first: 15 gives p = 3 and q = 5.
        QTest::newRow("15") << quint64(15) << true << quint64(3) << quint64(5);
        QTest::newRow("prime 17") << quint64(17) << true << quint64(1) << quint64(17);
        QTest::newRow("one") << quint64(1) << true << quint64(1) << quint64(1);
        QTest::newRow("square of a prime") << quint64(49) << true << quint64(7) << quint64(7);
        QTest::newRow("31-bit primes")
            << quint64(3827513191991337487ull) << true << quint64(1782324721) << quint64(2147483647);
        // This product is above 9223372036854775807, the largest signed 64-bit value, so it holds
        // only in unsigned arithmetic.
        QTest::newRow("32-bit primes")
            << quint64(18446742768039495127ull) << true << quint64(4294966997ull) << quint64(4294967291ull);
        QTest::newRow("small and large prime")
            << quint64(13835058055282163541ull) << true << quint64(3) << quint64(4611686018427387847ull);
        QTest::newRow("largest prime split")
            << quint64(8589934583ull) << true << quint64(1) << quint64(8589934583ull);
        // 2^61 - 1 is prime, yet unlike 17 it is expected as not found instead of as 1 times
        // itself. A false found therefore does not mean that n is even or zero.
        QTest::newRow("prime beyond the search")
            << quint64((1ull << 61) - 1) << false << quint64(0) << quint64(0);
    }

    void factorPQ()
    {
        QFETCH(quint64, n);
        QFETCH(bool, found);
        QFETCH(quint64, p);
        QFETCH(quint64, q);
        const cvd::PQFactors result = cvd::factorPQ(n);
        QCOMPARE(result.found, found);
        QCOMPARE(result.p, p);
        QCOMPARE(result.q, q);
    }

    void bigEndian_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint64>("value");
        QTest::newRow("empty") << QByteArray() << quint64(0);
        QTest::newRow("two bytes") << QByteArray::fromHex("0102") << quint64(0x0102);
        QTest::newRow("eight bytes") << QByteArray::fromHex("351e0ef815c3e20f")
                                     << quint64(0x351e0ef815c3e20full);
        // Nine bytes do not fit and give 0, not a cut value. Empty input gives 0 too, so the
        // result alone does not tell these from a real zero.
        QTest::newRow("nine bytes") << QByteArray::fromHex("010203040506070809") << quint64(0);
    }

    void bigEndian()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint64, value);
        QCOMPARE(cvd::bigEndianToUInt64(bytes), value);
    }

    void uint32ToBigEndian_data()
    {
        QTest::addColumn<qint32>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("small") << qint32(0x0102) << QByteArray::fromHex("00000102");
        QTest::newRow("prime") << qint32(2147483647) << QByteArray::fromHex("7fffffff");
        // The bit pattern is kept: -2 becomes 2^32 - 2, written as fffffffe.
        QTest::newRow("negative") << qint32(-2) << QByteArray::fromHex("fffffffe");
    }

    void uint32ToBigEndian()
    {
        QFETCH(qint32, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(cvd::uint32ToBigEndian(value), bytes);
    }
};

QTEST_APPLESS_MAIN(TestKeyExchangeMath)
#include "tst_keyexchangemath.moc"

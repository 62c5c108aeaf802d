/*
 * Checks checksums, MD5 digests of files and ids, random values and the negative ids given to
 * local files. Digests are compared with known values, with files written to a temporary directory
 * first. Random results can only be checked for their properties, such as range and inequality.
 * The id tests rely on ids falling as time passes, both from one call to the next and from one
 * program start to a later one.
 */
#include "core/digest.h"
#include "core/randomutils.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

class TestDigest : public QObject
{
    Q_OBJECT

private slots:
    void crc32_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("length");
        QTest::addColumn<quint32>("crc");
        QTest::newRow("check value") << QByteArray("123456789") << 9 << 0xcbf43926u;
        QTest::newRow("one byte") << QByteArray("a") << 1 << 0xe8b7be43u;
        QTest::newRow("sentence") << QByteArray("The quick brown fox jumps over the lazy dog") << 43
                                  << 0x414fa339u;
        // The length argument decides, not the data: three bytes are passed, but with length 0 or
        // a negative one the result is 0.
        QTest::newRow("zero length") << QByteArray("abc") << 0 << 0u;
        QTest::newRow("negative length") << QByteArray("abc") << -1 << 0u;
    }

    void crc32()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, length);
        QFETCH(quint32, crc);
        QCOMPARE(cvd::crc32(data.constData(), length), crc);
    }

    void fileMd5_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("md5");
        // RFC 1321, appendix A.5.
        QTest::newRow("empty") << QByteArray() << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("a") << QByteArray("a") << "0cc175b9c0f1b6a831c399e269772661";
        QTest::newRow("abc") << QByteArray("abc") << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("message digest") << QByteArray("message digest") << "f96b697d7cb7938d525a2f31aaf161d0";
        QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                                  << "c3fcd3d76192e4007dfb496cca67e13b";
        QTest::newRow("alphanumeric")
            << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
            << "d174ab98d277d9f5a5611c2c9f419d9f";
        QTest::newRow("digits") << QByteArray("1234567890").repeated(8) << "57edf4a22be3c955ac49da2e2107b67a";

        // 8389842 bytes, just over twice 4194304, so the file is not a whole multiple of that size
        // and ends in a short remainder of 1234 bytes.
        QByteArray large(4194304 * 2 + 1234, '\0');
        for (qsizetype i = 0; i < large.size(); ++i) {
            // i * 31 alone repeats every 256 bytes; adding i >> 12 shifts the pattern every 4096
            // bytes, so byte 0 is 0 but byte 4096 is 1.
            large[i] = char(i * 31 + (i >> 12));
        }
        QTest::newRow("several chunks")
            << large << QString::fromLatin1(QCryptographicHash::hash(large, QCryptographicHash::Md5).toHex());
    }

    void fileMd5()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, md5);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        // Closing flushes the buffered bytes, which must be on disk before the file is read again
        // through its path.
        file.close();
        QCOMPARE(cvd::fileMd5Hex(path), md5);
    }

    void missingFileGivesEmptyDigest()
    {
        // This is the MD5 of no data, so a caller cannot tell a missing file from an empty one by
        // the digest.
        QCOMPARE(cvd::fileMd5Hex(QStringLiteral("/nonexistent/file")),
                 QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    }

    void idDigest_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QByteArray>("md5");
        QTest::newRow("1") << qint64(1) << QByteArray::fromHex("33cdeccccebe80329f1fdbee7f5874cb");
        QTest::newRow("-1") << qint64(-1) << QByteArray::fromHex("c2cb56f4c5bf656faca0986e7eba0308");
        // The digest covers the eight bytes 08 07 06 05 04 03 02 01, so it stays the same whatever
        // the byte order of the machine.
        QTest::newRow("little-endian bytes")
            << qint64(0x0102030405060708) << QByteArray::fromHex("8a7334bacf760ff26b99fad472ded851");
    }

    void idDigest()
    {
        QFETCH(qint64, id);
        QFETCH(QByteArray, md5);
        QCOMPARE(cvd::idDigest(id), md5);
    }

    void randomValues()
    {
        QByteArray a(32, '\0');
        QByteArray b(32, '\0');
        QVERIFY(cvd::randomBytes(a.data(), int(a.size())));
        QVERIFY(cvd::randomBytes(b.data(), int(b.size())));
        // Two equal draws of 32 random bytes have a chance of 1 in 2^256, so equality would mean
        // the buffers were not filled.
        QVERIFY(a != b);
        QVERIFY(cvd::randomBytes(nullptr, 0));

        for (int i = 0; i < 1000; ++i) {
            const std::optional<qint32> value = cvd::randomPositiveInt();
            QVERIFY(value.has_value());
            // Despite the name, zero is accepted; only negative values are ruled out.
            QVERIFY(*value >= 0);
        }
    }

    void localFileIdsCountDown()
    {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const qint64 first = cvd::nextLocalFileId();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        // A later start gives a smaller id, so the reading taken before the call is the upper
        // bound and the one taken after it the lower.
        QVERIFY(first <= cvd::firstLocalFileId(before) && first >= cvd::firstLocalFileId(after));
        qint64 previous = first;
        for (int i = 0; i < 10; ++i) {
            const qint64 next = cvd::nextLocalFileId();
            // Ids go down by exactly one, which also holds only while nothing else in the process
            // takes an id during the loop.
            QCOMPARE(next, previous - 1);
            previous = next;
        }
    }

    void runsStartedApartNeverShareALocalId()
    {
        // A run one millisecond later starts past a million ids of the earlier one.
        const qint64 start = 1798761600000;
        // Each millisecond of start time moves the first id down by 2^20, that is 1048576, so a
        // run would have to use up that many ids to reach those of a run started one millisecond
        // later.
        QCOMPARE(cvd::firstLocalFileId(start) - cvd::firstLocalFileId(start + 1), qint64(1) << 20);
        QVERIFY(cvd::firstLocalFileId(start) < -(qint64(1) << 60));
        // Still negative a few centuries on.
        QVERIFY(cvd::firstLocalFileId(start * 4) < 0);
    }
};

QTEST_APPLESS_MAIN(TestDigest)
#include "tst_digest.moc"

/*
 * Feeds cvd::gzip::uncompress with streams built here by zlib and Qt, and compares the result with
 * the bytes each row expects. Qt Test runs uncompress once for each row of uncompress_data. Cut,
 * corrupt or oversized input must give an empty array, not the part decoded so far.
 */
#include "core/gzip.h"

#include <QtTest>

#include <zlib.h>

namespace {

// A gzip stream (header, deflate data, trailer) of the bytes.
QByteArray gzipOf(const QByteArray& data)
{
    z_stream stream{};
    // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer instead of its
    // own.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int code = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return code == Z_STREAM_END ? out : QByteArray();
}

// Repeatable letters from a to g: the same size gives the same bytes, so a row may call this
// twice. The first step leaves x at 3554416254, whose upper half 54236 is 0 modulo 7, giving 'a'.
QByteArray sample(qsizetype size)
{
    QByteArray data(size, '\0');
    quint32 x = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        data[i] = char('a' + (x >> 16) % 7);
    }
    return data;
}

} // namespace

class TestGzip : public QObject
{
    Q_OBJECT

private slots:
    void uncompress_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray text = sample(5000);
        const QByteArray gz = gzipOf(text);
        QVERIFY(!gz.isEmpty());
        QTest::newRow("gzip stream") << gz << text;
        QTest::newRow("zlib stream") << qCompress(text).mid(4) << text;
        QTest::newRow("chunk multiple") << gzipOf(sample(16384 * 2)) << sample(16384 * 2);

        QTest::newRow("truncated in the data") << gz.left(gz.size() / 2) << QByteArray();
        // The trailer is eight bytes, checksum and length, so here the deflate data is whole and
        // the stream must still be refused.
        QTest::newRow("trailer missing") << gz.chopped(8) << QByteArray();
        QTest::newRow("one byte short") << gz.chopped(1) << QByteArray();
        const QByteArray exact = gzipOf(sample(1024));
        QTest::newRow("truncated after 1024 bytes of output") << exact.chopped(8) << QByteArray();

        QByteArray corrupt = gz;
        corrupt[20] = char(corrupt[20] ^ 0x55);
        QTest::newRow("corrupt") << corrupt << QByteArray();
        QTest::newRow("not compressed") << text << QByteArray();
        QTest::newRow("empty input") << QByteArray() << QByteArray();

        // The limit is inclusive: exactly this many bytes come back, four times as many give
        // nothing.
        const QByteArray limit(cvd::gzip::MaxUncompressedSize, '\0');
        QTest::newRow("at the limit") << gzipOf(limit) << limit;
        const QByteArray bomb(cvd::gzip::MaxUncompressedSize * 4, '\0');
        QTest::newRow("decompression bomb") << gzipOf(bomb) << QByteArray();
    }

    void uncompress()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        const QByteArray output = cvd::gzip::uncompress(input);
        QCOMPARE(output.size(), expected.size());
        QVERIFY(output == expected);
    }
};

QTEST_APPLESS_MAIN(TestGzip)
#include "tst_gzip.moc"

/*
 * Builds small JPEG files byte by byte, loads each one through QExifHeader and checks what the
 * image, Exif, GPS and thumbnail lookups then return. The bytes come from the helpers of
 * exiffixture, or are laid out by hand where the directory structure itself has to be odd. write()
 * stores them in a temporary directory, loadFromJpeg() reads the path it returns, and values are
 * fetched by tag number from the same header object. The last test needs no file and looks at
 * QExifValue alone.
 */
#include "base/files/qexifheader.h"
#include "tests/base/files/exiffixture.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using cvd::net::QExifHeader;
using cvd::net::QExifValue;
using exiffixture::Tiff;

namespace {

using Rationals = QList<QPair<quint32, quint32>>;

} // namespace

// The EXIF block of JPEG files made in the test: the values of both byte orders, the files that
// hold no block, and the lengths, counts and offsets the block cannot hold.
class TestExifReader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Numbers the files, so that each write gets a path of its own even when one test loads two
    // files.
    int m_files = 0;

    // Gives an empty string when the file cannot be opened or takes fewer bytes than asked. The
    // local QFile closes as the function returns, so buffered bytes are on disk before the caller
    // opens the path.
    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1.jpg").arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            return {};
        }
        return path;
    }

private slots:
    void readsBothByteOrders_data()
    {
        QTest::addColumn<bool>("little");
        QTest::newRow("II") << true;
        QTest::newRow("MM") << false;
    }

    // Runs once per byte order with the same expectations, so a number read in the wrong order
    // shows as a wrong value. The coordinates are degrees, minutes and seconds as fractions: 52/1,
    // 30/1 and 0/1 are 52.5 degrees.
    void readsBothByteOrders()
    {
        QFETCH(bool, little);
        QExifHeader header;
        QVERIFY(header.loadFromJpeg(write(exiffixture::geotagged(little))));
        QCOMPARE(header.gpsValue(1).toString(), QStringLiteral("N"));
        QCOMPARE(header.gpsValue(2).toRationalList(), (Rationals{{52, 1}, {30, 1}, {0, 1}}));
        QCOMPARE(header.gpsValue(3).toString(), QStringLiteral("E"));
        QCOMPARE(header.gpsValue(4).toRationalList(), (Rationals{{13, 1}, {15, 1}, {0, 1}}));
        // A tag that the directory does not hold gives a null value, not an empty one.
        QVERIFY(header.gpsValue(5).isNull());
        QCOMPARE(header.imageValue(271).toString(), QStringLiteral("Camera"));
        QCOMPARE(header.imageValue(274).toShortList(), QList<quint16>{1});
        QCOMPARE(header.imageValue(700).toByteArray(), QByteArray("xyz"));
        // The pointers are taken out of their directories.
        QVERIFY(header.imageValue(QExifHeader::ExifPointer).isNull());
        QVERIFY(header.imageValue(QExifHeader::GpsPointer).isNull());
        QVERIFY(header.exifValue(QExifHeader::InteroperabilityPointer).isNull());
        QCOMPARE(header.exifValue(37510).toString(), QStringLiteral("hello"));
        QCOMPARE(header.thumbnailData(), QByteArray("\xFF\xD8thumb\xFF\xD9", 9));
        QCOMPARE(header.thumbnailValue(QExifHeader::ThumbnailXResolution).toRationalList(),
                 (Rationals{{72, 1}}));
        QCOMPARE(header.thumbnailValue(QExifHeader::ThumbnailResolutionUnit).toShortList(),
                 QList<quint16>{2});
        // The main directory's orientation, read as 1 above, must not stand in for one the
        // thumbnail lacks.
        QVERIFY(header.thumbnailValue(QExifHeader::ThumbnailOrientation).isNull());
    }

    void findsNoBlock_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray start("\xFF\xD8", 2);
        const QByteArray exif = exiffixture::geotagged(true);
        // Skips the two-byte start marker and the 18 bytes before the APP1 segment. What is left
        // starts at the segment's own marker, so a row can put something in front of a good block
        // or replace its first bytes.
        const QByteArray app1 = exif.mid(2 + 18);
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n", 8) + exif.mid(2);
        // The good Exif block follows a first APP1 with other content, and still must not be
        // found.
        QTest::newRow("first APP1 not Exif")
            << start + exiffixture::segment('\xE1', QByteArray("http://ns.adobe.com/xap/1.0/")) + app1;
        // A segment's length counts its own two bytes, so 0 and 1 are impossible. A reader that
        // subtracted two from them would go backwards or wrap around.
        QTest::newRow("segment length 0") << start + QByteArray("\xFF\xE0\x00\x00", 4) + app1;
        QTest::newRow("segment length 1") << start + QByteArray("\xFF\xE0\x00\x01", 4) + app1;
        QTest::newRow("segment past the end") << start + QByteArray("\xFF\xE0\xFF\xF0", 4) + app1;
        // Length 4 leaves two bytes of content and length 7 leaves five, both short of the
        // six-byte "Exif" identifier with its two zeros. In the second row the sixth byte is there
        // in the file, but outside the declared segment.
        QTest::newRow("APP1 length 4") << start + QByteArray("\xFF\xE1\x00\x04", 4) + app1.mid(4);
        QTest::newRow("APP1 length 7") << start + QByteArray("\xFF\xE1\x00\x07Exif\0\0", 10) + app1.mid(10);
        QTest::newRow("APP1 cut short") << exif.left(exif.size() - 40);
        QTest::newRow("no APP1") << start + exiffixture::segment('\xE0', "JFIF") + QByteArray("\xFF\xD9", 2);
        // The segment is sound here and the TIFF header is not: the order mark has to be II or MM,
        // and the number after it 42, where the next row has 43.
        QTest::newRow("bad byte order") << exiffixture::jpeg(QByteArray("IM\x2a\x00\x08\0\0\0", 8));
        QTest::newRow("bad magic") << exiffixture::jpeg(QByteArray("II\x2b\x00\x08\0\0\0", 8));
    }

    void findsNoBlock()
    {
        QFETCH(QByteArray, bytes);
        QExifHeader header;
        QVERIFY(!header.loadFromJpeg(write(bytes)));
        QVERIFY(header.gpsValue(2).isNull());
    }

    // One bad entry must not cost the others: the load succeeds and tag 271 is kept. Ten
    // characters do not fit the four-byte value field, so the third entry's field is taken as an
    // offset.
    void refusesWhatTheBlockCannotHold()
    {
        const Tiff t(true);
        exiffixture::Entry huge{1, 1, 0xFFFFFFF0u, QByteArray(8, 'x')};
        // A rational takes 8 bytes, so 0x10000000 of them make 0x80000000 bytes, one more than a
        // signed 32-bit size can hold. A check done after such a multiplication could see a
        // negative size and let it pass.
        exiffixture::Entry manyRationals{2, 5, 0x10000000u, QByteArray(8, 'x')};
        // Four bytes are written as the value field itself: here offsets past the block.
        exiffixture::Entry farAway{3, 2, 10, t.u32(0xFFFF0000u)};
        QByteArray tiff = t.build({t.ascii(271, "kept")}, {}, {huge, manyRationals, farAway});
        QExifHeader header;
        QVERIFY(header.loadFromJpeg(write(exiffixture::jpeg(tiff))));
        QCOMPARE(header.imageValue(271).toString(), QStringLiteral("kept"));
        QVERIFY(header.gpsValue(1).isNull());
        QVERIFY(header.gpsValue(2).isNull());
        // An offset past the block gives nothing to read.
        QVERIFY(header.gpsValue(3).toString().isEmpty());
    }

    // The Exif, GPS and second directories all point back at the main one: it is read once.
    void aDirectoryIsReadOnce()
    {
        const Tiff t(true);
        QByteArray tiff = QByteArray("II") + t.u16(42) + t.u32(8);
        tiff += t.u16(3);
        // The text lies behind the 8-byte header, the 2-byte count, three 12-byte entries and the
        // 4-byte link: 8 + 2 + 36 + 4 = 50. Its count of 5 includes the closing zero. Adding an
        // entry means changing both the count and this sum.
        tiff += t.u16(271) + t.u16(2) + t.u32(5) + t.u32(8 + 2 + 3 * 12 + 4);
        tiff += t.u16(QExifHeader::ExifPointer) + t.u16(4) + t.u32(1) + t.u32(8);
        tiff += t.u16(QExifHeader::GpsPointer) + t.u16(4) + t.u32(1) + t.u32(8);
        // The link to the next directory is 8 again, the start of this one, so following it
        // without a memory of what was read would never end.
        tiff += t.u32(8) + QByteArray("kept", 5);
        QExifHeader header;
        QVERIFY(header.loadFromJpeg(write(exiffixture::jpeg(tiff))));
        QCOMPARE(header.imageValue(271).toString(), QStringLiteral("kept"));
        QVERIFY(header.exifValue(271).isNull());
        QVERIFY(header.gpsValue(271).isNull());
        QVERIFY(header.thumbnailData().isEmpty());
    }

    // Many long texts that all point at the same bytes: what is read of them together stays
    // within a few times the block, the first ones kept.
    void theValuesOfAFileAreBounded()
    {
        const Tiff t(false);
        const int entries = 200;
        const QByteArray text(4000, 'a');
        // The same sum for 200 entries: 8 + 2 + 2400 + 4 = 2414. The block is then 6415 bytes
        // long, while its entries together claim 200 * 4001 = 800200.
        const quint32 textAt = 8 + 2 + 12 * entries + 4;
        QByteArray tiff = QByteArray("MM") + t.u16(42) + t.u32(8) + t.u16(entries);
        for (int i = 0; i < entries; ++i) {
            tiff += t.u16(quint16(1000 + i)) + t.u16(2) + t.u32(quint32(text.size() + 1)) + t.u32(textAt);
        }
        tiff += t.u32(0) + text + '\0';
        QExifHeader header;
        QVERIFY(header.loadFromJpeg(write(exiffixture::jpeg(tiff))));
        QCOMPARE(header.imageValue(1000).toString(), QString::fromLatin1(text));
        qint64 read = 0;
        for (int i = 0; i < entries; ++i) {
            const QExifValue value = header.imageValue(quint16(1000 + i));
            // A text's count is its number of bytes, so the counts add up to the bytes taken.
            read += value.isNull() ? 0 : value.count();
        }
        QVERIFY2(read <= QExifHeader::MaxValueBlocks * tiff.size(), qPrintable(QString::number(read)));
        // Shows that the limit was reached: with all the entries kept, the last one would not be
        // null.
        QVERIFY(header.imageValue(quint16(1000 + entries - 1)).isNull());
    }

    // Loading a file without a thumbnail forgets the thumbnail tags of the one before.
    void loadingForgetsTheThumbnailBefore()
    {
        QExifHeader header;
        QVERIFY(header.loadFromJpeg(write(exiffixture::geotagged(true))));
        // Proves that the first file did set the tag; otherwise the null checks below would pass
        // without anything being forgotten.
        QVERIFY(!header.thumbnailValue(QExifHeader::ThumbnailXResolution).isNull());
        const Tiff t(true);
        QVERIFY(header.loadFromJpeg(write(exiffixture::jpeg(t.build({t.ascii(271, "other")}, {}, {})))));
        QVERIFY(header.thumbnailData().isEmpty());
        QVERIFY(header.thumbnailValue(QExifHeader::ThumbnailXResolution).isNull());
        QVERIFY(header.thumbnailValue(QExifHeader::ThumbnailResolutionUnit).isNull());
    }

    void unsupportedTypesAndEmptyTexts()
    {
        const Tiff t(false);
        exiffixture::Entry floating{11, 11, 1, t.u32(0x3f800000)};
        exiffixture::Entry empty{12, 2, 0, QByteArray()};
        QExifHeader header;
        // Has to come before the load. Qt fails the test if the announced message does not appear,
        // so this also checks that the skipped type is reported.
        QTest::ignoreMessage(QtWarningMsg, "Invalid Ifd Type 11");
        QVERIFY(header.loadFromJpeg(write(exiffixture::jpeg(t.build({floating, empty}, {}, {})))));
        QVERIFY(header.imageValue(11).isNull());
        // A text of count 0 is present and empty, while null is kept for tags that are absent or
        // unreadable.
        QVERIFY(!header.imageValue(12).isNull());
        QCOMPARE(header.imageValue(12).toString(), QString());
    }

    void aThumbnailPointerOfAnotherTypeIsIgnored()
    {
        const Tiff t(true);
        // Tags 513 and 514 give the thumbnail's offset and length. The offset is written as a
        // short here and the length as a long, and the pair must then be dropped as a whole.
        QByteArray tiff = t.build({t.shorts(274, {1})}, {}, {}, {t.shorts(513, {40}), t.longs(514, {4})});
        QExifHeader header;
        QVERIFY(header.loadFromJpeg(write(exiffixture::jpeg(tiff))));
        QVERIFY(header.thumbnailData().isEmpty());
        QVERIFY(header.thumbnailValue(QExifHeader::ThumbnailXResolution).isNull());
    }

    void valuesShareTheirData()
    {
        const QExifValue text(QStringLiteral("abc"));
        const QExifValue copy = text;
        QCOMPARE(copy.type(), quint16(QExifValue::Ascii));
        // Three letters and the closing zero.
        QCOMPARE(copy.count(), 4u);
        QVERIFY(QExifValue().isNull());
        QVERIFY(!text.isNull());
        // A byte array is counted whole: the 8-byte character code and two UTF-16 characters of 2
        // bytes make 12. As text, it needs a complete code that is known; five bytes or an unknown
        // code give an empty string.
        QCOMPARE(QExifValue(QByteArray("UNICODE\0", 8) + QByteArray("\0h\0i", 4)).count(), 12u);
        QCOMPARE(QExifValue(QByteArray("short", 5)).toString(), QString());
        QCOMPARE(QExifValue(QByteArray("OTHER\0\0\0text", 12)).toString(), QString());
    }
};

// No GUI application is needed. The moc output is included after the class because the class is
// declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestExifReader)
#include "tst_exifreader.moc"

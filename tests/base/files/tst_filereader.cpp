/*
 * Puts files of many kinds through FileReader and compares what it prepared with the text each
 * data row expects. describe() folds kind, MIME type, attributes, sizes and geotag into one line,
 * so a row can state its whole result as a string. Media probes, the geotagging setting and the
 * platform clock are shared by the whole process: they are set up before the tests that need them
 * and put back afterwards, in an order that a failing check cannot skip. Later tests cover
 * captions, voice and long text held in memory, and PDF previews.
 */
#include "base/files/filereader.h"
#include "base/files/pdfmodule.h"
#include "base/objects/mediaprobe.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "mmedia/playerprobes.h"
#include "mmedia/probedeadline.h"
#include "net/iclock.h"
#include "net/iplatformenvironment.h"
#include "net/networklayer.h"
#include "tests/base/files/exiffixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/tl.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <atomic>

using cvd::net::FileReader;

namespace {

// Keeps two cases apart: "none" is a null pointer or another class of size, while "empty" is a
// size object that says there is no picture.
QString sizeText(const tl::Ptr<tl::TLPhotoSize>& size)
{
    if (const auto* cached = size ? size->asPhotoSizeCached() : nullptr) {
        return QStringLiteral("%1 %2x%3")
            .arg(cached->type.toQString())
            .arg(qint32(cached->width))
            .arg(qint32(cached->height));
    }
    if (const auto* empty = size ? size->asPhotoSizeEmpty() : nullptr) {
        return QStringLiteral("%1 empty").arg(empty->type.toQString());
    }
    return QStringLiteral("none");
}

// Needs a non-null attribute. A class it does not know becomes "?", so an unexpected attribute
// breaks the comparison instead of going unseen. Of a text preview only the length is shown.
QString attributeText(const tl::Ptr<tl::TLDocumentAttribute>& attribute)
{
    if (attribute->asDocumentAttributeFilename() != nullptr) {
        return QStringLiteral("name");
    }
    if (const auto* image = attribute->asDocumentAttributeImageSize()) {
        return QStringLiteral("image %1x%2").arg(qint32(image->w)).arg(qint32(image->h));
    }
    if (const auto* audio = attribute->asDocumentAttributeAudio()) {
        return QStringLiteral("audio %1s").arg(qint32(audio->duration));
    }
    if (const auto* video = attribute->asDocumentAttributeVideo()) {
        return QStringLiteral("video %1s %2x%3")
            .arg(qint32(video->duration))
            .arg(qint32(video->w))
            .arg(qint32(video->h));
    }
    if (attribute->asDocumentAttributeAnimated() != nullptr) {
        return QStringLiteral("animated");
    }
    if (const auto* preview = attribute->asDocumentAttributeTextPreview()) {
        return QStringLiteral("preview %1").arg(preview->text.toQString().size());
    }
    return QStringLiteral("?");
}

// What a prepared reader holds, in one line: kind, MIME type, attributes, the photo's sizes and
// geotag when it is a photo, the document's thumb.
QString describe(const FileReader& reader)
{
    QStringList attributes;
    for (const auto& attribute : reader.attributes()) {
        attributes.append(attributeText(attribute));
    }
    // The last arg() call takes both strings at once, so a percent sign inside one of them is not
    // taken for the place of the other.
    QString text =
        QStringLiteral("kind %1; %2; [%3]").arg(reader.kind()).arg(reader.mimeType(), attributes.join(", "));
    // photo() is dereferenced for every kind, documents and long texts included, so it must not be
    // null in a prepared reader. asPhoto() then tells whether a real photo is behind it.
    if (const auto* photo = reader.photo()->asPhoto()) {
        text += QStringLiteral("; photo %1, %2")
                    .arg(sizeText(photo->sizes.value(0)), sizeText(photo->sizes.value(1)));
        // An empty point adds nothing to the line. Rows that expect no geotag therefore just lack
        // the "geo" part.
        if (const auto* point = reader.geo()->asGeoPoint()) {
            text += QStringLiteral("; geo %1 %2").arg(double(point->latitude)).arg(double(point->longitude));
        }
    }
    if (const auto document = reader.document()) {
        text += QStringLiteral("; thumb %1").arg(sizeText(document->thumb));
    }
    return text;
}

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The default format has no alpha channel; a caller that wants transparency has to pass one that
// does.
QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// A decodable JPEG carrying the TIFF data in an APP1 block right after its start.
QByteArray jpegWithExif(const QImage& image, const QByteArray& tiff)
{
    const QByteArray plain = jpegOf(image);
    // The first two bytes are the JPEG start marker. The block goes between them and the encoder's
    // own segments, which follow unchanged, so the picture still decodes. The identifier's length
    // is given because a plain literal would end at its first zero.
    return plain.left(2) + exiffixture::segment('\xE1', QByteArray("Exif\0\0", 6) + tiff) + plain.mid(2);
}

// The latitude is 52 + 30/60 + 36/3600 = 52.51 and the longitude 13 + 15/60 = 13.25, before the
// references give them a sign. The denominator applies to the latitude's seconds only; with 0 they
// become 36/0.
QByteArray gpsTiff(bool littleEndian, const QByteArray& latitudeRef, const QByteArray& longitudeRef,
                   quint32 secondsDenominator = 1)
{
    const exiffixture::Tiff t(littleEndian);
    return t.build({t.ascii(271, "Camera")}, {},
                   {t.ascii(1, latitudeRef), t.rationals(2, {{52, 1}, {30, 1}, {36, secondsDenominator}}),
                    t.ascii(3, longitudeRef), t.rationals(4, {{13, 1}, {15, 1}, {0, 1}})});
}

// A one-page PDF whose page is the given size in points.
QByteArray pdfOfPage(int width, int height)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> offsets;
    // The order matters: an object's number is its place in this list plus one, and "2 0 R" and "3
    // 0 R" refer to those numbers. The page has no content, so it draws blank.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        QStringLiteral("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %1 %2] >>")
            .arg(width)
            .arg(height)
            .toLatin1(),
    };
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, because the table needs the position of its first
        // byte. The first object starts at 9, right after the header line.
        offsets.append(int(pdf.size()));
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = int(pdf.size());
    // One entry more than there are objects: number 0 is the head of the free list and has a fixed
    // form.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int offset : offsets) {
        // Each entry must be exactly 20 bytes, as readers find entry n by multiplying. Offset 9
        // gives "0000000009 00000 n " and a newline; the space before the newline is part of the
        // count.
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray a4Pdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("minutes"));
    // Finishes the document. Without it the closing parts of the PDF would not yet be in the
    // buffer when the bytes are returned.
    painter.end();
    return bytes;
}

// The folder is a string literal defined by the build, which is why QStringLiteral can take it.
QString mediaFixture(const QString& name)
{
    return QDir(QStringLiteral(CVD_MEDIA_FIXTURES)).filePath(name);
}

// The clock the probes' deadline reads, moved by the test from its own thread.
class SteppedClock : public cvd::net::IClock, public cvd::platform::IPlatformEnvironment
{
public:
    // Registers itself as the environment of the whole process, and the destructor sets it to
    // null, not to what was there before. So only one may live at a time, and it must outlive any
    // work that still reads the clock.
    SteppedClock() { cvd::net::setPlatformEnvironment(this); }
    ~SteppedClock() override { cvd::net::setPlatformEnvironment(nullptr); }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    qint32 serverNow() const override { return 0; }
    qint64 elapsedMs() const override { return now.load(); }
    cvd::net::IClock* clock() override { return this; }
    cvd::IOrganizationContext* activeContext() override { return nullptr; }

    // Milliseconds. Atomic because the test's thread advances it while a preparation on another
    // thread reads it through elapsedMs().
    std::atomic<qint64> now{10000};
};

// A probe that finds what the test says, for what no fixture makes.
cvd::base::VideoAttributes s_probed;

} // namespace

// Qt Test runs the slots one after another in one process, so the temporary directory, the probes
// and the settings are common to them all.
class TestFileReader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Opening for writing empties an existing file, so a second write under the same name replaces
    // the first and returns the same path. Several rows reuse a name such as "clip.mp4", and one
    // test changes a file under a living reader this way.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        cvd::base::MediaProbe::setProbes(cvd::mmedia::playerProbes());
    }

    // Drops the probes again, so that none stays installed after the last test.
    void cleanupTestCase() { cvd::base::MediaProbe::setProbes({}); }

    // Runs before every test and every data row, which lets a test switch geotagging off without
    // switching it on again.
    void init() { cvd::config::appSettings().setGeotagging(true); }

    // A row gives its content in one of three ways: the bytes themselves, the word "alpha" for a
    // picture drawn on the spot, or the name of a fixture that is copied under the row's own name.
    // Name and content may thus disagree on purpose.
    void preparesEachKindOfFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");

        // 400x300 is larger than the small size and smaller than the full one: it becomes 320x240
        // at a scale of 0.8, and the full size stays as it is because pictures are not enlarged.
        const QImage photo = filled(400, 300, Qt::darkCyan);
        QTest::newRow("jpeg with exif, little-endian")
            << "l.jpg" << jpegWithExif(photo, gpsTiff(true, "N", "E")) << QString() << 0
            << "kind 1; image/jpeg; [name, image 400x300]; photo m 320x240, full 400x300; geo 52.51 13.25; "
               "thumb m 320x240";
        // South and west turn the sign: the same fractions give -52.51 and -13.25.
        QTest::newRow("jpeg with exif, big-endian, south and west")
            << "b.jpeg" << jpegWithExif(photo, gpsTiff(false, "S", "W")) << QString() << 0
            << "kind 1; image/jpeg; [name, image 400x300]; photo m 320x240, full 400x300; geo -52.51 -13.25; "
               "thumb m 320x240";
        // Only the exact capitals "N" and "E" count as positive, so lower-case letters give
        // negative coordinates.
        QTest::newRow("references compare exactly")
            << "e.jpg" << jpegWithExif(photo, gpsTiff(true, "n", "e")) << QString() << 0
            << "kind 1; image/jpeg; [name, image 400x300]; photo m 320x240, full 400x300; geo -52.51 -13.25; "
               "thumb m 320x240";
        // One unusable fraction in the latitude drops the whole point, the good longitude with it.
        // The photo is prepared as if it had no geotag.
        QTest::newRow("a zero denominator gives no geotag")
            << "z.jpg" << jpegWithExif(photo, gpsTiff(true, "N", "E", 0)) << QString() << 0
            << "kind 1; image/jpeg; [name, image 400x300]; photo m 320x240, full 400x300; thumb m 320x240";
        QTest::newRow("jpeg without exif")
            << "plain.jpg" << jpegOf(photo) << QString() << 0
            << "kind 1; image/jpeg; [name, image 400x300]; photo m 320x240, full 400x300; thumb m 320x240";
        // The full size fits into 1280 on the longer side: 4000x3000 times 0.32 is 1280x960.
        QTest::newRow("large jpeg is fitted")
            << "large.jpg" << jpegOf(filled(4000, 3000, Qt::gray)) << QString() << 0
            << "kind 1; image/jpeg; [name, image 4000x3000]; photo m 320x240, full 1280x960; thumb m 320x240";
        // Mode 2 changes only the kind. The photo and its sizes are still prepared, just as in the
        // row above for the same picture in mode 0.
        QTest::newRow("picture in document mode stays a document")
            << "doc.jpg" << jpegOf(photo) << QString() << 2
            << "kind 2; image/jpeg; [name, image 400x300]; photo m 320x240, full 400x300; thumb m 320x240";
        QTest::newRow("png with transparency")
            << "alpha.png" << QByteArray() << QStringLiteral("alpha") << 0
            << "kind 1; image/png; [name, image 64x32]; photo m 64x32, full 64x32; thumb m 64x32";
        // A picture that does not decode keeps its type but has no image attribute and no photo.
        // In mode 0 that is no failure; it goes as a plain document.
        QTest::newRow("undecodable picture goes as a document")
            << "broken.png" << QByteArray("\x89PNG\r\n\x1a\n broken", 16) << QString() << 0
            << "kind 2; image/png; [name]; thumb m empty";
        QTest::newRow("webp picture goes as a document without thumbnail")
            << "pic.webp" << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << QString() << 0
            << "kind 2; image/webp; [name]; thumb m empty";
        QTest::newRow("gif is an animation, never a photo")
            << "animation.gif" << QByteArray() << QStringLiteral("animation.gif") << 0
            << "kind 2; image/gif; [name, video 1s 64x48, animated]; thumb m 64x48";
        QTest::newRow("silent short h264 is animated")
            << "clip.mp4" << QByteArray() << QStringLiteral("video_h264_silent.mp4") << 0
            << "kind 2; video/mp4; [name, video 2s 160x120, animated]; thumb m 160x120";
        QTest::newRow("audio with its duration")
            << "tone.wav" << QByteArray() << QStringLiteral("tone_s16_stereo_48k.wav") << 0
            << "kind 2; audio/x-wav; [name, audio 1s]; thumb m empty";
        // A cover is no picture that plays: the song goes as a song, without the cover's thumbnail.
        QTest::newRow("mp3 song with cover art")
            << "song.mp3" << QByteArray() << QStringLiteral("song_cover.mp3") << 0
            << "kind 2; audio/mpeg; [name, audio 1s]; thumb m empty";
        QTest::newRow("m4a song with cover art")
            << "song.m4a" << QByteArray() << QStringLiteral("song_cover.m4a") << 0
            << "kind 2; audio/mp4; [name, audio 1s]; thumb m empty";
        // What plays decides the kind, whatever the name says.
        QTest::newRow("camcorder clip whose middle has no key frame")
            << "clip.ts" << QByteArray() << QStringLiteral("video_h264_aac_one_key.ts") << 0
            << "kind 2; video/mp2t; [name, video 3s 160x120]; thumb m 160x120";
        // The name says video and the content holds sound alone, so both the type and the
        // attribute become those of a song.
        QTest::newRow("AAC alone in MP4 is a song")
            << "song.mp4" << QByteArray() << QStringLiteral("song_aac.mp4") << 0
            << "kind 2; audio/mp4; [name, audio 1s]; thumb m empty";
        QTest::newRow("E-AC-3 alone in MP4 is a song")
            << "film.mp4" << QByteArray() << QStringLiteral("song_eac3.mp4") << 0
            << "kind 2; audio/mp4; [name, audio 1s]; thumb m empty";
        // A browser's recordings say their length nowhere in their header.
        QTest::newRow("a browser's voice note")
            << "note.webm" << QByteArray() << QStringLiteral("voice_live.webm") << 0
            << "kind 2; audio/webm; [name, audio 3s]; thumb m empty";
        QTest::newRow("a browser's screen recording")
            << "screen.webm" << QByteArray() << QStringLiteral("screen_live.webm") << 0
            << "kind 2; video/webm; [name, video 3s 160x120]; thumb m 160x120";
        // Under the registered type of the file, which names no song: the attribute tells the kind.
        QTest::newRow("sound beside a video not played is a song")
            << "screen.avi" << QByteArray() << QStringLiteral("exotic_cinepak_pcm.avi") << 0
            << "kind 2; video/x-msvideo; [name, audio 1s]; thumb m empty";
        QTest::newRow("Vorbis alone in Ogg video is a song")
            << "song.ogv" << QByteArray() << QStringLiteral("voice_vorbis.ogg") << 0
            << "kind 2; audio/ogg; [name, audio 1s]; thumb m empty";
        QTest::newRow("MXF keeps its registered type")
            << "take.mxf" << QByteArray() << QStringLiteral("video_mpeg2_pcm.mxf") << 0
            << "kind 2; application/mxf; [name, video 1s 256x144]; thumb m 256x144";
        QTest::newRow("a song of no known type")
            << "take" << QByteArray() << QStringLiteral("tone.mp2") << 0
            << "kind 2; application/octet-stream; [name, audio 1s]; thumb m empty";
        // However short, a sound or a clip has a length that plays.
        QTest::newRow("a sound under a second")
            << "beep.aiff" << QByteArray() << QStringLiteral("tone.aiff") << 0
            << "kind 2; audio/x-aiff; [name, audio 1s]; thumb m empty";
        QTest::newRow("a clip under half a second")
            << "blink.mp4" << QByteArray() << QStringLiteral("video_mpeg4_aac.mp4") << 0
            << "kind 2; video/mp4; [name, video 1s 64x48]; thumb m 64x48";
        // Archives, documents and texts go as the files they are, whatever a probe finds inside.
        QTest::newRow("a tar of songs") << "songs.tar" << QByteArray() << QStringLiteral("songs.tar") << 0
                                        << "kind 2; application/x-tar; [name]; thumb m empty";
        QTest::newRow("a tar of a camcorder's clip")
            << "clips.tar" << QByteArray() << QStringLiteral("clips.tar") << 0
            << "kind 2; application/x-tar; [name]; thumb m empty";
        QTest::newRow("a stored zip of songs") << "songs.zip" << QByteArray() << QStringLiteral("songs.zip")
                                               << 0 << "kind 2; application/zip; [name]; thumb m empty";
        QTest::newRow("a word processor's document holding a song")
            << "letter.docx" << QByteArray() << QStringLiteral("song.docx") << 0
            << "kind 2; application/vnd.openxmlformats-officedocument.wordprocessingml.document; [name]; "
               "thumb m empty";
        QTest::newRow("an open document holding a song")
            << "letter.odt" << QByteArray() << QStringLiteral("song.odt") << 0
            << "kind 2; application/vnd.oasis.opendocument.text; [name]; thumb m empty";
        QTest::newRow("a playlist is a text") << "list.m3u" << QByteArray("#EXTM3U\ntone.mp3\n") << QString()
                                              << 0 << "kind 2; audio/x-mpegurl; [name]; thumb m empty";
        QTest::newRow("a page is a text") << "page.html" << QByteArray("<html><body>hi</body></html>\n")
                                          << QString() << 0 << "kind 2; text/html; [name]; thumb m empty";
        // Nothing in this file can be played, neither picture nor sound, so it even loses the
        // video type. The file of the same name further up has a sound track and keeps it.
        QTest::newRow("a silent video not played goes as bytes")
            << "screen.avi" << QByteArray() << QStringLiteral("exotic_cinepak.avi") << 0
            << "kind 2; application/octet-stream; [name]; thumb m empty";
        QTest::newRow("WMV saved as .asf is a video")
            << "clip.asf" << QByteArray() << QStringLiteral("video_wmv_wma.asf") << 0
            << "kind 2; video/x-ms-asf; [name, video 1s 64x48]; thumb m 64x48";
        // The name promises a song, but the probe finds nothing in 64 equal bytes, so the type
        // falls back to plain bytes.
        QTest::newRow("unreadable audio goes as bytes")
            << "noise.mp3" << QByteArray(64, 'x') << QString() << 0
            << "kind 2; application/octet-stream; [name]; thumb m empty";
        // An A4 page is about 595 by 842 points. With the height fitted to 1280 the width is 595 *
        // 1280 / 842, about 904.5, here 905.
        QTest::newRow("pdf gets its first page as thumbnail")
            << "minutes.pdf" << a4Pdf() << QString() << 0
            << "kind 2; application/pdf; [name]; thumb m 905x1280";
        // Scaled exactly, the width would be 1280 / 14400, less than a tenth of a pixel. A side
        // must not shrink to 0, since that would be no picture at all, so it stays at 1. The wide
        // page in the next row tests the same for the height.
        QTest::newRow("a tall crafted pdf page is fitted")
            << "tall.pdf" << pdfOfPage(1, 14400) << QString() << 0
            << "kind 2; application/pdf; [name]; thumb m 1x1280";
        QTest::newRow("a wide crafted pdf page is fitted")
            << "wide.pdf" << pdfOfPage(14400, 2) << QString() << 0
            << "kind 2; application/pdf; [name]; thumb m 1280x1";
        // The header alone is enough for the type; with no page to draw, only the thumbnail is
        // left out.
        QTest::newRow("a broken pdf gives no thumbnail")
            << "broken.pdf" << QByteArray("%PDF-1.4\n%%EOF\n") << QString() << 0
            << "kind 2; application/pdf; [name]; thumb m empty";
        QTest::newRow("plain text file") << "notes.txt" << QByteArray("some notes\n") << QString() << 0
                                         << "kind 2; text/plain; [name]; thumb m empty";
    }

    void preparesEachKindOfFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fixture);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QString path;
        if (fixture == QLatin1String("alpha")) {
            QImage alpha = filled(64, 32, Qt::transparent, QImage::Format_ARGB32);
            // Paints the left half red and leaves the right half transparent. The painter is a
            // temporary that ends with this statement, so the image is complete and free before it
            // is saved.
            QPainter(&alpha).fillRect(0, 0, 32, 32, Qt::red);
            path = m_dir.filePath(name);
            QVERIFY(alpha.save(path, "PNG"));
        } else if (!fixture.isEmpty()) {
            QFile source(mediaFixture(fixture));
            QVERIFY(source.open(QIODevice::ReadOnly));
            path = write(name, source.readAll());
        } else {
            path = write(name, bytes);
        }
        QVERIFY(!path.isEmpty());

        FileReader reader(path);
        QVERIFY(reader.initialize(mode));
        QCOMPARE(describe(reader), expected);
        QCOMPARE(reader.fileName(), name);
        QCOMPARE(qint64(reader.document()->size), QFileInfo(path).size());
        QCOMPARE(qint64(reader.document()->id), reader.localId());
        // Ties the bytes to the description: thumbnail bytes must exist exactly when the row
        // expects a thumbnail with a size.
        QCOMPARE(reader.thumbnailBytes().isEmpty(), expected.endsWith(QLatin1String("thumb m empty")));
        if (reader.kind() == FileReader::Photo) {
            // A photo is uploaded as JPEG whatever the source was, PNG included. The top right
            // pixel tells what became of transparency: it lies in the clear half of the alpha
            // picture and must be nearly white there, while the other photo rows use darker
            // colours.
            const QImage uploaded = QImage::fromData(reader.bytes(), "JPG");
            QCOMPARE(uploaded.size(), reader.preview().size());
            QVERIFY(reader.messageMedia()->asMessageMediaPhoto() != nullptr);
            // Transparent parts become white.
            QCOMPARE(QColor(uploaded.pixel(uploaded.width() - 1, 0)).lightness() > 240,
                     fixture == QLatin1String("alpha"));
        } else {
            QVERIFY(reader.messageMedia()->asMessageMediaDocument() != nullptr);
        }
    }

    // These rows give a length and say whether there is a picture or sound; the file itself holds
    // nothing readable. A length of 0 means unknown and the file goes as bytes, whereas 1 ms
    // already counts as a full second. 9.2e15 ms are 9.2e12 seconds, far above what 32 bits hold,
    // and stop at 2147483647.
    void whatAProbeFindsDecidesTheKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a picture of no known length goes as bytes")
            << "clip.mp4" << true << qint64(0) << true
            << "kind 2; application/octet-stream; [name]; thumb m empty";
        QTest::newRow("a sound of no known length goes as bytes")
            << "song.mp3" << false << qint64(0) << true
            << "kind 2; application/octet-stream; [name]; thumb m empty";
        QTest::newRow("a picture of a millisecond plays a second")
            << "clip.mp4" << true << qint64(1) << false
            << "kind 2; video/mp4; [name, video 1s 32x24]; thumb m 32x24";
        QTest::newRow("a sound of a millisecond plays a second")
            << "song.mp3" << false << qint64(1) << true
            << "kind 2; audio/mpeg; [name, audio 1s]; thumb m empty";
        // A forged header's length is clamped, not wrapped.
        QTest::newRow("a picture of 9.2e12 seconds")
            << "clip.mp4" << true << qint64(9'200'000'000'000'000) << false
            << "kind 2; video/mp4; [name, video 2147483647s 32x24]; thumb m 32x24";
        QTest::newRow("a sound of 9.2e12 seconds")
            << "song.mp3" << false << qint64(9'200'000'000'000'000) << true
            << "kind 2; audio/mpeg; [name, audio 2147483647s]; thumb m empty";
    }

    void whatAProbeFindsDecidesTheKind()
    {
        QFETCH(QString, name);
        QFETCH(bool, picture);
        QFETCH(qint64, durationMs);
        QFETCH(bool, sound);
        QFETCH(QString, expected);
        // Static, so it still holds the row before; without the reset a sound row would inherit
        // the picture of an earlier one.
        s_probed = {};
        if (picture) {
            s_probed.firstFrame = filled(32, 24, Qt::darkRed);
            s_probed.width = 32;
            s_probed.height = 24;
        }
        s_probed.durationMs = durationMs;
        s_probed.hasAudio = sound;
        // Starts from the real probes and replaces one function only. The lambda captures nothing,
        // since what it returns has static storage.
        cvd::base::MediaProbe::Probes probes = cvd::mmedia::playerProbes();
        probes.fileAttributes = [](const QString&) { return s_probed; };
        cvd::base::MediaProbe::setProbes(probes);
        FileReader reader(write(name, QByteArray(64, 'x')));
        // The result is kept and not checked yet. A failing QVERIFY returns from the test at once,
        // and the replaced probe would then stay in place for the tests that follow.
        const bool prepared = reader.initialize(FileReader::Automatic);
        cvd::base::MediaProbe::setProbes(cvd::mmedia::playerProbes());
        QVERIFY(prepared);
        QCOMPARE(describe(reader), expected);
    }

    // Each step of the probe has a deadline of its own in the reader; the preparation has one over
    // them all. A real start and then zeros to 1,000 MB, whose blocks are not on the disk.
    void oneDeadlineCoversThePreparation()
    {
        QFile source(mediaFixture(QStringLiteral("video_h264_aac.flv")));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QFile sparse(m_dir.filePath(QStringLiteral("zeros.flv")));
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // The first 2048 bytes are genuine, so the file is recognised as FLV and the probe starts
        // searching it for a picture.
        QVERIFY(sparse.write(source.read(2048)) == 2048);
        // Only the length grows, to 1,048,576,000 bytes; nothing is written for the zeros. Reading
        // through them would take far longer than the deadline allows.
        QVERIFY(sparse.resize(1000LL * 1024 * 1024));
        sparse.close();

        // Declared before the reader and the future, so it is destroyed after them and the worker
        // never asks a clock that is gone.
        SteppedClock clock;
        FileReader reader(sparse.fileName());
        QFuture<bool> prepared =
            QtConcurrent::run([&reader] { return reader.initialize(FileReader::Automatic); });
        // Each look moves the clock a second on: the deadline passes within a few.
        const bool ended = QTest::qWaitFor(
            [&] {
                // Test time runs ahead of real time: after five looks the clock has gone from
                // 10000 to 15000, however little has really passed. The limit given below is real
                // time and only ends the wait if the deadline does not work.
                clock.now += 1000;
                return prepared.isFinished();
            },
            2 * cvd::mmedia::ProbeDeadline::BudgetMs);
        // Must come before the checks. The worker uses the reader and the clock by reference, and
        // a failing QVERIFY would return and destroy both while it still runs.
        prepared.waitForFinished();
        QVERIFY(ended);
        // Running out of time is not an error: the file is still prepared, with what was found
        // until then.
        QVERIFY(prepared.result());
        // What the header told before the deadline may stay; zeros give no picture.
        QVERIFY2(reader.thumbnailBytes().isEmpty(), qPrintable(describe(reader)));
    }

    void geotaggingOffKeepsTheEmptyPoint()
    {
        cvd::config::appSettings().setGeotagging(false);
        // The file does carry coordinates, so only the setting can keep them out.
        FileReader reader(write("off.jpg", jpegWithExif(filled(40, 30, Qt::blue), gpsTiff(true, "N", "E"))));
        QVERIFY(reader.initialize(FileReader::Automatic));
        // The point object is still there, of the empty class, so code that reads geo() needs no
        // null check here.
        QVERIFY(reader.geo()->asGeoPointEmpty() != nullptr);
    }

    // Two names are markers for the test below: an empty one means a path that was never written,
    // and "." the temporary directory itself. The third row uses mode 1, where a picture that does
    // not decode is refused; in mode 0 the broken PNG above goes as a document.
    void refusesWhatCannotBeSent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("mode");

        QTest::newRow("missing file") << QString() << QByteArray() << 0;
        QTest::newRow("a folder") << "." << QByteArray() << 0;
        QTest::newRow("undecodable picture where a photo is expected")
            << "broken.jpg" << QByteArray("\xFF\xD8\xFF broken", 10) << 1;
    }

    void refusesWhatCannotBeSent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, mode);
        const QString path = name.isEmpty()               ? m_dir.filePath(QStringLiteral("gone.jpg"))
                             : name == QLatin1String(".") ? m_dir.path()
                                                          : write(name, bytes);
        FileReader reader(path);
        QVERIFY(!reader.initialize(mode));
        // A refused file leaves the reader in its unprepared state, with no half-filled kind.
        QCOMPARE(reader.kind(), qint32(FileReader::NotPrepared));
    }

    // Either compression or a caption is enough for a photo (kind 1); only a picture with neither
    // goes as a document (kind 2).
    void captionDecidesPhotoOrDocument_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("compress");
        QTest::addColumn<int>("kind");

        QTest::newRow("compressed") << QString() << true << 1;
        QTest::newRow("captioned") << "beach" << false << 1;
        QTest::newRow("neither") << QString() << false << 2;
    }

    void captionDecidesPhotoOrDocument()
    {
        QFETCH(QString, caption);
        QFETCH(bool, compress);
        QFETCH(int, kind);
        FileReader reader(write("caption.jpg", jpegOf(filled(20, 10, Qt::green))));
        QVERIFY(reader.initialize(FileReader::Automatic));
        // Remembered before the caption is set, to show that switching the kind keeps the photo's
        // id.
        const qint64 id = reader.localId();
        reader.setCaption(caption, compress);
        QCOMPARE(reader.kind(), kind);
        QCOMPARE(reader.photo()->asPhoto()->caption.toQString(), caption);
        QCOMPARE(qint64(reader.photo()->asPhoto()->id), id);

        // Without a prepared photo a caption changes nothing.
        FileReader text(write("caption.txt", "text"));
        QVERIFY(text.initialize(FileReader::Automatic));
        // Compression is asked for, which would make a picture a photo; a text file has to stay a
        // document.
        text.setCaption(caption, true);
        QCOMPARE(text.kind(), qint32(FileReader::Document));
    }

    // These readers get an empty path because their content is handed over in memory.
    void preparesVoiceAndLongTextInMemory()
    {
        QFile voice(mediaFixture(QStringLiteral("voice.ogg")));
        QVERIFY(voice.open(QIODevice::ReadOnly));
        const QByteArray recording = voice.readAll();
        FileReader audio{QString()};
        // An empty recording is refused even with a length. The refusal leaves the reader usable:
        // the next call prepares the same object.
        QVERIFY(!audio.initializeVoice({}, 2000));
        // Whole seconds only, cut and not rounded: 2999 ms give 2.
        QVERIFY(audio.initializeVoice(recording, 2999));
        QCOMPARE(audio.kind(), qint32(FileReader::Audio));
        QCOMPARE(audio.mimeType(), QStringLiteral("audio/ogg; codecs=opus"));
        QCOMPARE(qint32(audio.audio()->duration), 2);
        QCOMPARE(qint32(audio.audio()->dcId), 2);
        QCOMPARE(audio.size(), qint64(recording.size()));
        QVERIFY(audio.messageMedia()->asMessageMediaAudio() != nullptr);

        // 2 + 496 + 2 = 500 characters. The preview has 198, which is what remains of the first
        // 200 without their two leading spaces. The short text further down keeps its blanks and
        // shows all 7 characters.
        const QString long500 = QStringLiteral("  ") + QString(496, QLatin1Char('w')) + QStringLiteral("  ");
        FileReader text{QString()};
        QVERIFY(!text.initializeLongText({}));
        QVERIFY(text.initializeLongText(long500));
        QCOMPARE(describe(text), QStringLiteral("kind 4; text/plain; [preview 198]; thumb full empty"));
        // Only the preview is shortened; the content keeps all 500 characters, blanks included.
        QCOMPARE(text.bytes(), long500.toUtf8());
        QVERIFY(text.fileName().isEmpty());

        FileReader shortText{QString()};
        QVERIFY(shortText.initializeLongText(QStringLiteral(" short ")));
        QCOMPARE(describe(shortText), QStringLiteral("kind 4; text/plain; [preview 7]; thumb full empty"));
    }

    void documentTypeAndSizeFollowTheFile()
    {
        const QString path = write("report.txt", "first");
        FileReader reader(path);
        // The argument is the document type, here the one that becomes a meeting report; it can be
        // changed after preparation, as below.
        QVERIFY(reader.initializeDocument(2));
        QVERIFY(reader.document()->doctype->asDocumentTypeMeetingReport() != nullptr);
        // Replaces the content under the same path after the reader was prepared. size() must then
        // give 14, the length of the new text, and not the 5 bytes it had before.
        QVERIFY(write("report.txt", "first and more") == path);
        QCOMPARE(reader.size(), qint64(14));
        reader.setDocumentType(FileReader::PlainFileType);
        QVERIFY(reader.documentTypeObject()->asDocumentTypeFile() != nullptr);
        QVERIFY(reader.thumbnailId() != reader.localId());
    }

    // Each row has its own message, so a module that is absent and one that is there but does not
    // load can be told apart in the log.
    void pdfPreviewsWithoutTheirModule_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("told");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("PDF module not found beside ");
        QTest::newRow("no library") << QByteArray("not a library")
                                    << QStringLiteral("PDF module does not load");
    }

    // Without a module that loads, a PDF has no preview, said once in the log, and nothing fails.
    void pdfPreviewsWithoutTheirModule()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, told);
        QTemporaryDir program;
        QVERIFY(program.isValid());
        // An empty row writes nothing, so the directory stays without a module. Otherwise the file
        // closes at the end of this block, and its bytes are on disk before the module is looked
        // for.
        if (!file.isEmpty()) {
            QFile junk(program.filePath(QStringLiteral("libcvdpdf.so")));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write(file);
        }
        const QString pdf = write("away.pdf", a4Pdf());
        cvd::net::PdfModule module(program.path());
        // Has to exist before the first call, which is the one that logs.
        LogCapture log;
        QVERIFY(module.firstPage(pdf, 1280).isNull());
        // The second call on the same module finds nothing either, but must not add a second line.
        QVERIFY(module.firstPage(pdf, 1280).isNull());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().contains(told), qPrintable(log.lines().first()));
        QVERIFY(log.lines().first().contains(QLatin1String("PDF documents are sent without a preview")));
        // The same file through the program's own module gives a picture, so the null results
        // above come from the module and not from the PDF.
        QVERIFY(!cvd::net::PdfModule::instance().firstPage(pdf, 1280).isNull());
    }
};

// Needs a GUI application, unlike the EXIF tests: writing text into a PDF uses fonts.
QTEST_MAIN(TestFileReader)
#include "tst_filereader.moc"

/*
 * Writes small picture files into a temporary directory, passes their paths to preparePhoto() and
 * checks what comes back. For accepted pictures the returned FileReader is followed through its
 * layers: the JPEG bytes to upload, the preview, and the schema photo with a thumbnail and a full
 * size that the message media refers to. The other tests feed input for which a null pointer is
 * expected. The directory belongs to the test object, so files of one case stay there for the
 * following ones.
 */
#include "base/files/filereader.h"
#include "base/files/photopreparation.h"
#include "tl/generated/tl.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using cvd::net::FileReader;
using cvd::net::preparePhoto;

namespace {

QImage image(int width, int height, QImage::Format format, QColor fill)
{
    QImage picture(width, height, format);
    // QImage leaves the pixels of a new picture uninitialized, so this fill is what makes the
    // later corner colour check meaningful.
    picture.fill(fill);
    return picture;
}

// A size of another kind than the cached one gives an invalid QSize, so the comparison with the
// expected size fails instead of reading through null.
QSize sizeOf(const tl::Ptr<tl::TLPhotoSize>& size)
{
    const auto* cached = size->asPhotoSizeCached();
    return cached != nullptr ? QSize(cached->width, cached->height) : QSize();
}

// The bytes of a literal that may hold NULs, without its terminating one.
template <qsizetype N> QByteArray literalBytes(const char (&text)[N])
{
    // N counts the terminating NUL, hence N - 1. The length must be passed: a constructor that
    // looks for the end itself would cut the GIF bytes below after 7 bytes, at their first NUL.
    return QByteArray(text, N - 1);
}

} // namespace

class TestPhotoPreparation : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Gives an empty path when saving fails, which the callers check before they go on.
    QString write(const QString& name, const QImage& picture, const char* format)
    {
        const QString path = m_dir.filePath(name);
        return picture.save(path, format) ? path : QString();
    }

    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // The condition covers both the opening and the full write, so a partly written file also
        // gives an empty path. The QFile closes as the function returns, so the bytes are flushed
        // before the caller uses the path.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void preparesAPictureAsAPhoto_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("full");
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<QColor>("corner");
        // The longer side is brought down to 1280 and 320: 4000 x 3000 becomes 1280 x 960 and 320
        // x 240.
        QTest::newRow("large jpeg") << "large.jpg" << image(4000, 3000, QImage::Format_RGB32, Qt::blue)
                                    << QByteArray("JPG") << QSize(1280, 960) << QSize(320, 240)
                                    << QColor(Qt::blue);
        // Here the height is the longer side, and the suffix is in upper case. The thumbnail width
        // is 300 * 320 / 2560 = 37.5, expected as 37.
        QTest::newRow("tall png") << "tall.PNG" << image(300, 2560, QImage::Format_RGB32, Qt::green)
                                  << QByteArray("PNG") << QSize(150, 1280) << QSize(37, 320)
                                  << QColor(Qt::green);
        // JPEG has no alpha channel, so transparent pixels must end up on white. At 40 x 30 the
        // picture is within both limits and must not be enlarged.
        QTest::newRow("transparent png is white")
            << "clear.png" << image(40, 30, QImage::Format_ARGB32, Qt::transparent) << QByteArray("PNG")
            << QSize(40, 30) << QSize(40, 30) << QColor(Qt::white);
        QTest::newRow("small bmp") << "small.bmp" << image(8, 6, QImage::Format_RGB32, Qt::red)
                                   << QByteArray("BMP") << QSize(8, 6) << QSize(8, 6) << QColor(Qt::red);
    }

    void preparesAPictureAsAPhoto()
    {
        QFETCH(QString, name);
        QFETCH(QImage, picture);
        QFETCH(QByteArray, format);
        QFETCH(QSize, full);
        QFETCH(QSize, thumbnail);
        QFETCH(QColor, corner);
        const QString path = write(name, picture, format.constData());
        QVERIFY(!path.isEmpty());

        const QSharedPointer<FileReader> file = preparePhoto(path, true);
        QVERIFY(file);
        QCOMPARE(file->kind(), qint32(FileReader::Photo));
        QCOMPARE(file->path(), path);
        // The upload is the JPEG of the fitted picture.
        const QImage uploaded = QImage::fromData(file->bytes(), "JPG");
        QCOMPARE(uploaded.size(), full);
        QCOMPARE(file->size(), qint64(file->bytes().size()));
        const QColor seen = uploaded.pixelColor(0, 0);
        // JPEG is lossy, so each channel may be off by up to 7.
        QVERIFY2(qAbs(seen.red() - corner.red()) < 8 && qAbs(seen.green() - corner.green()) < 8 &&
                     qAbs(seen.blue() - corner.blue()) < 8,
                 qPrintable(seen.name()));
        QCOMPARE(file->preview().size(), full);

        const auto* photo = file->photo()->asPhoto();
        QVERIFY(photo != nullptr);
        QCOMPARE(qint64(photo->id), file->localId());
        QVERIFY(photo->geo->asGeoPointEmpty() != nullptr);
        QCOMPARE(photo->sizes.size(), 2);
        QCOMPARE(photo->sizes[0]->asPhotoSizeCached()->type.toQString(), QStringLiteral("m"));
        QCOMPARE(sizeOf(photo->sizes[0]), thumbnail);
        QCOMPARE(photo->sizes[1]->asPhotoSizeCached()->type.toQString(), QStringLiteral("full"));
        QCOMPARE(sizeOf(photo->sizes[1]), full);
        const auto* media = file->messageMedia()->asMessageMediaPhoto();
        QVERIFY(media != nullptr);
        QCOMPARE(media->photo, file->photo());
    }

    void givesNoPhotoForWhatIsNoPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("gif") << "moving.gif" << literalBytes("GIF89a\x01\x00\x01\x00\x00\x00\x00;");
        QTest::newRow("broken jpeg") << "broken.jpg" << literalBytes("\xff\xd8\xff\xe0 not a picture");
        QTest::newRow("text") << "notes.txt" << QByteArray("plain words");
        // The empty name is a marker: the test then uses a path in the directory that no case
        // writes.
        QTest::newRow("missing") << "" << QByteArray();
    }

    void givesNoPhotoForWhatIsNoPicture()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = name.isEmpty() ? m_dir.filePath("absent.jpg") : writeBytes(name, bytes);
        QVERIFY(!path.isEmpty());
        QVERIFY(!preparePhoto(path, false));
        QVERIFY(!preparePhoto(path, true));
    }

    void onlyItsFourSuffixesArePhotos()
    {
        // A picture Qt decodes, but not one of the photo kinds.
        const QString path = write("still.webp", image(8, 8, QImage::Format_RGB32, Qt::red), "WEBP");
        QVERIFY(!path.isEmpty());
        QVERIFY(!preparePhoto(path, true));
    }

    void aFolderIsNoPhoto()
    {
        // The folder carries a photo suffix, so the name alone must not be enough.
        QVERIFY(QDir(m_dir.path()).mkpath("album.jpg"));
        QVERIFY(!preparePhoto(m_dir.filePath("album.jpg"), true));
    }
};

// QImage works without a QGuiApplication, so the core application made by this macro is enough.
QTEST_GUILESS_MAIN(TestPhotoPreparation)
#include "tst_photopreparation.moc"

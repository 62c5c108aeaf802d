/*
 * Checks the picture helpers pixel by pixel: the blur, the cuts to a circle and to rounded
 * corners, and the QR codes, along with the visit id read from an anonymous chat. The blur is held
 * against a slow, plainly written copy of the same arithmetic, fed with repeatable random pixels.
 * A QR code is proved by letting the zbarimg program read it back from a saved PNG. The style is
 * loaded before the first test, because the corner test reads its masks from guiStyle().
 */
#include "base/objects/cvanonymouschat.h"
#include "core/globalconfig.h"
#include "gui/qr/qrmodule.h"
#include "gui/style/guistyle.h"
#include "gui/style/imagehelpers.h"
#include "gui/style/themeresources.h"
#include "tests/support/logcapture.h"
#include "widgetfixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace cvd;
using namespace cvd::gui;

namespace {

// The kernel written out, one pass per direction with the end pixels repeated.
QImage referenceBlur(const QImage& source)
{
    const int w = source.width();
    const int h = source.height();
    // The weights add up to 16, the divisor of both passes, so a flat colour comes through
    // unchanged. A channel sum is at most 255 x 16 = 4080, which divides back to 255 and cannot
    // spill into the neighbouring channel.
    static const int weights[7] = {1, 2, 3, 4, 3, 2, 1};
    // Holds the horizontal pass already rounded down to 8 bits per channel. Keeping the full sums
    // and dividing once by 256 would give other values, so both divisions belong to the expected
    // result.
    std::vector<quint32> mid(size_t(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            quint32 out = 0;
            // Four channels, not three: the top byte, which RGB32 does not use for colour, is
            // blurred as well. The test compares whole rows of bytes, so it counts.
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int k = -3; k <= 3; ++k) {
                    // The clamp repeats the end pixel. At x = 0 the offsets -3 to 0 all read
                    // column 0, which then carries 1 + 2 + 3 + 4 = 10 of the 16 parts.
                    const quint32 p = reinterpret_cast<const quint32*>(
                        source.constScanLine(y))[std::clamp(x + k, 0, w - 1)];
                    sum += weights[k + 3] * int((p >> (8 * c)) & 0xff);
                }
                out |= quint32(sum / 16) << (8 * c);
            }
            mid[size_t(y * w + x)] = out;
        }
    }
    QImage result(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            quint32 out = 0;
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int k = -3; k <= 3; ++k) {
                    sum += weights[k + 3] *
                           int((mid[size_t(std::clamp(y + k, 0, h - 1) * w + x)] >> (8 * c)) & 0xff);
                }
                out |= quint32(sum / 16) << (8 * c);
            }
            reinterpret_cast<quint32*>(result.scanLine(y))[x] = out;
        }
    }
    return result;
}

QImage randomImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on every run, so a failing comparison can be repeated.
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // generate() fills all 32 bits, so the top byte is random too instead of the usual
            // 0xff.
            reinterpret_cast<quint32*>(image.scanLine(y))[x] = random.generate();
        }
    }
    return image;
}

} // namespace

class TestImageHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    void blurMatchesTheKernel_data()
    {
        QTest::addColumn<QSize>("size");
        // Eight pixels is the smallest width tried here that is blurred; blurEdgeCases expects a
        // width of 7 to come back as it was.
        QTest::newRow("8 x 8") << QSize(8, 8);
        QTest::newRow("wide") << QSize(61, 9);
        QTest::newRow("tall") << QSize(10, 47);
    }

    void blurMatchesTheKernel()
    {
        QFETCH(QSize, size);
        const QImage image = randomImage(size.width(), size.height());
        const QImage blurred = blurImage(image);
        QCOMPARE(blurred.format(), QImage::Format_RGB32);
        const QImage expected = referenceBlur(image);
        for (int y = 0; y < size.height(); ++y) {
            // Comparing the raw bytes of a row covers the top byte as well, which the == of QImage
            // leaves out for RGB32.
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(blurred.constScanLine(y)), 4 * size.width()),
                     QByteArray(reinterpret_cast<const char*>(expected.constScanLine(y)), 4 * size.width()));
        }
    }

    void blurEdgeCases()
    {
        QImage uniform(20, 12, QImage::Format_RGB32);
        uniform.fill(qRgb(10, 200, 99));
        QCOMPARE(blurImage(uniform), uniform);

        QImage dot(9, 9, QImage::Format_RGB32);
        dot.fill(qRgb(0, 0, 0));
        dot.setPixel(4, 4, qRgb(255, 255, 255));
        const QImage blurred = blurImage(dot);
        QCOMPARE(qRed(blurred.pixel(4, 4)), 15); // 255 x 4 / 16 = 63, then 63 x 4 / 16 = 15
        QCOMPARE(qRed(blurred.pixel(5, 4)), 11); // 255 x 3 / 16 = 47, then 47 x 4 / 16 = 11
        // Column 0 lies four pixels from the dot and the kernel reaches three, so nothing of the
        // white arrives.
        QCOMPARE(qRed(blurred.pixel(0, 4)), 0);

        // Seven pixels across is too narrow to blur, however tall the image is. The result still
        // has to be RGB32, as the ARGB32 image below shows.
        const QImage narrow = randomImage(7, 100);
        QCOMPARE(blurImage(narrow), narrow);
        QImage argb(7, 100, QImage::Format_ARGB32);
        argb.fill(Qt::red);
        QCOMPARE(blurImage(argb).format(), QImage::Format_RGB32);
    }

    void circleCut()
    {
        QImage image(100, 50, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The image is changed in place, its format included. The shape is an ellipse filling the
        // whole 100 x 50 area: (1, 25) and (50, 1) both stay opaque, while a centred circle 50
        // across would begin only at x = 25 and clear the first of them.
        cutImageToCircle(image);
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(qAlpha(image.pixel(50, 25)), 255);
        QCOMPARE(qAlpha(image.pixel(1, 25)), 255);
        QCOMPARE(qAlpha(image.pixel(50, 1)), 255);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(99, 49)), 0);
        QCOMPARE(qAlpha(image.pixel(10, 5)), 0);
        QCOMPARE(image.pixel(50, 25), qRgb(255, 0, 0));
    }

    void roundedCorners()
    {
        QImage small(10, 40, QImage::Format_RGB32);
        small.fill(Qt::blue);
        // The expected image is converted first because the call changes the format even when the
        // image is too small to have its corners cut, and images of different formats never
        // compare equal.
        const QImage before = small.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        roundImageCorners(small, 0);
        QCOMPARE(small, before);

        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(qRgb(200, 100, 50));
        roundImageCorners(image, 0);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(39, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(0, 29)), 0);
        QCOMPARE(qAlpha(image.pixel(39, 29)), 0);
        QCOMPARE(image.pixel(20, 15), qRgb(200, 100, 50));
        QCOMPARE(image.pixel(8, 8), qRgb(200, 100, 50));
        // Partly covered pixels are scaled by (alpha + 1) / 256.
        const QImage& mask = guiStyle().cornerImages(6).images[0];
        // The pixel must be partly covered for the check to tell anything. With a mask alpha of
        // 127, for example, red becomes 200 x 128 / 256 = 100; pixel() returns this stored,
        // premultiplied value.
        const int a = qAlpha(mask.pixel(2, 2));
        QVERIFY(a > 0 && a < 255);
        QCOMPARE(qRed(image.pixel(2, 2)), 200 * (a + 1) / 256);

        QImage smallMask(40, 30, QImage::Format_RGB32);
        smallMask.fill(Qt::white);
        roundImageCorners(smallMask, 1);
        QCOMPARE(qAlpha(smallMask.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(smallMask.pixel(4, 4)), 255);
    }

    void qrDecodesToItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("link") << QStringLiteral("https://www.example.org/approve-auth?authKeyId=12&code=xyz");
        QTest::newRow("unicode") << QStringLiteral("Grüße, 世界");
    }

    void qrDecodesToItsText()
    {
        QFETCH(QString, text);
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbarimg.isEmpty()) {
            // QSKIP leaves the function, so nothing below runs without the decoder.
            QSKIP("zbarimg (zbar-tools) is not installed");
        }
        const QPixmap pixmap = makeQrPixmap(text, 300);
        QCOMPARE(pixmap.size(), QSize(300, 300));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("code.png"));
        QVERIFY(pixmap.save(path));
        QProcess process;
        // With --raw the output is the text alone, without the name of the code type before it,
        // and binary mode keeps the UTF-8 bytes unconverted. A line end after the text is trimmed
        // before comparing.
        process.start(zbarimg,
                      {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), text);
    }

    void qrOfNothingAndOfTooMuch()
    {
        // Empty text still gives a code. At 100 px each of the 25 parts is 4 px wide, so (2, 2)
        // lies in the border and (10, 10) in part 2, the first one past it.
        const QImage empty = makeQrPixmap(QString(), 100).toImage();
        // A version-1 code: 21 modules and a border of two on each side, so 4 of 25 parts are white.
        QCOMPARE(empty.pixel(2, 2), qRgb(255, 255, 255));
        QCOMPARE(empty.pixel(10, 10), qRgb(0, 0, 0)); // inside the top-left finder
        // 3000 lower-case letters exceed what the largest QR code can hold, so the picture stays
        // white at the sampled points.
        const QImage tooLong = makeQrPixmap(QString(3000, QLatin1Char('x')), 50).toImage();
        for (const QPoint p : {QPoint(0, 0), QPoint(25, 25), QPoint(10, 10)}) {
            QCOMPARE(tooLong.pixel(p), qRgb(255, 255, 255));
        }
    }

    void qrWithoutItsModule_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("told");
        // An empty byte array means that no file is written, so the folder stays empty.
        QTest::newRow("missing") << QByteArray() << QStringLiteral("QR module not found beside ");
        QTest::newRow("no library") << QByteArray("not a library")
                                    << QStringLiteral("QR module does not load");
    }

    // Without a module that loads no code is made, said once in the log; the program's own module
    // encodes.
    void qrWithoutItsModule()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, told);
        QTemporaryDir program;
        QVERIFY(program.isValid());
        if (!file.isEmpty()) {
            // The block ends before the module is asked for a code, which closes the file and
            // writes out its buffered bytes.
            QFile junk(program.filePath(QStringLiteral("libcvdqr.so")));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write(file);
        }
        QrModule module(program.path());
        LogCapture log;
        QByteArray svg;
        QCOMPARE(module.toSvg(QStringLiteral("code"), 2, &svg), QrModule::Result::NoModule);
        // The second call fails like the first but must add no line to the log, hence the single
        // line expected below.
        QCOMPARE(module.toSvg(QStringLiteral("code"), 2, &svg), QrModule::Result::NoModule);
        QVERIFY(svg.isEmpty());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().contains(told), qPrintable(log.lines().first()));
        QCOMPARE(QrModule::instance().toSvg(QStringLiteral("code"), 2, &svg), QrModule::Result::Encoded);
        QVERIFY(svg.contains("<svg"));
    }

    void visitIdOfAnonymousChats()
    {
        // A null chat and a chat without metadata both give an empty id; once metadata is set, the
        // value under visitId is returned and other keys are ignored.
        QCOMPARE(anonymousChatVisitId(nullptr), QString());
        base::anonymous::CVAnonymousChat chat(nullptr, base::PeerId(base::PeerId::AnonymousChat, 7));
        QCOMPARE(anonymousChatVisitId(&chat), QString());
        chat.setMetadata({{QStringLiteral("visitId"), QStringLiteral("v-42")},
                          {QStringLiteral("x"), QStringLiteral("y")}});
        QCOMPARE(anonymousChatVisitId(&chat), QStringLiteral("v-42"));
    }
};

QTEST_MAIN(TestImageHelpers)
#include "tst_imagehelpers.moc"

// Texts painted offscreen with the program's own fonts, compared with the reference images in
// golden/. Fontconfig is given a configuration without font folders, so only the Open Sans faces
// from the resources are there and no system font can stand in for them.
//
// After an intended change of the painting, write the references again with
//     CVD_WRITE_GOLDEN=1 ctest --preset ci -R tst_textgolden
// and look at the new images before committing them. A failing comparison leaves the painted
// image as <name>.actual.png in the working folder.
#include "goldenimage.h"
#include "textfixture.h"

#include "gui/text/textrange.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace cvd::gui;
using namespace cvd::gui::testing;
using goldenimage::ChannelTolerance;
using goldenimage::differingPixels;

namespace {

constexpr RichTextOptions Options{RichTextOptions::Multiline | RichTextOptions::InlineCommands, 0, 0, 2};
constexpr int Margin = 4;

} // namespace

class TestTextGolden : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadTextStyle();
        // The theme's faces come with the process's first font.
        QVERIFY(!textFont().isNull());
        const QStringList families = QFontDatabase::families();
        QVERIFY(!families.isEmpty());
        // Generic names such as "Sans Serif" are there too, resolved to the bundled faces.
        for (const QString& family : families) {
            const QString face = QFontInfo(QFont(family)).family();
            QVERIFY2(face.startsWith(QLatin1String("Open Sans")), qPrintable(family + " -> " + face));
        }
    }

    void comparesWithinTolerance()
    {
        QImage base(20, 10, QImage::Format_RGB32);
        base.fill(Qt::white);
        QImage faint = base;
        faint.setPixel(3, 3, qRgb(255 - ChannelTolerance, 255, 255));
        QCOMPARE(differingPixels(faint, base), 0);
        QImage strong = base;
        strong.setPixel(3, 3, qRgb(255 - ChannelTolerance - 1, 255, 255));
        strong.setPixel(4, 3, qRgb(0, 0, 0));
        QCOMPARE(differingPixels(strong, base), 2);
        QCOMPARE(differingPixels(base.copy(0, 0, 20, 9), base), -1);
    }

    void matchesReference_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("selectionFrom");
        QTest::addColumn<int>("selectionTo");
        // The parser drops the embedding and override marks with PDF: the override turns nothing.
        const QChar rlo(0x202E);
        const QChar rlm(0x200F);
        QTest::newRow("paragraph")
            << QStringLiteral("The quick brown fox jumps over the lazy dog, then rests under an old tree.")
            << false << 200 << 0 << 0 << 0;
        QTest::newRow("bidi") << (QStringLiteral("ltr then ") + rlo + QStringLiteral("reversed (1)\n") + rlm +
                                  QStringLiteral("right to left, 12 words."))
                              << false << 260 << 0 << 0 << 0;
        QTest::newRow("elided") << QStringLiteral("one two three four five six seven eight nine ten eleven")
                                << false << 120 << 1 << 0 << 0;
        QTest::newRow("selection") << QStringLiteral("select me please") << false << 200 << 0 << 7 << 9;
        QTest::newRow("link") << QStringLiteral("plain <a href=\"http://a.org\">link</a> end") << true << 200
                              << 0 << 0 << 0;
    }

    void matchesReference()
    {
        QFETCH(QString, source);
        QFETCH(bool, marked);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(int, selectionFrom);
        QFETCH(int, selectionTo);
        RichText text;
        if (marked) {
            text.setMarkedText(textFont(), source, Options);
        } else {
            text.setText(textFont(), source, Options);
        }
        const int height = lines > 0 ? lines * textFont()->height : text.heightForWidth(width);
        QImage image(width + 2 * Margin, height + 2 * Margin, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setPen(Qt::black);
            if (lines > 0) {
                text.paintElided(painter, Margin, Margin, width, lines);
            } else {
                text.paint(painter, Margin, Margin, width, Qt::AlignLeft, 0, -1,
                           TextRange{quint16(selectionFrom), quint16(selectionTo)});
            }
        }
        const QString failure = goldenimage::compare(QStringLiteral(CVD_GOLDEN_DIR),
                                                     QString::fromLatin1(QTest::currentDataTag()), image);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FONTCONFIG_FILE", CVD_GOLDEN_DIR "/fonts.conf");
    QApplication app(argc, argv);
    TestTextGolden test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_textgolden.moc"

#include "textfixture.h"

#include "gui/text/textblock.h"
#include "gui/text/textstyle.h"

#include <QTextLayout>
#include <QtTest>

#include <memory>

using namespace cvd::gui;
using namespace cvd::gui::testing;

namespace {

qint32 advance(const QString& text, const StyleFont& font = textFont())
{
    QTextLayout layout(text, font->font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return qint32(std::lround(line.naturalTextWidth() * 64));
}

std::unique_ptr<TextBlock> block(const QString& text, qint32 minLayoutWidth = 1 << 20, quint16 link = 0,
                                 quint8 style = 0)
{
    return std::make_unique<TextBlock>(textFont(), text, minLayoutWidth, 0, quint16(text.size()), style,
                                       link);
}

QStringList wordTexts(const TextBlock& b, const QString& text)
{
    QStringList result;
    const QList<TextBlockWord>& words = b.words();
    for (qsizetype i = 0; i < words.size(); ++i) {
        const int end = i + 1 < words.size() ? words[i + 1].from : int(text.size());
        result.append(text.mid(words[i].from, end - words[i].from).trimmed() +
                      (words[i].width < 0 ? QStringLiteral("-") : QString()));
    }
    return result;
}

} // namespace

class TestTextBlock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadTextStyle(); }

    void emptyBlockIsNotMeasured()
    {
        const TextBlock b(textFont(), QStringLiteral("abc"), 0, 1, 0, 0, 0);
        QCOMPARE(b.width(), 0);
        QVERIFY(b.words().isEmpty());
        QCOMPARE(b.leadingSpace(), 0);
        QCOMPARE(b.trailingSpace(), 0);
    }

    void spacesAroundWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("leading");
        QTest::addColumn<bool>("trailing");
        QTest::newRow("two words") << QStringLiteral("ab cd") << QStringList{"ab", "cd"} << false << false;
        QTest::newRow("trailing space") << QStringLiteral("ab ") << QStringList{"ab"} << false << true;
        QTest::newRow("leading space") << QStringLiteral(" ab") << QStringList{"ab"} << true << false;
        QTest::newRow("spaces only") << QStringLiteral("   ") << QStringList{} << true << false;
    }

    void spacesAroundWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QFETCH(bool, leading);
        QFETCH(bool, trailing);
        const auto b = block(text);
        QCOMPARE(wordTexts(*b, text), words);
        const qint32 space = advance(QStringLiteral(" "));
        const QString trimmed = text.trimmed();
        QCOMPARE(b->leadingSpace(), leading ? advance(text.left(text.size() - trimmed.size())) : 0);
        QCOMPARE(b->trailingSpace(), trailing ? space : 0);
        qint32 sum = 0;
        for (qsizetype i = 0; i < b->words().size(); ++i) {
            sum +=
                std::abs(b->words()[i].width) + (i + 1 < b->words().size() ? b->words()[i].trailingSpace : 0);
        }
        QCOMPARE(b->width(), sum);
        if (!trimmed.isEmpty()) {
            QCOMPARE(b->width(), advance(trimmed));
        } else {
            QCOMPARE(b->width(), 0);
        }
    }

    void longWordsAreCut()
    {
        const QString text = QStringLiteral("abc");
        const auto b = block(text, 0);
        QCOMPARE(wordTexts(*b, text), (QStringList{"a-", "b-", "c"}));
        QCOMPARE(b->words()[0].from, 0);
        QCOMPARE(b->words()[1].from, 1);
        QCOMPARE(b->words()[2].from, 2);
        QCOMPARE(b->width(), advance(text));
    }

    void longWordKeepsWhatFits()
    {
        // Above the minimum width the word's first part reaches to the last boundary that fitted.
        const QString text = QStringLiteral("abcdefgh");
        const auto b = block(text, advance(QStringLiteral("abc")) + 1);
        QCOMPARE(wordTexts(*b, text), (QStringList{"abc-", "d-", "e-", "f-", "g-", "h"}));
    }

    void breaksAfterSolidus_data()
    {
        QTest::addColumn<quint16>("link");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("in a link") << quint16(1) << QStringList{"example/path"};
        QTest::newRow("plain text") << quint16(0) << QStringList{"example/", "path"};
    }

    void breaksAfterSolidus()
    {
        QFETCH(quint16, link);
        QFETCH(QStringList, words);
        const QString text = QStringLiteral("example/path");
        const auto b = block(text, 1 << 20, link);
        QCOMPARE(wordTexts(*b, text), words);
    }

    void breakWithoutSpace()
    {
        const QString text = QStringLiteral("well-known");
        const auto b = block(text);
        QCOMPARE(wordTexts(*b, text), (QStringList{"well-", "known"}));
        QCOMPARE(b->words()[0].trailingSpace, 0);
    }

    void rightBearings()
    {
        for (const QString& text : {QStringLiteral("f"), QStringLiteral("ab"), QStringLiteral("Wy")}) {
            const auto b = block(text);
            QVERIFY(b->words().constLast().rightBearing <= 0);
        }
        const StyleFont italic = textFont()->italic(true);
        const TextBlock slanted(italic, QStringLiteral("f"), 1 << 20, 0, 1, 0, 0);
        QVERIFY(slanted.words().constLast().rightBearing <= 0);
    }

    void blockFonts_data()
    {
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<int>("expected");
        // 0 base, 1 bold, 2 semibold family, 3 monospace family, 4 semibold font, 5 italic
        QTest::newRow("none") << 0u << 0;
        QTest::newRow("bold over semibold") << quint32(Bold | Semibold) << 1;
        QTest::newRow("semibold") << quint32(Semibold) << 2;
        QTest::newRow("code with bold") << quint32(Code | Bold) << 3;
        QTest::newRow("pre") << quint32(Pre) << 3;
        QTest::newRow("tilde over italic") << quint32(TildeGlyph | Italic) << 4;
        QTest::newRow("italic") << quint32(Italic) << 5;
    }

    void blockFonts()
    {
        QFETCH(quint32, flags);
        QFETCH(int, expected);
        const StyleFont base(15, 0, 0);
        const StyleFont candidates[] = {base,
                                        base->bold(true),
                                        StyleFont(15, 0, semiboldFont()->family),
                                        StyleFont(15, 0, monospaceFont()->family),
                                        semiboldFont(),
                                        base->italic(true)};
        QCOMPARE(blockStyleFont(base, flags).data(), candidates[expected].data());
    }

    void cloneSharesWords()
    {
        auto source = block(QStringLiteral("one two three"));
        std::unique_ptr<ITextBlock> copy(source->clone());
        const QList<TextBlockWord> words = source->words();
        source.reset();
        const auto* cloned = static_cast<const TextBlock*>(copy.get());
        QCOMPARE(cloned->words().size(), 3);
        QCOMPARE(cloned->words().constLast().from, words.constLast().from);
    }
};

QTEST_MAIN(TestTextBlock)
#include "tst_textblock.moc"

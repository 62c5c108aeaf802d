#include "textfixture.h"

#include "gui/text/markupcommand.h"
#include "gui/text/textlink.h"

#include <QtTest>

using namespace cvd::gui;
using namespace cvd::gui::testing;

Q_DECLARE_METATYPE(cvd::gui::TextRange)

namespace {

constexpr RichTextOptions PlainOptions{RichTextOptions::Multiline | RichTextOptions::InlineCommands, 0, 0, 2};

RichText parsed(const QString& source, int minLayoutWidth = 0)
{
    return RichText(textFont(), source, PlainOptions, minLayoutWidth);
}

int lineHeight()
{
    return textFont()->height;
}

QString emoji(int count)
{
    return QString::fromUtf8("\xF0\x9F\x98\x80").repeated(count);
}

} // namespace

class TestRichTextLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadTextStyle(); }

    void emptyText()
    {
        RichText text(textFont(), QStringLiteral("x"), PlainOptions);
        text.setText(textFont(), QString(), PlainOptions);
        QVERIFY(text.isEmpty());
        QVERIFY(text.text().isEmpty());
        QCOMPARE(text.naturalWidth(), 0);
        QCOMPARE(text.naturalHeight(), 0);
        QCOMPARE(text.direction(), 2u);
        QCOMPARE(text.heightForWidth(100), 0);
    }

    void naturalLines_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << QStringLiteral("hello world") << 1;
        QTest::newRow("three paragraphs") << QStringLiteral("a\nb\nc") << 3;
        QTest::newRow("empty line between") << QStringLiteral("a\n\nb") << 3;
        QTest::newRow("ends in a line feed") << (QStringLiteral("a\n") + linkIndexCommand(0)) << 1;
        QTest::newRow("starts with a line feed") << (linkIndexCommand(0) + QStringLiteral("\na")) << 2;
    }

    void naturalLines()
    {
        QFETCH(QString, source);
        QFETCH(int, lines);
        const RichText text = parsed(source);
        QCOMPARE(text.naturalHeight(), lines * lineHeight());
        for (int width : {1, 5, 40, 400}) {
            QCOMPARE(text.heightForWidth(width),
                     std::max(lines, text.heightForWidth(width) / lineHeight()) * lineHeight());
        }
        QCOMPARE(text.heightForWidth(4000), text.naturalHeight());
    }

    void wrapping_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("fits");
        QTest::addColumn<int>("lines");
        QTest::newRow("two words a line")
            << QStringLiteral("aaa aaa aaa aaa") << QStringLiteral("aaa aaa") << 2;
        QTest::newRow("a word a line") << QStringLiteral("aaa aaa aaa aaa") << QStringLiteral("aaa") << 4;
        QTest::newRow("cut word begins its line")
            << QStringLiteral("aaaaaaaaaa") << QStringLiteral("aaaaa") << 2;
        QTest::newRow("cut word moves first")
            << QStringLiteral("a aaaaaaaaaa") << QStringLiteral("a aaaaa") << 3;
        QTest::newRow("cut word between words") << QStringLiteral("a wwwwww b") << QStringLiteral("ww") << 5;
    }

    void wrapping()
    {
        QFETCH(QString, source);
        QFETCH(QString, fits);
        QFETCH(int, lines);
        const RichText text = parsed(source);
        const int width = (QFontMetrics(textFont()->font).horizontalAdvance(fits)) + 1;
        QCOMPARE(text.heightForWidth(width), lines * lineHeight());
    }

    void widthsAtTheEdges()
    {
        const RichText text = parsed(QStringLiteral("aaa bbb ccc ddd"));
        const int natural = (text.naturalWidth() + 63) >> 6;
        QCOMPARE(text.heightForWidth(natural), text.naturalHeight());
        QVERIFY(text.heightForWidth(natural - 2) > text.naturalHeight());
        // Below the minimum layout width the minimum counts.
        const RichText wide = parsed(QStringLiteral("aaa bbb ccc ddd"), natural);
        QCOMPARE(wide.heightForWidth(1), wide.naturalHeight());
    }

    void emojiOnly_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<bool>("only");
        QTest::newRow("no skip block") << emoji(2) << false << false;
        QTest::newRow("three and skip") << emoji(3) << true << true;
        QTest::newRow("four and skip") << emoji(4) << true << false;
        QTest::newRow("text and skip") << (emoji(1) + QStringLiteral("a")) << true << false;
    }

    void emojiOnly()
    {
        QFETCH(QString, source);
        QFETCH(bool, skip);
        QFETCH(bool, only);
        RichText text = parsed(source);
        if (skip) {
            text.setTrailingSkip(10, 5);
        }
        QCOMPARE(text.isEmojiOnly(), only);
    }

    void trailingSkip()
    {
        RichText text = parsed(QStringLiteral("hello"));
        const qint32 width = text.naturalWidth();
        text.setTrailingSkip(30, 40);
        QCOMPARE(text.text(), QStringLiteral("hello_"));
        QCOMPARE(text.naturalHeight(), 40);
        QVERIFY(text.naturalWidth() >= width + 30 * 64);
        const ITextBlock* skip = text.blocks().constLast();
        text.setTrailingSkip(30, 40);
        QCOMPARE(text.blocks().constLast(), skip);
        text.setTrailingSkip(20, 10);
        QCOMPARE(text.text(), QStringLiteral("hello_"));
        text.removeTrailingSkip();
        QCOMPARE(text.text(), QStringLiteral("hello"));
        QCOMPARE(text.naturalWidth(), width);
        text.removeTrailingSkip();
        QCOMPARE(text.text(), QStringLiteral("hello"));
        QCOMPARE(text.blocks().size(), 1);
    }

    void emojiTakeTheLargeSizeAlone()
    {
        RichText text = parsed(emoji(1));
        const qint32 small = text.naturalWidth();
        text.setTrailingSkip(1, 1);
        QVERIFY(text.naturalWidth() > small + 64);
        text.removeTrailingSkip();
        QCOMPARE(text.naturalWidth(), small);
    }

    void directions_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<quint32>("direction");
        QTest::newRow("digits space latin") << QStringLiteral("12 ab") << 0u;
        QTest::newRow("digits only") << QStringLiteral("123") << 2u;
        QTest::newRow("hebrew first") << QString::fromUtf8("1 \xD7\xA9 a") << 1u;
        QTest::newRow("arabic first") << QString::fromUtf8("\xD8\xB9 a") << 1u;
        QTest::newRow("surrogate latin") << QString::fromUtf8("\xF0\x9D\x90\x80") << 0u;
    }

    void directions()
    {
        QFETCH(QString, source);
        QFETCH(quint32, direction);
        QCOMPARE(detectTextDirection(source, 0, int(source.size())), direction);
        QCOMPARE(parsed(source).direction(), direction);
    }

    void givenDirection()
    {
        const RichText text(textFont(), QString::fromUtf8("\xD7\xA9\nab"), RichTextOptions{1, 0, 0, 0});
        QCOMPARE(text.direction(), 0u);
    }

    void markup_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("blocks");
        QTest::addColumn<int>("links");
        QTest::newRow("escaped tag") << QStringLiteral("\\<b>x") << QStringLiteral("<b>x")
                                     << QStringLiteral("T0") << 0;
        QTest::newRow("lone backslash at the end")
            << QStringLiteral("a\\") << QStringLiteral("a") << QStringLiteral("T0") << 0;
        QTest::newRow("bold") << QStringLiteral("a<b>x</b>") << QStringLiteral("ax")
                              << QStringLiteral("T0 T1/s1") << 0;
        QTest::newRow("lone close") << QStringLiteral("</b>x") << QStringLiteral("x") << QStringLiteral("T0")
                                    << 0;
        QTest::newRow("italic and underline") << QStringLiteral("<i>a</i><u>b</u>") << QStringLiteral("ab")
                                              << QStringLiteral("T0/s2 T1/s4") << 0;
        QTest::newRow("link") << QStringLiteral("<a  href=\"http://x.org\">go</a> on")
                              << QStringLiteral("go on") << QStringLiteral("T0#1 T2") << 1;
        QTest::newRow("single quotes") << QStringLiteral("<a href='u'>go</a>")
                                       << QStringLiteral("<a href='u'>go") << QStringLiteral("T0") << 0;
        QTest::newRow("capital A") << QStringLiteral("<A href=\"u\">go</A>")
                                   << QStringLiteral("<A href=\"u\">go</A>") << QStringLiteral("T0") << 0;
        QTest::newRow("space before >") << QStringLiteral("<a href=\"u\" >go</a>")
                                        << QStringLiteral("<a href=\"u\" >go") << QStringLiteral("T0") << 0;
        QTest::newRow("no space after a") << QStringLiteral("<ahref=\"u\">go")
                                          << QStringLiteral("<ahref=\"u\">go") << QStringLiteral("T0") << 0;
        QTest::newRow("br") << QStringLiteral("a<br>b") << QStringLiteral("a<br>b") << QStringLiteral("T0")
                            << 0;
        QTest::newRow("unknown tag") << QStringLiteral("<q>x</q>") << QStringLiteral("<q>x</q>")
                                     << QStringLiteral("T0") << 0;
        QTest::newRow("url of 4095") << (QStringLiteral("<a href=\"") + QString(4095, u'u') +
                                         QStringLiteral("\">go</a>"))
                                     << QStringLiteral("go") << QStringLiteral("T0#1") << 1;
        QTest::newRow("url of 4096") << (QStringLiteral("<a href=\"") + QString(4096, u'u') +
                                         QStringLiteral("\">go</a>"))
                                     << QStringLiteral("go") << QStringLiteral("T0") << 0;
    }

    void markup()
    {
        QFETCH(QString, markup);
        QFETCH(QString, shown);
        QFETCH(QString, blocks);
        QFETCH(int, links);
        RichText text;
        text.setMarkedText(textFont(), markup, RichTextOptions{});
        QCOMPARE(text.text(), shown);
        QCOMPARE(describeBlocks(text), blocks);
        QCOMPARE(text.links().size(), links);
    }

    void customTags()
    {
        RichText text;
        text.setMarkedText(textFont(), QStringLiteral("a<q>x</q>"), RichTextOptions{},
                           {{QChar(u'q'), {linkIndexCommand(3), linkIndexCommand(0)}}});
        QCOMPARE(text.text(), QStringLiteral("ax"));
        QCOMPARE(describeBlocks(text), QStringLiteral("T0 T1#3"));
    }

    void copies()
    {
        RichText copy;
        {
            RichText source;
            source.setMarkedText(textFont(),
                                 QStringLiteral("<b>bold</b> and <a href=\"http://a.b\">link</a>"),
                                 RichTextOptions{});
            copy = source;
            QCOMPARE(copy.links(), source.links());
            QVERIFY(copy.blocks().constFirst() != source.blocks().constFirst());
        }
        QCOMPARE(copy.text(), QStringLiteral("bold and link"));
        QCOMPARE(describeBlocks(copy), QStringLiteral("T0/s1 T4 T9#1"));
        QVERIFY(copy.heightForWidth(20) > copy.naturalHeight());
        const RichText second(copy);
        QCOMPARE(describeBlocks(second), describeBlocks(copy));
    }

    void linkObjects()
    {
        RichText text;
        text.setMarkedText(
            textFont(), QStringLiteral("<a href=\"http://a.org/x\">see</a> <a href=\"http://b.org\">b</a>"),
            RichTextOptions{});
        QCOMPARE(describeBlocks(text), QStringLiteral("T0#1 T3 T4#2"));
        QCOMPARE(text.links().size(), 2);
        const auto* first = dynamic_cast<const cvd::TextLink*>(text.links().at(0).data());
        QVERIFY(first);
        QCOMPARE(first->text(), QStringLiteral("http://a.org/x"));
        QVERIFY(!first->fullyShown());
        QVERIFY(text.links().at(1) != text.links().at(0));
    }

    void textForSelection_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<TextRange>("selection");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("copied");
        const QString shownAddress =
            QStringLiteral("go <a href=\"http://a.org/x%20y\">http://a.org/x y</a> now");
        const QString named = QStringLiteral("go <a href=\"http://a.org/x\">the page</a> now");
        const QString shortened =
            QStringLiteral("<a href=\"http://a.org/a/very/long/path\">http://a.org/a/very/l...</a>");
        const QString tiny = QStringLiteral("<a href=\"xyz\">x..</a>");
        QTest::newRow("address shown, whole")
            << shownAddress << AllTextRange << 1 << QStringLiteral("go http://a.org/x%20y now");
        QTest::newRow("address shown, in part")
            << shownAddress << TextRange{3, 10} << 1 << QStringLiteral("http://");
        QTest::newRow("address shown, shown text mode")
            << shownAddress << AllTextRange << 0 << QStringLiteral("go http://a.org/x y now");
        QTest::newRow("named, restore") << named << AllTextRange << 1 << QStringLiteral("go the page now");
        QTest::newRow("named, append")
            << named << AllTextRange << 2 << QStringLiteral("go the page ( http://a.org/x ) now");
        QTest::newRow("shortened address")
            << shortened << AllTextRange << 1 << QStringLiteral("http://a.org/a/very/long/path");
        QTest::newRow("three characters are never shortened")
            << tiny << AllTextRange << 2 << QStringLiteral("x.. ( xyz )");
        QTest::newRow("two links side by side")
            << QStringLiteral("<a href=\"http://a.org\">a</a><a href=\"http://b.org\">b</a>") << AllTextRange
            << 2 << QStringLiteral("a ( http://a.org )b ( http://b.org )");
        QTest::newRow("plain part") << QStringLiteral("hello world") << TextRange{2, 8} << 1
                                    << QStringLiteral("llo wo");
    }

    void textForSelection()
    {
        QFETCH(QString, markup);
        QFETCH(TextRange, selection);
        QFETCH(int, mode);
        QFETCH(QString, copied);
        RichText text;
        text.setMarkedText(textFont(), markup, RichTextOptions{});
        QCOMPARE(text.textForSelection(selection, LinkCopyMode(mode)), copied);
    }

    void copyLeavesTheSkipPlaceholder()
    {
        RichText text = parsed(QStringLiteral("line one\nline two"));
        text.setTrailingSkip(20, 10);
        QCOMPARE(text.textForSelection(AllTextRange, LinkCopyMode::RestoreAddress),
                 QStringLiteral("line one\nline two"));
    }

    void widenSelection_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<TextRange>("selection");
        QTest::addColumn<int>("unit");
        QTest::addColumn<TextRange>("widened");
        const QString words = QStringLiteral("one two_x\\y, end");
        QTest::newRow("from past the end") << words << TextRange{40, 41} << 2 << TextRange{40, 41};
        QTest::newRow("from after to") << words << TextRange{5, 4} << 2 << TextRange{5, 4};
        QTest::newRow("character beyond the end") << words << TextRange{2, 300} << 1 << TextRange{2, 15};
        QTest::newRow("character at the end") << words << TextRange{2, 16} << 1 << TextRange{2, 16};
        QTest::newRow("word around a letter") << words << TextRange{1, 1} << 2 << TextRange{0, 3};
        QTest::newRow("word of underscore and backslash")
            << words << TextRange{5, 5} << 2 << TextRange{4, 11};
        QTest::newRow("word on a separator") << words << TextRange{3, 3} << 2 << TextRange{3, 4};
        QTest::newRow("last word") << words << TextRange{14, 14} << 2 << TextRange{13, 16};
        const QString paragraphs = QStringLiteral("first line\nsecond\nlast one");
        QTest::newRow("last paragraph") << paragraphs << TextRange{20, 20} << 3 << TextRange{18, 26};
        QTest::newRow("earlier paragraph") << paragraphs << TextRange{13, 13} << 3 << TextRange{11, 17};
        QTest::newRow("on a line feed") << paragraphs << TextRange{10, 10} << 3 << TextRange{10, 11};
    }

    void widenSelection()
    {
        QFETCH(QString, source);
        QFETCH(TextRange, selection);
        QFETCH(int, unit);
        QFETCH(TextRange, widened);
        const RichText text = parsed(source);
        QCOMPARE(text.text(), source);
        const TextRange result = text.widenSelection(selection, SelectionUnit(unit));
        QCOMPARE(result.from, widened.from);
        QCOMPARE(result.to, widened.to);
    }
};

QTEST_MAIN(TestRichTextLayout)
#include "tst_richtextlayout.moc"

#include "textfixture.h"

#include "core/deploymentsettings.h"
#include "gui/text/abstracttextlink.h"
#include "gui/text/emojiblock.h"
#include "gui/text/markupcommand.h"
#include "gui/text/richtextparser.h"
#include "gui/text/textchars.h"
#include "gui/text/textstyle.h"

#include <QtTest>

using namespace cvd::gui;
using namespace cvd::gui::testing;

namespace {

constexpr quint32 Multiline = RichTextOptions::Multiline;
constexpr quint32 Commands = RichTextOptions::InlineCommands;
constexpr quint32 Entities = RichTextOptions::FindEntities | RichTextOptions::FindMentions |
                             RichTextOptions::FindHashtags | RichTextOptions::FindBotCommands;
constexpr quint32 CodeSpans = RichTextOptions::FindEntities | RichTextOptions::FindCodeSpans;

RichText parsed(const QString& source, quint32 flags)
{
    return RichText(textFont(), source, RichTextOptions{flags, 0, 0, 2});
}

QString units(std::initializer_list<char16_t> list)
{
    QString result;
    for (char16_t u : list) {
        result.append(QChar(u));
    }
    return result;
}

// The links as "TypeName:target!" (the mark when fully shown), "-" for an empty entry.
QString describeLinks(const RichText& text)
{
    QStringList parts;
    for (const RichText::LinkHolder& link : text.links()) {
        const auto* textLink = dynamic_cast<const cvd::AbstractTextLink*>(link.data());
        parts.append(textLink ? textLink->typeName() + u':' + textLink->target() +
                                    (textLink->fullyShown() ? QStringLiteral("!") : QString())
                              : QStringLiteral("-"));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestRichTextParser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadTextStyle(); }

    void characterClasses_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<QString>("shown");
        QTest::newRow("only whitespace") << QStringLiteral(" \t\n \r\n") << Multiline << QString();
        QTest::newRow("spaces become plain spaces")
            << units({u'a', 0xA0, u'b', 0xAD, u'c', u'\t', u'd', u'\r', u'e'}) << 0u
            << QStringLiteral("a b c d e");
        QTest::newRow("zero-width characters stay")
            << units({u'a', 0x200B, u'b', 0x200D, u'c'}) << 0u << units({u'a', 0x200B, u'b', 0x200D, u'c'});
        QTest::newRow("separators and controls dropped")
            << units({u'a', 0x2028, u'b', 0x2029, u'c', 0x85, u'd', 0x7F, u'e'}) << 0u
            << QStringLiteral("abcde");
        QTest::newRow("two marks after a letter")
            << units({u'e', 0x301, 0x301, 0x301, 0x301, u'x'}) << 0u << units({u'e', 0x301, 0x301, u'x'});
        QTest::newRow("FE0F after a letter is a mark")
            << units({u'a', 0xFE0F, 0xFE0F, 0xFE0F}) << 0u << units({u'a', 0xFE0F, 0xFE0F});
        QTest::newRow("mark after a dropped character")
            << units({u'a', 0x7F, 0x301, u'b'}) << 0u << QStringLiteral("ab");
        QTest::newRow("lone low surrogate") << units({u'a', 0xDC00, u'b'}) << 0u << QStringLiteral("ab");
        QTest::newRow("high surrogate at the end") << units({u'a', 0xD835}) << 0u << QStringLiteral("a");
        QTest::newRow("high surrogate before a letter") << units({0xD835, u'a'}) << 0u << QStringLiteral("a");
        QTest::newRow("valid pair") << units({u'a', 0xD835, 0xDC00}) << 0u << units({u'a', 0xD835, 0xDC00});
        QTest::newRow("line feed without multiline") << QStringLiteral("a\nb") << 0u << QStringLiteral("a b");
        QTest::newRow("9C without multiline") << units({u'a', 0x9C, u'b'}) << 0u << units({u'a', 0x9C, u'b'});
        QTest::newRow("9C with multiline")
            << units({u'a', 0x9C, u'b'}) << Multiline << QStringLiteral("a\nb");
        QTest::newRow("commands without the option are spaces")
            << (QStringLiteral("A") + command(1) + QStringLiteral("B") + command(2) + QStringLiteral("C"))
            << 0u << QStringLiteral("A   B   C");
        QTest::newRow("commands with the option are taken out")
            << (QStringLiteral("A") + command(1) + QStringLiteral("B") + command(2) + QStringLiteral("C"))
            << Commands << QStringLiteral("ABC");
        QTest::newRow("a command at the start is not trimmed")
            << (command(1) + QStringLiteral("B")) << Commands << QStringLiteral("B");
        QTest::newRow("unterminated command")
            << (QStringLiteral("a") + units({0x10, 0x01})) << Commands << QStringLiteral("a ");
        QTest::newRow("unterminated command inside")
            << (QStringLiteral("a") + units({0x10, 0x01}) + QStringLiteral("b")) << Commands
            << units({u'a', u' ', 0x01, u'b'}).replace(QChar(0x01), QChar(u' '));
        QTest::newRow("code 16 is consumed")
            << (QStringLiteral("a") + units({0x10, 0x10, 0x10}) + QStringLiteral("b")) << Commands
            << QStringLiteral("ab");
        QTest::newRow("link slot 0x8000 is no command")
            << (QStringLiteral("a") + command(7, {0x8000}) + QStringLiteral("b")) << Commands
            << units({u'a', u' ', u' ', 0x8000, u' ', u'b'});
        QTest::newRow("colour of 256 is no command")
            << (QStringLiteral("a") + command(9, {1, 2, 256, 4}) + QStringLiteral("b")) << Commands
            << units({u'a', u' ', u' ', 1, 2, 256, 4, u' ', u'b'})
                   .replace(QRegularExpression(QStringLiteral("[\\x01-\\x04]")), QStringLiteral(" "));
        QTest::newRow("skip box shows one placeholder")
            << (QStringLiteral("a") + command(11, {20, 10}) + QStringLiteral("b")) << Commands
            << QStringLiteral("a_b");
    }

    void characterClasses()
    {
        QFETCH(QString, source);
        QFETCH(quint32, flags);
        QFETCH(QString, shown);
        const RichText text = parsed(source, flags);
        QCOMPARE(text.text(), shown);
        QCOMPARE(text.blocks().isEmpty(), shown.isEmpty());
    }

    void blocks_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<QString>("blocks");
        QTest::newRow("paragraphs") << QStringLiteral("a\nb") << Multiline << QStringLiteral("T0 N1 T2");
        QTest::newRow("one line") << QStringLiteral("a\nb") << 0u << QStringLiteral("T0");
        QTest::newRow("postfixed emoji") << units({0x263A}) << 0u << QStringLiteral("E0");
        QTest::newRow("emoji with its space")
            << units({0xD83D, 0xDE00, u' ', u'b'}) << 0u << QStringLiteral("E0 T3");
        QTest::newRow("two emoji") << units({0xD83D, 0xDE00, 0xD83D, 0xDE00}) << 0u
                                   << QStringLiteral("E0 E2");
        QTest::newRow("text then emoji")
            << units({u'a', u'b', 0xD83D, 0xDE00}) << 0u << QStringLiteral("T0 E2");
        QTest::newRow("tilde run") << QStringLiteral("a~~b") << 0u << QStringLiteral("T0 T1/s8 T3");
        QTest::newRow("bold run") << (QStringLiteral("A") + command(1) + QStringLiteral("B") + command(2) +
                                      QStringLiteral("C"))
                                  << Commands << QStringLiteral("T0 T1/s1 T2");
        QTest::newRow("style commands that change nothing")
            << (QStringLiteral("A") + command(2) + command(4) + QStringLiteral("B")) << Commands
            << QStringLiteral("T0");
        QTest::newRow("same colour twice closes once")
            << (QStringLiteral("A") + command(9, {1, 2, 3, 255}) + QStringLiteral("B") +
                command(9, {1, 2, 3, 255}) + QStringLiteral("C"))
            << Commands << QStringLiteral("T0 T1");
        QTest::newRow("colour off without colour")
            << (QStringLiteral("A") + command(10) + QStringLiteral("B")) << Commands << QStringLiteral("T0");
        QTest::newRow("skip box in a link") << (command(8, {1, u'x'}) + QStringLiteral("a") +
                                                command(11, {20, 10}) + command(7, {0}) + QStringLiteral("b"))
                                            << Commands << QStringLiteral("T0#1 S1#1 T2");
        QTest::newRow("explicit slot before a link command")
            << (command(7, {2}) + QStringLiteral("ab") + command(7, {0}) + QStringLiteral(" ") +
                command(8, {1, u'x'}) + QStringLiteral("cd") + command(7, {0}))
            << Commands << QStringLiteral("T0#2 T2 T3#3");
        QTest::newRow("link over text and emoji")
            << (command(8, {1, u'x'}) + QStringLiteral("ab") + units({0xD83D, 0xDE00}) + command(7, {0}))
            << Commands << QStringLiteral("T0#1 E2#1");
        QTest::newRow("two commands then an emoji")
            << (QStringLiteral("a") + command(1) + command(3) + units({0xD83D, 0xDE00})) << Commands
            << QStringLiteral("T0 E1/s3");
    }

    void blocks()
    {
        QFETCH(QString, source);
        QFETCH(quint32, flags);
        QFETCH(QString, blocks);
        QCOMPARE(describeBlocks(parsed(source, flags)), blocks);
    }

    void emojiBlocksKeepTheirUnits_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::newRow("postfix added") << units({0x263A}) << units({0x263A, 0xFE0F});
        QTest::newRow("postfix present") << units({0x263A, 0xFE0F}) << units({0x263A, 0xFE0F});
        QTest::newRow("mark after an emoji dropped")
            << units({0xD83D, 0xDE00, 0x301}) << units({0xD83D, 0xDE00});
    }

    void emojiBlocksKeepTheirUnits()
    {
        QFETCH(QString, source);
        QFETCH(QString, shown);
        const RichText text = parsed(source, 0);
        QCOMPARE(text.text(), shown);
        QCOMPARE(describeBlocks(text), QStringLiteral("E0"));
        QVERIFY(static_cast<const EmojiBlock*>(text.blocks().constFirst())->emoji());
    }

    void linkSlots()
    {
        const RichText text =
            parsed(command(7, {2}) + QStringLiteral("ab") + command(7, {0}) + QStringLiteral(" ") +
                       command(8, {1, u'x'}) + QStringLiteral("cd") + command(7, {0}),
                   Commands);
        // Two explicit slots stay empty; the link command's link is the third entry.
        QCOMPARE(text.links().size(), 3);
    }

    void displayTextStops()
    {
        const RichText text = parsed(QString(40000, QLatin1Char('a')), 0);
        QCOMPARE(text.text().size(), 32768);
    }

    void widthCap()
    {
        // Two lines of 50 pixels at most: the walk ends with the block that passes 100 pixels.
        const QString words =
            (QStringLiteral("word ") + command(1) + QStringLiteral("word ") + command(2)).repeated(100);
        const RichText capped(textFont(), words, RichTextOptions{Commands, 50, textFont()->height, 2});
        // The last pending stretch still becomes a block after the one that passed the cap.
        const QList<ITextBlock*>& blocks = capped.blocks();
        qint32 width = 0;
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            QVERIFY(i + 2 >= blocks.size() || (width & ~63) <= 100 * 64);
            width += blocks[i]->width();
        }
        QVERIFY((width & ~63) > 100 * 64);
        const RichText huge(textFont(), words, RichTextOptions{Commands, 0x7FFFFFFF, 0x7FFFFFFF, 2});
        QCOMPARE(huge.text().size(), 1000);
    }

    void commandEnds_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<bool>("linksAllowed");
        QTest::addColumn<int>("consumed");
        QTest::newRow("bold") << command(1) << true << 3;
        QTest::newRow("no code") << units({0x10}) << true << 0;
        QTest::newRow("no terminator") << units({0x10, 0x01}) << true << 0;
        QTest::newRow("wrong terminator") << units({0x10, 0x01, 0x11}) << true << 0;
        QTest::newRow("slot 0x7FFF") << command(7, {0x7FFF}) << true << 4;
        QTest::newRow("slot 0x8000") << command(7, {0x8000}) << true << 0;
        QTest::newRow("url 4095") << (units({0x10, 8, 4095}) + QString(4095, QChar(0x10)) + units({0x10}))
                                  << true << 4099;
        QTest::newRow("url 4096") << (units({0x10, 8, 4096}) + QString(4096, u'x') + units({0x10})) << true
                                  << 0;
        QTest::newRow("url when links are full") << command(8, {1, u'x'}) << false << 0;
        QTest::newRow("url cut short") << units({0x10, 8, 5, u'x', 0x10}) << true << 0;
        QTest::newRow("colour") << command(9, {255, 0, 0, 255}) << true << 7;
        QTest::newRow("colour short") << units({0x10, 9, 1, 2, 3, 0x10}) << true << 0;
        QTest::newRow("skip box") << command(11, {1000, 2000}) << true << 5;
        QTest::newRow("ignored with argument") << command(32, {0x10}) << true << 4;
        QTest::newRow("unknown code") << command(200) << true << 3;
    }

    void commandEnds()
    {
        QFETCH(QString, run);
        QFETCH(bool, linksAllowed);
        QFETCH(int, consumed);
        const QChar* begin = run.constData();
        QCOMPARE(int(commandEnd(begin, begin + run.size(), linksAllowed) - begin), consumed);
    }

    void linkCommandBuilders()
    {
        QCOMPARE(linkUrlCommand(QString(4095, u'x')).size(), 4099);
        QVERIFY(linkUrlCommand(QString(4096, u'x')).isEmpty());
        const QString first = linkIndexCommand(5);
        const QString second = linkIndexCommand(0);
        QCOMPARE(first, command(7, {5}));
        QCOMPARE(second, command(7, {0}));
    }

    void entities_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("blocks");
        QTest::addColumn<QString>("links");
        QTest::newRow("hashtag, mention and command")
            << QStringLiteral("#tag @name /start") << Entities << QStringLiteral("#tag @name /start")
            << QStringLiteral("T0#1 T4 T5#2 T10 T11#3")
            << QStringLiteral("HashtagLink:#tag! MentionLink:@name! BotCommandLink:/start!");
        QTest::newRow("not found without their bits")
            << QStringLiteral("#tag @name /start") << quint32(RichTextOptions::FindEntities)
            << QStringLiteral("#tag @name /start") << QStringLiteral("T0") << QString();
        QTest::newRow("e-mail") << QStringLiteral("write to me@example.com") << Entities
                                << QStringLiteral("write to me@example.com") << QStringLiteral("T0 T9#1")
                                << QStringLiteral("EmailLink:me@example.com!");
        QTest::newRow("address shown decoded")
            << QStringLiteral("see http://example.com/a%20b now") << Entities
            << QStringLiteral("see http://example.com/a b now") << QStringLiteral("T0 T4#1 T26")
            << QStringLiteral("TextLink:http://example.com/a%20b!");
        QTest::newRow("explicit slot, then an address")
            << (command(7, {2}) + QStringLiteral("ab") + command(7, {0}) + QStringLiteral(" example.com"))
            << (Entities | Commands) << QStringLiteral("ab example.com") << QStringLiteral("T0#2 T2 T3#3")
            << QStringLiteral("- - TextLink:http://example.com!");
        QTest::newRow("no address inside an explicit slot")
            << (command(7, {5}) + QStringLiteral("a example.com b")) << (Entities | Commands)
            << QStringLiteral("a example.com b") << QStringLiteral("T0#5") << QStringLiteral("- - - - -");
        QTest::newRow("inline code") << QStringLiteral("run `make` now") << CodeSpans
                                     << QStringLiteral("run make now") << QStringLiteral("T0 T4/s20 T8")
                                     << QString();
        QTest::newRow("preformatted block inside a line")
            << QStringLiteral("a ```x = 1``` b") << (CodeSpans | Multiline) << QStringLiteral("a\nx = 1\nb")
            << QStringLiteral("T0 N1 T2/s40 N7 T8") << QString();
        QTest::newRow("preformatted block before an emoji")
            << QString::fromUtf16(u"a ```x``` \xd83d\xde00") << (CodeSpans | Multiline)
            << QString::fromUtf16(u"a\nx\n\xd83d\xde00") << QStringLiteral("T0 N1 T2/s40 N3 E4") << QString();
        QTest::newRow("preformatted block on one line")
            << QStringLiteral("a ```x``` b") << CodeSpans << QStringLiteral("a \nx\n b")
            << QStringLiteral("T0 N2 T3/s40 N4 T5") << QString();
        QTest::newRow("preformatted block at the end")
            << QStringLiteral("a ```x```") << (CodeSpans | Multiline) << QStringLiteral("a\nx")
            << QStringLiteral("T0 N1 T2/s40") << QString();
        QTest::newRow("commands inside code are obeyed")
            << (QStringLiteral("`a") + command(1) + QStringLiteral("b`")) << (CodeSpans | Commands)
            << QStringLiteral("ab") << QStringLiteral("T0/s20 T1/s21") << QString();
    }

    void entities()
    {
        QFETCH(QString, source);
        QFETCH(quint32, flags);
        QFETCH(QString, shown);
        QFETCH(QString, blocks);
        QFETCH(QString, links);
        const RichText text = parsed(source, flags);
        QCOMPARE(text.text(), shown);
        QCOMPARE(describeBlocks(text), blocks);
        QCOMPARE(describeLinks(text), links);
    }

    void longAddressIsElided()
    {
        const QString address = QStringLiteral("http://example.com/") + QString(300, u'p');
        const RichText text = parsed(address, Entities);
        QVERIFY(text.text().size() < address.size());
        QVERIFY(text.text().endsWith(QChar(0x2026)));
        QVERIFY(textFont()->metrics.horizontalAdvance(text.text()) <= linkElideWidth());
        QCOMPARE(describeLinks(text), QStringLiteral("TextLink:") + address);
    }

    void classifyLinks_data()
    {
        QTest::addColumn<QString>("span");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("command") << QStringLiteral("/start") << int(PendingLinkKind::BotCommand)
                                 << QStringLiteral("/start");
        QTest::newRow("mention") << QStringLiteral("@name") << int(PendingLinkKind::Mention)
                                 << QStringLiteral("@name");
        QTest::newRow("hashtag") << QStringLiteral("#tag") << int(PendingLinkKind::Hashtag)
                                 << QStringLiteral("#tag");
        QTest::newRow("e-mail") << QStringLiteral("a.b-c@d.org") << int(PendingLinkKind::Email)
                                << QStringLiteral("a.b-c@d.org");
        QTest::newRow("host only") << QStringLiteral("example.com") << int(PendingLinkKind::UrlFull)
                                   << QStringLiteral("example.com");
        QTest::newRow("encoded path")
            << QStringLiteral("https://example.com/%D0%B0") << int(PendingLinkKind::UrlFull)
            << QString::fromUtf8("https://example.com/\xd0\xb0");
    }

    void classifyLinks()
    {
        QFETCH(QString, span);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        RichText text(textFont(), QString(), RichTextOptions{});
        const RichTextParser parser(text, QString(), RichTextOptions{});
        const RichTextParser::LinkClass found = parser.classifyLink(span);
        QCOMPARE(int(found.kind), kind);
        QCOMPARE(found.shown, shown);
    }

    void socialLinks_data()
    {
        QTest::addColumn<quint32>("social");
        QTest::addColumn<QString>("links");
        const QString a = cvd::config::DeploymentSettings::current().socialSiteAUrl;
        const QString b = cvd::config::DeploymentSettings::current().socialSiteBUrl;
        QTest::newRow("site A") << quint32(RichTextOptions::SocialLinksA)
                                << QStringLiteral("TextLink:%1hashtag/tag?src=hash! TextLink:%1name!").arg(a);
        QTest::newRow("site B") << quint32(RichTextOptions::SocialLinksB)
                                << QStringLiteral("TextLink:%1explore/tags/tag/! TextLink:%1name/!").arg(b);
        QTest::newRow("A wins over B")
            << quint32(RichTextOptions::SocialLinksA | RichTextOptions::SocialLinksB)
            << QStringLiteral("TextLink:%1hashtag/tag?src=hash! TextLink:%1name!").arg(a);
    }

    void socialLinks()
    {
        QFETCH(quint32, social);
        QFETCH(QString, links);
        QCOMPARE(describeLinks(parsed(QStringLiteral("#tag @name"), Entities | social)), links);
    }

    void longShownTextKeepsPositionsIn16Bits()
    {
        // An e-mail address is shown whole, in one step: it is cut so that positions still fit.
        const QString address = QStringLiteral("me@") + QString(70000, u'd') + QStringLiteral(".com");
        const RichText text = parsed(QStringLiteral("x ") + address + QStringLiteral(" y"), Entities);
        QVERIFY(text.text().size() <= 0xFFFF);
        QVERIFY(text.text().size() > 0x8000);
        QCOMPARE(describeBlocks(text), QStringLiteral("T0 T2#1 T%1").arg(RichTextParser::MaxShownTextEnd));
        QCOMPARE(describeLinks(text), QStringLiteral("EmailLink:") + address + u'!');
    }

    void boxRunStopsWithTheText()
    {
        // A long run of boxes is cut at the same length as text.
        const RichText text = parsed(command(11, {1, 1}).repeated(40000), Commands);
        QCOMPARE(text.text().size(), 32768);
        QCOMPARE(text.blocks().size(), 32768);
    }

    void characterClassTables()
    {
        QVERIFY(isSkippedChar(0));
        QVERIFY(!isSkippedChar(0x9C));
        QVERIFY(isSkippedChar(0x9B));
        QVERIFY(isSkippedChar(0xFE0E));
        QVERIFY(!isSkippedChar(0xFE0F));
        QVERIFY(isSpaceChar(0x10));
        QVERIFY(isSpaceChar(0xFFFC));
        QVERIFY(isSpaceChar(0xA0));
        QVERIFY(!isSpaceChar(u'a'));
        QVERIFY(isLinkBoundary(0xD800));
        QVERIFY(isLinkBoundary(0xDFFF));
        QVERIFY(isLinkBoundary(0x9C));
        QVERIFY(!isLinkBoundary(u'/'));
        QVERIFY(isDiacritic(0x674));
        QVERIFY(!isDiacritic(u'a'));
    }
};

QTEST_MAIN(TestRichTextParser)
#include "tst_richtextparser.moc"

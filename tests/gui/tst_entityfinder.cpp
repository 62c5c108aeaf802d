/*
 * Checks the search for addresses, mentions, hashtags, bot commands and code in message text,
 * along with the name sets and the inline command parser from the neighbouring headers. The tables
 * give a text and the records expected from it, written as short strings by describe(). Offsets
 * and lengths count UTF-16 units, and where code spans are taken out they refer to the rewritten
 * text. The sets of schemes and domains are shared by the whole process, so the test that adds a
 * domain has to come after those that count or probe them.
 */
#include "core/digest.h"
#include "gui/text/codespans.h"
#include "gui/text/entityfinder.h"
#include "gui/text/markupcommand.h"
#include "gui/text/urlsets.h"

#include <QTest>

using namespace cvd;

namespace {

// Bits for the flags argument of findTextEntities(). Addresses and e-mails need no bit: they are
// found with flags 0.
constexpr qint32 Mentions = 0x8;
constexpr qint32 Hashtags = 0x10;
constexpr qint32 BotCommands = 0x20;
constexpr qint32 CodeSpans = 0x40;

// "kind@offset+length" for each record, space separated.
QString describe(const TextEntities& entities)
{
    // The kinds in the tables are 0 for an address, 2 for an e-mail, 3 for a hashtag, 4 for a
    // mention, 5 for a bot command, 8 for inline code and 9 for a code block. So "0@4+11" is the
    // address in "see example.com".
    QStringList parts;
    for (const TextEntity& entity : entities) {
        parts.append(QStringLiteral("%1@%2+%3").arg(entity.kind).arg(entity.offset).arg(entity.length));
        // No expected string in the tables has this suffix, so a record that unexpectedly carries
        // a text of its own makes its row fail.
        if (!entity.text.isEmpty()) {
            parts.last() += QStringLiteral("!text");
        }
    }
    return parts.join(QLatin1Char(' '));
}

// Inline commands written with the given units; U+0010 marks included.
QString units(std::initializer_list<char16_t> list)
{
    // Built unit by unit because a command may hold a zero unit, as linkOff() does, where a string
    // read up to its terminator would stop.
    QString text;
    for (char16_t unit : list) {
        text.append(QChar(unit));
    }
    return text;
}

// Opens a link: the mark, command 7, slot 1, the mark. It is four units long, which the offsets in
// the tables include.
QString linkOn()
{
    return units({0x10, 0x07, 0x01, 0x10});
}

// Closes the link by choosing slot 0.
QString linkOff()
{
    return units({0x10, 0x07, 0x00, 0x10});
}

} // namespace

class TestEntityFinder : public QObject
{
    Q_OBJECT

private slots:
    void setsHoldTheirNames_data()
    {
        // A name may be in one set or in neither, but no row has it in both. The upper-case rows,
        // Latin and Cyrillic, show that lookup ignores case.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("scheme");
        QTest::addColumn<bool>("domain");
        QTest::newRow("com") << "com" << false << true;
        QTest::newRow("COM") << "COM" << false << true;
        QTest::newRow("md") << "md" << false << true;
        QTest::newRow("local") << "local" << false << true;
        QTest::newRow("punycode") << "xn--p1ai" << false << true;
        QTest::newRow("cyrillic") << QString::fromUtf8("рф") << false << true;
        QTest::newRow("cyrillic upper") << QString::fromUtf8("РФ") << false << true;
        QTest::newRow("last country") << "zw" << false << true;
        QTest::newRow("txt") << "txt" << false << false;
        QTest::newRow("http") << "http" << true << false;
        QTest::newRow("HTTPS") << "HTTPS" << true << false;
        QTest::newRow("ftp") << "ftp" << true << false;
        QTest::newRow("itmss") << "itmss" << true << false;
        QTest::newRow("qenmo") << "qenmo" << true << false;
        QTest::newRow("mailto") << "mailto" << false << false;
        QTest::newRow("file") << "file" << false << false;
    }

    void setsHoldTheirNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, scheme);
        QFETCH(bool, domain);
        // Called in each test that reads the sets, so that each can be run alone; a repeated call
        // changes nothing, as setsAreBuiltOnce() checks.
        initUrlSets();
        QCOMPARE(isKnownUrlScheme(name), scheme);
        QCOMPARE(isKnownTopLevelDomain(name), domain);
    }

    void setsAreBuiltOnce()
    {
        initUrlSets();
        QCOMPARE(urlSchemeSet().size(), 5);
        // Both counts must be changed together with the built-in names.
        QCOMPARE(topLevelDomainSet().size(), 317);
        // A copy, not a reference, so it keeps the values from before the second call.
        const QSet<quint32> before = topLevelDomainSet();
        initUrlSets();
        QCOMPARE(topLevelDomainSet(), before);
    }

    void namesAreTheirUtf16Crc_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("value");
        // zlib's CRC-32 of the UTF-16LE bytes, computed apart from this code.
        QTest::newRow("com") << "com" << 0x8CB42EE8u;
        // Two bytes go in for each unit, low byte first, so "http" is hashed as eight bytes. A CRC
        // of the four Latin letters alone would not match.
        QTest::newRow("http") << "http" << 0x3DFD658Du;
        QTest::newRow("md") << "md" << 0xE9995E61u;
        QTest::newRow("xn--p1ai") << "xn--p1ai" << 0x6F66EACCu;
        QTest::newRow("cyrillic") << QString::fromUtf8("рф") << 0x2E2161E5u;
        QTest::newRow("txt") << "txt" << 0xC4A9DAF5u;
    }

    void namesAreTheirUtf16Crc()
    {
        QFETCH(QString, name);
        QFETCH(quint32, value);
        initUrlSets();
        QCOMPARE(urlNameValue(name), value);
        // The sets hold these numbers rather than the names. "txt" has a value like any other name
        // but is in neither set.
        QCOMPARE(topLevelDomainSet().contains(value) || urlSchemeSet().contains(value), name != "txt");
    }

    void commandEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("linksAllowed");
        QTest::addColumn<int>("length");
        // The length includes both marks; the x after them is not part of the command. A length of
        // 0 means there is no well-formed command at this place.
        QTest::newRow("bold") << units({0x10, 0x01, 0x10, u'x'}) << true << 3;
        QTest::newRow("no terminator") << units({0x10, 0x01}) << true << 0;
        // The second mark stands where the command's number is expected and is read as such, so it
        // takes the third one to end the command.
        QTest::newRow("three marks") << units({0x10, 0x10, 0x10}) << true << 3;
        // The largest slot accepted; one more, in the next row, makes the whole command malformed.
        QTest::newRow("slot 0x7fff") << units({0x10, 0x07, 0x7FFF, 0x10}) << true << 4;
        QTest::newRow("slot 0x8000") << units({0x10, 0x07, 0x8000, 0x10}) << true << 0;
        // The unit after the 8 gives the length of the address, here 2. The two units counted are
        // "a" and a U+0010, so that mark does not end the command; the last one does.
        QTest::newRow("url") << units({0x10, 0x08, 0x02, u'a', 0x10, 0x10}) << true << 6;
        QTest::newRow("url refused") << units({0x10, 0x08, 0x02, u'a', 0x10, 0x10}) << false << 0;
        // Four arguments, each at most 255. A 256 or a text that ends too early gives length 0.
        QTest::newRow("colour") << units({0x10, 0x09, 1, 2, 3, 255, 0x10}) << true << 7;
        QTest::newRow("colour 256") << units({0x10, 0x09, 1, 2, 256, 255, 0x10}) << true << 0;
        QTest::newRow("colour cut short") << units({0x10, 0x09, 1, 2, 3}) << true << 0;
        QTest::newRow("skip box") << units({0x10, 0x0B, 9, 9, 0x10}) << true << 5;
        // An argument may itself equal the mark: here the third unit is the argument and the
        // fourth the terminator.
        QTest::newRow("ignored argument") << units({0x10, 0x20, 0x10, 0x10}) << true << 4;
        QTest::newRow("wrong terminator") << units({0x10, 0x07, 1, u'x'}) << true << 0;
    }

    void commandEnds()
    {
        QFETCH(QString, text);
        QFETCH(bool, linksAllowed);
        QFETCH(int, length);
        const QChar* begin = text.constData();
        // On failure the returned pointer is the start itself, hence a difference of 0.
        QCOMPARE(gui::commandEnd(begin, begin + text.size(), linksAllowed) - begin, length);
    }

    void finds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("commands");
        QTest::addColumn<QString>("found");

        // The domain decides whether a text without a scheme is an address: "com" and "md" are in
        // the set, "txt" is not.
        QTest::newRow("bare host") << "see example.com" << 0 << false << "0@4+11";
        QTest::newRow("unknown domain") << "notes.txt" << 0 << false << "";
        QTest::newRow("known short domain") << "readme.md" << 0 << false << "0@0+9";
        QTest::newRow("full stop at the end") << "example.com." << 0 << false << "0@0+11";
        QTest::newRow("punctuation inside the path") << "example.com/a.b,c d" << 0 << false << "0@0+17";
        // The bracket pair belongs to the path, the surplus closing bracket does not: 17 of the 18
        // units are taken.
        QTest::newRow("balanced brackets") << "example.com/a_(b))" << 0 << false << "0@0+17";
        // A pair that does not match ends the address before its opening bracket, after
        // "example.com/x".
        QTest::newRow("mismatched bracket") << "example.com/x(y]" << 0 << false << "0@0+13";
        QTest::newRow("open bracket kept") << "(example.com/x(y" << 0 << false << "0@1+15";
        QTest::newRow("fragment without a path") << "example.com#top" << 0 << false << "";
        QTest::newRow("fragment after a path") << "example.com/#top" << 0 << false << "0@0+16";
        QTest::newRow("query") << "example.com?q=1 x" << 0 << false << "0@0+15";
        QTest::newRow("upper-case scheme") << "HTTP://example.com" << 0 << false << "0@0+18";
        QTest::newRow("scheme skips the domain check") << "https://a.b.zzzz/x" << 0 << false << "0@0+18";
        QTest::newRow("single label with port") << "go http://localhost:8080" << 0 << false << "0@3+21";
        QTest::newRow("unknown scheme") << "abc://example.com" << 0 << false << "";
        QTest::newRow("unknown scheme, then an address")
            << "abc://example.com x.org" << 0 << false << "0@18+5";
        QTest::newRow("e-mail") << "mail john.doe@example.com now" << 0 << false << "2@5+20";
        QTest::newRow("space before the at") << "john @example.com" << 0 << false << "0@6+11";
        // At most 256 units are taken before the at sign. Of the 300 letters the first 44 are left
        // out, and 256 + 12 gives the length 268.
        QTest::newRow("long local part")
            << QString(300, QLatin1Char('a')) + "@example.com" << 0 << false << "2@44+268";
        QTest::newRow("two addresses") << "a.com b.org" << 0 << false << "0@0+5 0@6+5";
        // The emoji is one character but two UTF-16 units, so the address starts at 2.
        QTest::newRow("emoji before")
            << QString::fromUtf8("\xF0\x9F\x98\x80") + "example.com" << 0 << false << "0@2+11";
        QTest::newRow("emoji after") << "example.com/a" + QString::fromUtf8("\xF0\x9F\x98\x80") << 0 << false
                                     << "0@0+13";
        // The patterns refuse text that is not valid UTF-16.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "example.com/a" << 0 << false << "";
        QTest::newRow("mention") << "@john" << Mentions << false << "4@0+5";
        QTest::newRow("mention off") << "@john" << 0 << false << "";
        QTest::newRow("mention too short") << "@jo" << Mentions << false << "";
        QTest::newRow("mention starting with _") << "@_john" << Mentions << false << "";
        QTest::newRow("mention ending with _") << "@john_" << Mentions << false << "";
        QTest::newRow("mention after a letter") << "a@john" << Mentions << false << "";
        QTest::newRow("two mentions") << "@john @jane" << Mentions << false << "4@0+5 4@6+5";
        QTest::newRow("invalid, then valid mention") << "@_bad @good" << Mentions << false << "4@6+5";
        QTest::newRow("hashtag") << "#ab" << Hashtags << false << "3@0+3";
        QTest::newRow("hashtag too short") << "#a" << Hashtags << false << "";
        // The second tag touches the first and is not reported, nor does it lengthen the first.
        QTest::newRow("hashtags glued") << "#tag1#tag2" << Hashtags << false << "3@0+5";
        QTest::newRow("bot command") << "/start@SomeBot" << BotCommands << false << "5@0+14";
        QTest::newRow("bot command in a sentence") << "try /help." << BotCommands << false << "5@4+5";
        // A character outside the Basic Multilingual Plane after the span stays out of it whole.
        const QString plane5 = QString::fromUcs4(U"\U0005028C");
        QTest::newRow("bot command, then a plane 5 character")
            << "/x" + plane5 << BotCommands << false << "5@0+2";
        QTest::newRow("hashtag, then a plane 5 character") << "#ab" + plane5 << Hashtags << false << "3@0+3";
        QTest::newRow("mention, then a plane 5 character")
            << "@john" + plane5 << Mentions << false << "4@0+5";
        // Records come in the order of the text, not grouped by kind.
        QTest::newRow("all kinds in order") << "@john #tag /go x.com" << (Mentions | Hashtags | BotCommands)
                                            << false << "4@0+5 3@6+4 5@11+3 0@15+5";
        // An address within a link command is skipped. The link takes 4 + 11 + 4 = 19 units and a
        // space follows, so the second address starts at 20.
        QTest::newRow("address inside a link")
            << linkOn() + "example.com" + linkOff() + " example.org" << 0 << true << "0@20+11";
        QTest::newRow("inside a link without commands")
            << linkOn() + "example.com" + linkOff() << 0 << false << "0@4+11";
        QTest::newRow("malformed link commands")
            << "x.com" + units({0x10, 0x08}) + " y.com" + units({0x10, 0x08}) << 0 << true << "0@0+5";
        // The address after the broken link mark, at 4, is not reported; the search finds
        // addresses again after the next mark. That puts b.com at 3 + 6 + 3 + 1 = 13.
        QTest::newRow("malformed mark, then an address")
            << units({0x10, 0x07, 0x01}) + " a.com" + units({0x10, u'x', u'y'}) + " b.com" << 0 << true
            << "0@13+5";
        // Read as a colour command, the four units "#abc" are its arguments, all below 256, and no
        // hashtag is found. With commands off, the next row finds the same units as text.
        QTest::newRow("hashtag in a command's arguments")
            << units({0x10, 0x09, u'#', u'a', u'b', u'c', 0x10}) << Hashtags << true << "";
        QTest::newRow("same hashtag without commands")
            << units({0x10, 0x09, u'#', u'a', u'b', u'c', 0x10}) << Hashtags << false << "3@2+4";
        // Offsets count without the backticks: the code is at 0, and the second address moves from
        // 14 to 12.
        QTest::newRow("code span wins over the address")
            << "`example.com` example.org" << CodeSpans << false << "8@0+11 0@12+11";
        QTest::newRow("code span among addresses")
            << "a.com `x` b.com" << CodeSpans << false << "0@0+5 8@6+1 0@8+5";
    }

    void finds()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(bool, commands);
        QFETCH(QString, found);
        QCOMPARE(describe(findTextEntities(text, flags, commands)), found);
    }

    void codeSpans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("commands");
        QTest::addColumn<QString>("rewritten");
        QTest::addColumn<QString>("found");

        QTest::newRow("inline code") << "a `b` c" << false << "a b c"
                                     << "8@2+1";
        // A block gets lines of its own: the space on each side becomes a line break, so the code
        // starts at 2.
        QTest::newRow("block in a line") << "x ```code``` y" << false << "x\ncode\ny"
                                         << "9@2+4";
        // The line breaks next to the backticks go with them, and those between the block and the
        // other text stay. The 11 units are "line1", a line break and "line2".
        QTest::newRow("block on its lines")
            << "Text:\n```\nline1\nline2\n```\nmore" << false << "Text:\nline1\nline2\nmore"
            << "9@6+11";
        QTest::newRow("four backticks") << "````a\nb````" << false << "a\nb"
                                        << "9@0+3";
        QTest::newRow("tabs before the block") << "x\n \t```y```" << false << "x\ny"
                                               << "9@2+1";
        QTest::newRow("lone backtick") << "a ` b" << false << "a ` b"
                                       << "";
        QTest::newRow("empty pair") << "a `` b" << false << "a `` b"
                                    << "";
        QTest::newRow("no code over a line break") << "`a\nb`" << false << "`a\nb`"
                                                   << "";
        QTest::newRow("two spans") << "`a` and `bc`" << false << "a and bc"
                                   << "8@0+1 8@6+2";
        // Code is not looked for inside a link, and the backticks stay in the text.
        QTest::newRow("inside a link")
            << linkOn() + "`a`" + linkOff() << true << linkOn() + "`a`" + linkOff() << "";
        QTest::newRow("after a link")
            << linkOn() + "x" + linkOff() + " `a`" << true << linkOn() + "x" + linkOff() + " a"
            << "8@10+1";
        // After a broken link mark the backticks are left alone; after the next mark they count
        // again. The b ends up at 2 + 5 + 2 + 1 = 10.
        QTest::newRow("malformed link mark")
            << units({0x10, 0x08}) + " `a` " + units({0x10, 0x01}) + " `b`" << true
            << units({0x10, 0x08}) + " `a` " + units({0x10, 0x01}) + " b"
            << "8@10+1";
    }

    void codeSpans()
    {
        QFETCH(QString, text);
        QFETCH(bool, commands);
        QFETCH(QString, rewritten);
        QFETCH(QString, found);
        // This call rewrites the text in place, so the comparison with the expected text has to
        // follow it.
        QCOMPARE(describe(extractCodeSpans(text, commands)), found);
        QCOMPARE(text, rewritten);
    }

    void textUnchangedWithoutCodeSpans()
    {
        QString text = QStringLiteral("a `b` ```c```");
        // Without the CodeSpans bit the backticks are ordinary characters, and the text must come
        // back exactly as it was.
        QCOMPARE(describe(findTextEntities(text, Mentions | Hashtags | BotCommands, false)), QString());
        QCOMPARE(text, QStringLiteral("a `b` ```c```"));
    }

    // Last: it adds to the process-wide set.
    void addedDomainsAreFound()
    {
        QString text = QStringLiteral("notes.TXT");
        QCOMPARE(describe(findTextEntities(text, 0, false)), QString());
        // Added in lower case and found in upper case. If this ran earlier, the count of 317 and
        // the rows that expect "txt" to be unknown would fail.
        addTopLevelDomain(QStringLiteral("txt"));
        QCOMPARE(describe(findTextEntities(text, 0, false)), QStringLiteral("0@0+9"));
    }
};

QTEST_MAIN(TestEntityFinder)
#include "tst_entityfinder.moc"

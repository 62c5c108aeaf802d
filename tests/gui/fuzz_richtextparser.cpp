// A fuzz target for the rich text parser: libFuzzer's entry point, and a driver that runs it over
// a fixed corpus and a bounded number of pseudo-random inputs from a fixed seed.
#include "textfixture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdint>
#include <cstdio>

using namespace cvd::gui;

namespace {

// The first unit chooses the options and the markup; the rest is the text.
void parseAndUse(const QString& input)
{
    if (input.isEmpty()) {
        return;
    }
    // Bits 0 to 6 are flags, 0x80 picks the markup, 0x100 turns on the limits 120 and 40, 0x400
    // the trailing skip and 0x800 the social links. The last option takes the bits from 9 up
    // modulo 3, so it shares bits with the skip and the links: 0x0806 gives flags 6, both social
    // links, no limits and 4 % 3 = 1.
    const char16_t head = input.at(0).unicode();
    const quint32 social =
        (head & 0x800) ? (RichTextOptions::SocialLinksA | RichTextOptions::SocialLinksB) : 0;
    const RichTextOptions options{quint32(head & 0x7F) | social, (head & 0x100) ? 120 : 0,
                                  (head & 0x100) ? 40 : 0, quint32((head >> 9) % 3)};
    const QString source = input.mid(1);
    RichText text;
    if (head & 0x80) {
        text.setMarkedText(testing::textFont(), source, options);
    } else {
        text.setText(testing::textFont(), source, options);
    }
    if (head & 0x400) {
        text.setTrailingSkip(30, 12);
    }
    const int length = int(text.text().size());
    // Positions below are quint16, so a longer text could not be addressed; the corpus entry with
    // 70000 letters tries this. libFuzzer takes an abort as a finding, and in the plain driver it
    // ends the run.
    if (length > 0xFFFF) {
        std::abort();
    }
    int from = 0;
    // Blocks must start inside the text or at its end, and never before the block ahead of them.
    // Link indices count from 1 and 0 means no link, hence the comparison with size() itself.
    for (const ITextBlock* block : text.blocks()) {
        if (block->from() < from || block->from() > length ||
            (block->linkIndex() && block->linkIndex() > text.links().size())) {
            std::abort();
        }
        from = block->from();
    }
    // The points tried are derived from the height at this same width. A hit may return the
    // position just past the last symbol, so length itself is allowed.
    for (int width : {1, 37, 200}) {
        const int height = text.heightForWidth(width);
        quint16 position = 0;
        bool after = false;
        bool upon = false;
        text.symbolAt(position, after, upon, width / 2, height / 2, width);
        if (position > length) {
            std::abort();
        }
        text.linkAt(width / 3, height / 3, width);
    }
    QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // For short texts the second number falls to or below the first: length 3 gives 1 and 1,
    // length 1 gives 1 and 0.
    text.paint(painter, 0, 0, 120, Qt::AlignLeft, 0, -1, TextRange{1, quint16(length / 2)});
    text.paintElided(painter, 0, 0, 60, 2, Qt::AlignHCenter);
    painter.end();
    text.textForSelection(AllTextRange, LinkCopyMode::RestoreOrAppendAddress);
    text.widenSelection(TextRange{quint16(length / 3), quint16(length / 2)}, SelectionUnit::Word);
}

// Two bytes make one unit in the machine's byte order, and an odd last byte is dropped: 5 bytes
// give 2 units. The QString copies them, so it does not depend on the caller's buffer.
QString fromBytes(const uint8_t* data, size_t size)
{
    return QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
}

const char16_t Palette[] = {u'a',   u'b',   u' ',   u'\n',  0x10,   0x01,   0x02,   0x07,   0x08,   0x09,
                            0x0B,   0x20,   0x7FFF, 0x8000, 0xD83D, 0xDE00, 0xDC00, 0x0301, 0xFE0F, 0x263A,
                            0x05D0, 0x0627, u'1',   u'<',   u'>',   u'\\',  u'/',   u'"',   u'i',   u'~',
                            0x202B, 0x202C, 0x200B, 0x00AD, 0x9C,   0xFFFF, u'.',   u'-'};

// Pieces the entity finder reacts to.
const char16_t* const Fragments[] = {
    u"http://", u"https://a.b/", u"example.com", u".org/x(y)", u"me@host.io",       u"#tag",
    u"@name",   u"/start@bot",   u"`",           u"```",       u"\x10\x08\x01x\x10"};

// Starts with a head below 0x1000, which covers the bits that parseAndUse() tests, then adds 0 to
// 159 pieces: 1 in 6 is a fragment, 5 in 48 a unit from the whole 16 bit range, and the remaining
// 35 in 48 come from the palette.
QString randomInput(QRandomGenerator& random)
{
    QString input;
    input.append(QChar(char16_t(random.bounded(0x1000))));
    const int length = random.bounded(160);
    for (int i = 0; i < length; ++i) {
        if (random.bounded(6) == 0) {
            input.append(QString::fromUtf16(Fragments[random.bounded(int(std::size(Fragments)))]));
        } else if (random.bounded(8) == 0) {
            input.append(QChar(char16_t(random.bounded(0x10000))));
        } else {
            input.append(QChar(Palette[random.bounded(int(std::size(Palette)))]));
        }
    }
    return input;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    parseAndUse(fromBytes(data, size));
    return 0;
}

#ifndef CVD_LIBFUZZER
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testing::loadTextStyle();
    // The first unit of each entry is its head. A hex escape runs on while hex digits follow, so
    // the text after it must start with something else. 0x0104 means flags 4, setText() and the
    // limits, here over 3000 letters.
    const QString corpus[] = {
        QStringLiteral("\x0005plain text with a line\nand another"),
        QStringLiteral("\x0085<b>bold</b> <a href=\"http://a.org\">link</a> \\<i>"),
        QChar(4) + testing::command(8, {3, u'a', u'b', u'c'}) + QStringLiteral("xyz") +
            testing::command(7, {0}),
        QChar(4) + testing::command(11, {20, 48}) + testing::command(9, {255, 0, 0, 255}) +
            QStringLiteral("red"),
        QString::fromUtf16(u"\x0001\xd83d\xde00 \xd83d\xde00\x0301 \x263a\x05d0\x05d1 12 abc"),
        QString::fromUtf16(u"\x0201\x0627\x0644 123 \x202b\x05d0\x202c end"),
        QString::fromUtf16(u"\x0104") + QString(3000, u'w'),
        QString::fromUtf16(u"\x007Esee http://example.com/a_(b) #tag @me /go `x` ```pre``` me@a.io"),
        QString::fromUtf16(u"\x0806#tag @name ") + QStringLiteral("a@") + QString(70000, u'b') +
            QStringLiteral(".com tail"),
        QString::fromUtf16(u"\x0046```") + QString(40000, u'\n') + QStringLiteral("```"),
    };
    for (const QString& input : corpus) {
        parseAndUse(input);
    }
    QRandomGenerator random(0x5EED);
    const int rounds = 1500;
    for (int i = 0; i < rounds; ++i) {
        parseAndUse(randomInput(random));
    }
    std::printf("parsed %d inputs\n", int(std::size(corpus)) + rounds);
    return 0;
}
#endif

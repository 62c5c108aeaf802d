/*
 * Finds a flag by spelling its country code in regional indicators. Each letter becomes a
 * surrogate pair packed in 32 bits, the two pairs form a 64-bit code, and the text of that code
 * goes to the emoji matcher.
 */
#include "gui/emoji/emojiflags.h"

#include "gui/emoji/emojimatcher.h"

namespace cvd::gui {

namespace {

// U+1F1A5 + 'A' is U+1F1E6, the regional indicator A.
constexpr char32_t RegionalIndicatorOffset = 0x1F1A5;

quint32 surrogateWord(QChar letter)
{
    // For 'd' this is 0x44 + 0x1F1A5 = 0x1F1E9, whose surrogates D83C and DDE9 pack into
    // 0xD83CDDE9.
    const char32_t codePoint = char32_t(qint32(RegionalIndicatorOffset) + qint8(letter.toUpper().toLatin1()));
    return (quint32(QChar::highSurrogate(codePoint)) << 16) | QChar::lowSurrogate(codePoint);
}

void appendWord(QString& text, quint32 word)
{
    // A zero upper half means a character of a single UTF-16 unit.
    if (const char16_t upper = char16_t(word >> 16))
        text.append(QChar(upper));
    text.append(QChar(char16_t(word & 0xFFFF)));
}

} // namespace

QString emojiCodeToText(quint64 code)
{
    QString text;
    if (!code)
        return text;
    const auto upper = quint32(code >> 32);
    const auto lower = quint32(code & 0xFFFFFFFF);
    if (!upper) {
        appendWord(text, lower);
        return text;
    }
    appendWord(text, upper);
    if (lower)
        appendWord(text, lower);
    return text;
}

EmojiPtr flagEmoji(const QString& code)
{
    if (code.size() != 2)
        return nullptr;
    const quint64 emojiCode = (quint64(surrogateWord(code[0])) << 32) | surrogateWord(code[1]);
    const QString text = emojiCodeToText(emojiCode);
    return findEmoji(text.constData(), text.constData() + text.size(), nullptr);
}

} // namespace cvd::gui

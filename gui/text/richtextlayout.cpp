#include "gui/text/emojiblock.h"
#include "gui/text/newlineblock.h"
#include "gui/text/richtext.h"
#include "gui/text/skipblock.h"
#include "gui/text/textblock.h"
#include "gui/text/textstyle.h"

#include <algorithm>

namespace cvd::gui {

namespace {

qint32 blockRightBearing(const ITextBlock* block)
{
    return block->type() == TextType ? static_cast<const TextBlock*>(block)->rightBearing() : 0;
}

} // namespace

int RichText::blockHeight(const ITextBlock* block) const
{
    if (block->type() == SkipType) {
        return static_cast<const SkipBlock*>(block)->height();
    }
    return int(std::max(float(m_font->height), currentRichTextStyle().lineHeight));
}

bool RichText::isEmojiOnly() const
{
    if (m_blocks.size() < 2 || m_blocks.constLast()->type() != SkipType) {
        return false;
    }
    int emoji = 0;
    for (const ITextBlock* block : m_blocks) {
        const TextBlockType type = block->type();
        if (type == EmojiType) {
            if (++emoji > 3) {
                return false;
            }
        } else if (type != SkipType) {
            return false;
        }
    }
    return true;
}

void RichText::measure(bool initial, quint32 direction)
{
    m_naturalWidth = 0;
    m_naturalHeight = 0;
    qint32 lineWidth = 0;
    int lineHeight = 0;
    qint32 lastTrailingSpace = 0;
    qint32 lastRightBearing = 0;
    int paragraphStart = 0;
    NewlineBlock* lastNewline = nullptr;
    const bool emojiOnly = isEmojiOnly();

    const auto setParagraphDirection = [&](int end) {
        const quint32 value =
            direction == 0 || direction == 1 ? direction : detectTextDirection(m_text, paragraphStart, end);
        if (lastNewline) {
            lastNewline->setNextParagraphDirection(int(value));
        } else {
            m_direction = value;
        }
    };

    for (ITextBlock* block : std::as_const(m_blocks)) {
        const TextBlockType type = block->type();
        if (type == EmojiType) {
            static_cast<EmojiBlock*>(block)->updateWidth(emojiOnly);
        }
        const int height = blockHeight(block);
        if (type == NewlineType) {
            if (initial) {
                setParagraphDirection(block->from());
            }
            m_naturalHeight += lineHeight ? lineHeight : height;
            m_naturalWidth = std::max(m_naturalWidth, lineWidth);
            lineWidth = block->width();
            lastTrailingSpace = block->trailingSpace();
            lastRightBearing = 0;
            lineHeight = 0;
            paragraphStart = block->from();
            lastNewline = static_cast<NewlineBlock*>(block);
            continue;
        }
        const qint32 bearing = blockRightBearing(block);
        lineWidth += block->leadingSpace() + block->width() - bearing + lastTrailingSpace + lastRightBearing;
        lastTrailingSpace = block->trailingSpace();
        lastRightBearing = bearing;
        lineHeight = std::max(lineHeight, height);
    }
    if (initial) {
        setParagraphDirection(int(m_text.size()));
    }
    if (lineWidth <= 0) {
        return;
    }
    if (lineHeight == 0 && !m_blocks.isEmpty()) {
        lineHeight = blockHeight(m_blocks.constLast());
    }
    m_naturalHeight += lineHeight;
    m_naturalWidth = std::max(m_naturalWidth, lineWidth);
}

int RichText::heightForWidth(int width) const
{
    const qint32 w = std::max(width << 6, m_minLayoutWidth);
    if (w >= m_naturalWidth) {
        return m_naturalHeight;
    }
    int height = 0;
    qint32 remaining = w;
    int lineHeight = 0;
    qint32 lastTrailingSpace = 0;
    qint32 lastRightBearing = 0;
    bool noBreakYet = true;
    const bool emojiOnly = isEmojiOnly();

    for (ITextBlock* block : m_blocks) {
        const TextBlockType type = block->type();
        if (type == EmojiType) {
            static_cast<EmojiBlock*>(block)->updateWidth(emojiOnly);
        }
        const int blockH = blockHeight(block);
        if (type == NewlineType) {
            lastTrailingSpace = block->trailingSpace();
            remaining = w - block->width();
            noBreakYet = true;
            height += lineHeight ? lineHeight : blockH;
            lineHeight = 0;
            lastRightBearing = 0;
            continue;
        }
        const qint32 bearing = blockRightBearing(block);
        const qint32 cost =
            block->leadingSpace() + block->width() - bearing + lastTrailingSpace + lastRightBearing;
        if (cost <= remaining) {
            remaining -= cost;
            lineHeight = std::max(lineHeight, blockH);
            noBreakYet = false;
            lastTrailingSpace = block->trailingSpace();
            lastRightBearing = bearing;
            continue;
        }
        if (type == EmojiType || type == SkipType) {
            height += lineHeight;
            noBreakYet = true;
            lineHeight = std::max(blockH, 0);
            remaining = w - block->width();
            lastTrailingSpace = block->trailingSpace();
            lastRightBearing = 0;
            continue;
        }
        const QList<TextBlockWord>& words = static_cast<const TextBlock*>(block)->words();
        if (words.isEmpty()) {
            lastTrailingSpace += block->leadingSpace();
            noBreakYet = false;
            lineHeight = std::max(lineHeight, blockH);
            continue;
        }
        // Word by word; a line may always end before the block's first word.
        qsizetype breakAt = 0;
        int breakLineHeight = lineHeight;
        const qsizetype count = words.size();
        for (qsizetype i = 0; i < count; ++i) {
            const TextBlockWord& word = words.at(i);
            const qint32 magnitude = word.width < 0 ? -word.width : word.width;
            const qint32 wordCost = magnitude - word.rightBearing + lastTrailingSpace + lastRightBearing +
                                    (i == 0 ? block->leadingSpace() : 0);
            if (wordCost <= remaining) {
                remaining -= wordCost;
                lastRightBearing = word.rightBearing;
                lastTrailingSpace = word.trailingSpace;
                lineHeight = std::max(lineHeight, blockH);
                if (word.width >= 0) {
                    noBreakYet = false;
                    breakAt = i + 1;
                    breakLineHeight = lineHeight;
                } else if (noBreakYet) {
                    breakAt = i + 1;
                    breakLineHeight = lineHeight;
                }
                continue;
            }
            if (breakAt < i) {
                height += breakLineHeight;
                i = breakAt;
            } else {
                height += lineHeight;
            }
            const TextBlockWord& start = words.at(i);
            noBreakYet = true;
            lineHeight = std::max(blockH, 0);
            remaining = w - (start.width < 0 ? -start.width : start.width) + start.rightBearing;
            lastRightBearing = start.rightBearing;
            lastTrailingSpace = start.trailingSpace;
            breakAt = i + 1;
            breakLineHeight = lineHeight;
        }
    }
    return remaining < w ? height + lineHeight : height;
}

void RichText::dropTrailingSkip()
{
    m_text.truncate(m_blocks.constLast()->from());
    delete m_blocks.takeLast();
}

void RichText::setTrailingSkip(int width, int height)
{
    if (!m_blocks.isEmpty() && m_blocks.constLast()->type() == SkipType) {
        const auto* skip = static_cast<const SkipBlock*>(m_blocks.constLast());
        if (((skip->width() + 32) >> 6) == width && skip->height() == height) {
            return;
        }
        dropTrailingSkip();
    }
    m_text.append(QLatin1Char('_'));
    m_blocks.append(new SkipBlock(m_font, m_text, quint16(m_text.size() - 1), width, height, 0));
    measure(false, 2);
}

void RichText::removeTrailingSkip()
{
    if (m_blocks.isEmpty() || m_blocks.constLast()->type() != SkipType) {
        return;
    }
    dropTrailingSkip();
    measure(false, 2);
}

quint32 detectTextDirection(const QString& text, int from, int to)
{
    const QChar* chars = text.constData();
    for (int i = from; i < to; ++i) {
        char32_t code = chars[i].unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < to && chars[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(chars[i], chars[i + 1]);
            ++i;
        }
        switch (QChar::direction(code)) {
        case QChar::DirL:
            return 0;
        case QChar::DirR:
        case QChar::DirAL:
            return 1;
        default:
            break;
        }
    }
    return 2;
}

} // namespace cvd::gui

#include "gui/text/textrenderer.h"

#include "gui/text/bidilevels.h"
#include "gui/text/emojiblock.h"
#include "gui/text/newlineblock.h"
#include "gui/text/skipblock.h"
#include "gui/text/textblock.h"
#include "gui/text/textstyle.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace cvd::gui {

TextRenderer::TextRenderer(QPainter* painter, const RichText& text)
    : m_painter(painter)
    , m_text(text)
{}

TextRenderer::~TextRenderer() = default;

const ITextBlock* TextRenderer::blockAt(int index) const
{
    if (index == m_elidedBlockIndex && m_ellipsisBlock) {
        return m_ellipsisBlock.get();
    }
    return m_text.blocks().at(index);
}

int TextRenderer::blockEnd(int index) const
{
    return index + 1 < m_text.blocks().size() ? blockAt(index + 1)->from() : m_textLength;
}

int TextRenderer::blockHeight(const ITextBlock* block) const
{
    if (block->type() == SkipType) {
        return static_cast<const SkipBlock*>(block)->height();
    }
    return int(std::max(currentRichTextStyle().lineHeight, float(m_fontHeight)));
}

void TextRenderer::run(int left, int top, int width, Qt::Alignment alignment, int visibleTop,
                       int visibleBottom, TextRange selection)
{
    if (m_text.text().isEmpty()) {
        return;
    }
    const QList<ITextBlock*>& blocks = m_text.blocks();
    m_blocksCount = int(blocks.size());
    if (m_painter) {
        m_painter->setFont(m_text.font()->font);
        m_savedPen = m_painter->pen();
    }
    m_x = left << 6;
    m_y = top;
    m_visibleTop = top + visibleTop;
    m_visibleBottom = visibleBottom < 0 ? -1 : top + visibleBottom;
    if (elideAtEnd) {
        m_elideBottom = m_visibleBottom;
    }
    m_selection = selection;
    m_width = m_roomLeft = width << 6;
    m_chars = m_text.text().constData();
    m_textLength = int(m_text.text().size());
    if (m_painter) {
        const QRectF clip = m_painter->clipBoundingRect();
        if (clip.width() > 0 || clip.height() > 0) {
            if (clip.top() > m_visibleTop) {
                m_visibleTop = int(clip.top());
            }
            const int clipBottom = int(clip.top() + clip.height());
            if (m_visibleBottom < 0 || m_visibleBottom > clipBottom) {
                m_visibleBottom = clipBottom;
            }
        }
    }
    m_alignment = alignment;
    m_paragraphDirection = m_text.direction() == 1 ? 1 : 0;
    if (blocks.constFirst()->type() != NewlineType) {
        prepareParagraph(0);
    }
    m_lineStart = 0;
    m_lineStartBlock = 0;
    m_lineHeight = 0;
    m_fontHeight = m_text.font()->height;
    qint32 lastTrailingSpace = 0;
    qint32 lastRightBearing = 0;
    bool wordSplitLine = true;
    const bool emojiOnly = m_text.isEmojiOnly();

    // The rule for trimCount on a line that begins after a break.
    const auto trimNewLine = [&](int height) {
        if (elideAtEnd && trimCount > 0 && m_y + height >= m_elideBottom) {
            m_roomLeft -= trimCount << 6;
        }
    };

    for (int i = 0; i < m_blocksCount; ++i) {
        ITextBlock* b = blocks.at(i);
        const int height = blockHeight(b);
        const TextBlockType type = b->type();
        const qint32 bearing = type == TextType ? static_cast<const TextBlock*>(b)->rightBearing() : 0;
        if (type == EmojiType) {
            static_cast<EmojiBlock*>(b)->updateWidth(emojiOnly);
        }
        if (type == NewlineType) {
            if (!m_lineHeight) {
                m_lineHeight = height;
            }
            const int lineEnd = blockEnd(i);
            if (!drawLine(lineEnd, i + 1 < m_blocksCount ? i + 1 : -1)) {
                return;
            }
            m_y += m_lineHeight;
            m_lineStart = lineEnd;
            m_lineStartBlock = i + 1;
            m_lineHeight = 0;
            m_roomLeft = m_width - b->width();
            lastTrailingSpace = b->trailingSpace();
            lastRightBearing = 0;
            trimNewLine(height);
            const int next = static_cast<const NewlineBlock*>(b)->nextParagraphDirection();
            m_paragraphDirection = next == 1 ? 1 : 0;
            prepareParagraph(i + 1);
            wordSplitLine = true;
            continue;
        }
        const qint32 rest =
            m_roomLeft + bearing - b->width() - b->leadingSpace() - lastTrailingSpace - lastRightBearing;
        if (rest >= 0) {
            m_roomLeft = rest;
            lastTrailingSpace = b->trailingSpace();
            lastRightBearing = bearing;
            m_lineHeight = std::max(m_lineHeight, height);
            wordSplitLine = false;
            continue;
        }
        if (type == EmojiType || type == SkipType) {
            int lineEnd = b->from();
            if (elideAtEnd && std::max(m_lineHeight, height) + m_y >= m_elideBottom) {
                m_lineHeight = std::max(m_lineHeight, height);
                lineEnd = blockEnd(i);
            }
            if (!drawLine(lineEnd, i)) {
                return;
            }
            m_y += m_lineHeight;
            m_lineHeight = std::max(height, 0);
            m_lineStart = b->from();
            m_lineStartBlock = i;
            lastTrailingSpace = b->trailingSpace();
            lastRightBearing = 0;
            m_roomLeft = m_width - b->width();
            trimNewLine(height);
            wordSplitLine = true;
            continue;
        }
        const QList<TextBlockWord>& words = static_cast<const TextBlock*>(b)->words();
        if (words.isEmpty()) {
            lastTrailingSpace += b->leadingSpace();
            m_lineHeight = std::max(m_lineHeight, height);
            wordSplitLine = false;
            continue;
        }
        qint32 wordRest = m_roomLeft;
        qsizetype breakWord = 0;
        qint32 breakRest = wordRest;
        int breakLineHeight = m_lineHeight;
        int runningHeight = m_lineHeight;
        qint32 lead = b->leadingSpace();
        const qsizetype count = words.size();
        for (qsizetype w = 0; w < count; ++w) {
            const TextBlockWord* word = &words.at(w);
            const qint32 magnitude = word->width < 0 ? -word->width : word->width;
            wordRest =
                wordRest + word->rightBearing - magnitude - lead - lastTrailingSpace - lastRightBearing;
            lead = 0;
            if (wordRest >= 0) {
                runningHeight = std::max(runningHeight, height);
                m_lineHeight = runningHeight;
                m_roomLeft = wordRest;
                lastTrailingSpace = word->trailingSpace;
                lastRightBearing = word->rightBearing;
                if (word->width >= 0 || wordSplitLine) {
                    if (word->width >= 0) {
                        wordSplitLine = false;
                    }
                    breakWord = w + 1;
                    breakRest = wordRest;
                    breakLineHeight = m_lineHeight;
                }
                continue;
            }
            int lineEnd;
            if (elideAtEnd && std::max(runningHeight, height) + m_y >= m_elideBottom) {
                m_lineHeight = std::max(runningHeight, height);
                lineEnd = w + 1 < count ? words.at(w + 1).from : blockEnd(i);
            } else {
                if (breakWord < w) {
                    m_roomLeft = breakRest;
                    m_lineHeight = breakLineHeight;
                    w = breakWord;
                    word = &words.at(w);
                }
                lineEnd = word->from;
            }
            if (!drawLine(lineEnd, i)) {
                return;
            }
            m_y += m_lineHeight;
            m_lineHeight = runningHeight = std::max(height, 0);
            m_lineStart = word->from;
            m_lineStartBlock = i;
            lastTrailingSpace = word->trailingSpace;
            lastRightBearing = word->rightBearing;
            const qint32 startMagnitude = word->width < 0 ? -word->width : word->width;
            m_roomLeft = wordRest = m_width + word->rightBearing - startMagnitude;
            trimNewLine(height);
            wordSplitLine = true;
            breakWord = w + 1;
            breakRest = wordRest;
            breakLineHeight = m_lineHeight;
        }
    }
    if (m_lineStart < m_textLength && !drawLine(m_textLength, -1)) {
        return;
    }
    if (probePosition) {
        writeCharacter(m_textLength, false, false);
    }
}

void TextRenderer::writeCharacter(int position, bool after, bool upon)
{
    *probePosition = quint16(position);
    if (probeCaretAfter) {
        *probeCaretAfter = after;
    }
    if (probeOverCharacter) {
        *probeOverCharacter = upon;
    }
}

void TextRenderer::prepareParagraph(int firstBlock)
{
    m_paragraphFirstBlock = firstBlock;
    if (firstBlock >= m_blocksCount) {
        m_paragraphStart = m_textLength;
        m_paragraphLength = 0;
    } else {
        m_paragraphStart = blockAt(firstBlock)->from();
        int end = m_textLength;
        for (int i = firstBlock; i < m_blocksCount; ++i) {
            if (blockAt(i)->type() == NewlineType) {
                end = blockAt(i)->from();
                break;
            }
        }
        m_paragraphLength = end - m_paragraphStart;
    }
    m_paragraphLevels.resize(0);
}

void TextRenderer::analyzeParagraphBidi()
{
    if (m_paragraphLength == 0 || !m_paragraphLevels.isEmpty()) {
        return;
    }
    const int start = m_paragraphStart;
    const int length = m_paragraphLength;
    const int blockCount = m_blocksCount;
    const auto isObject = [this](int block) {
        const TextBlockType type = blockAt(block)->type();
        return type == EmojiType || type == SkipType;
    };
    bool plain = true;
    if (m_paragraphDirection == 0) {
        int block = m_paragraphFirstBlock;
        for (int i = 0; i < length && plain; ++i) {
            while (block + 1 < blockCount && blockAt(block + 1)->from() <= start + i) {
                ++block;
            }
            if (m_chars[start + i].unicode() >= 0x590 && !isObject(block)) {
                plain = false;
            }
        }
    } else {
        plain = false;
    }
    m_paragraphLevels.resize(length);
    if (plain) {
        std::memset(m_paragraphLevels.data(), 0, size_t(length));
        m_paragraphHasBidi = false;
        return;
    }
    QVarLengthArray<QChar::Direction, 4096> classes(length);
    int block = m_paragraphFirstBlock;
    for (int i = 0; i < length; ++i) {
        while (block + 1 < blockCount && blockAt(block + 1)->from() <= start + i) {
            ++block;
        }
        classes[i] = isObject(block) ? QChar::DirCS : m_chars[start + i].direction();
    }
    BidiEmbeddingState state(m_paragraphDirection == 1);
    m_paragraphHasBidi = resolveBidiLevels(m_paragraphLevels.data(), classes.constData(), length, state);
}

void TextRenderer::setElisionLevels(int position, int count)
{
    const int k = position - m_paragraphStart + count;
    if (m_paragraphLevels.size() < k) {
        m_paragraphLevels.resize(k);
    }
    for (int i = k - count; i < k; ++i) {
        m_paragraphLevels[i] = quint8(m_paragraphDirection == 1 ? 1 : 0);
    }
}

} // namespace cvd::gui

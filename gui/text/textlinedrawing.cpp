// The line drawing of the renderer: shaping, bidirectional order, painting, elision and the
// lookups, on Qt's private text engine.
#include "gui/emoji/emojisprites.h"
#include "gui/text/emojiblock.h"
#include "gui/text/skipblock.h"
#include "gui/text/textblock.h"
#include "gui/text/textrenderer.h"
#include "gui/text/textstyle.h"

#include <QtCore/private/qunicodetools_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qtextengine_p.h>

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace cvd::gui {

namespace {

// Must stay three characters long: the elision code adds and subtracts 3 for it.
const QString& ellipsis()
{
    static const QString text = QStringLiteral("...");
    return text;
}

// These blocks get their width from the block itself, not from shaped glyphs.
bool isObjectBlock(const ITextBlock* block)
{
    const TextBlockType type = block->type();
    return type == EmojiType || type == SkipType;
}

// The glyphs of an item's part between two of its character positions.
struct GlyphSpan
{
    int from = 0;
    int to = 0;
    QFixed width;
};

// The item must be shaped already, and itemStart must lie inside it.
GlyphSpan glyphSpan(const QTextEngine& engine, const QScriptItem& si, int itemLength, int itemStart,
                    int itemEnd)
{
    const QGlyphLayout glyphs = engine.shapedGlyphs(&si);
    const unsigned short* clusters = engine.logClusters(&si);
    GlyphSpan span;
    span.from = clusters[itemStart - si.position];
    // The cluster table ends with the item, so at the item's end the glyph count closes the span
    // instead; elsewhere the span stops at the first glyph of the character at itemEnd.
    span.to = itemEnd == si.position + itemLength ? si.num_glyphs : clusters[itemEnd - si.position];
    for (int g = span.from; g < span.to; ++g) {
        span.width += glyphs.effectiveAdvance(g);
    }
    return span;
}

} // namespace

// The link colour wins over the code colour for code inside a link.
const QPen& TextRenderer::blockPen(const ITextBlock* block) const
{
    const RichTextStyle& style = currentRichTextStyle();
    if (block->linkIndex()) {
        return style.linkColor.pen();
    }
    if (block->styleFlags() & (Code | Pre)) {
        return style.codeColor.pen();
    }
    return m_savedPen;
}

// Needs m_lineEngine to point to a live engine whose font is m_currentFont, since an unchanged
// font returns early without touching the engine.
void TextRenderer::applyBlockFont(const ITextBlock* block)
{
    const StyleFont& base = m_text.font();
    StyleFont font = block->styleFlags() ? blockStyleFont(base, block->styleFlags()) : base;
    const RichTextStyle& style = currentRichTextStyle();
    if (block->linkIndex() && !style.linkFont.isNull() && !(style.linkFont == base)) {
        font = style.linkFont;
    }
    if (font == m_currentFont) {
        return;
    }
    if (font->family == base->family) {
        // A link font of the text's family adds only its flags, at the text's size.
        font = blockStyleFont(base, block->styleFlags() | quint32(font->flags & 7));
    }
    m_currentFont = font;
    m_lineEngine->fnt = font->font;
    // The engine keeps the font engines it has looked up, so without the reset it would go on
    // shaping with the previous font.
    m_lineEngine->resetFontEngineCache();
}

// Builds the engine's items by hand, in place of Qt's own itemizing, so that the bidi levels are
// those of the whole paragraph and an item does not cross a block's edge. Must run before shaping,
// which would otherwise find no items of this kind.
void TextRenderer::itemize(const QString& lineText)
{
    QTextEngine& engine = *m_lineEngine;
    engine.validate();
    const int length = int(lineText.size());
    if (!engine.layoutData->items.isEmpty() || length == 0) {
        return;
    }
    engine.layoutData->hasBidi = m_paragraphHasBidi;
    QVarLengthArray<QScriptAnalysis, 512> analysis(length);
    std::memset(static_cast<void*>(analysis.data()), 0, sizeof(QScriptAnalysis) * size_t(length));
    QVarLengthArray<int, 512> blockOf(length);
    // Turns an index in the line text into one in the paragraph's levels; positions outside them
    // get the paragraph's base level.
    const int offset = m_shapeStart - m_paragraphStart;
    const quint8 baseLevel = m_paragraphDirection == 1 ? 1 : 0;
    for (int i = 0; i < length; ++i) {
        const int at = offset + i;
        analysis[i].bidiLevel = at >= 0 && at < m_paragraphLevels.size() ? m_paragraphLevels[at] : baseLevel;
    }
    QUnicodeTools::ScriptItemArray scripts;
    QUnicodeTools::initScripts(lineText, &scripts);
    for (qsizetype s = 0; s < scripts.size(); ++s) {
        const qsizetype end = s + 1 < scripts.size() ? scripts.at(s + 1).position : length;
        for (qsizetype i = scripts.at(s).position; i < end; ++i) {
            analysis[i].script = scripts.at(s).script;
        }
    }
    int block = m_lineStartBlock;
    for (int i = 0; i < length; ++i) {
        // A character belongs to the last block that starts at or before it, so blocks that start
        // at the same place are stepped over up to the last.
        while (block + 1 < m_blocksCount && blockAt(block + 1)->from() <= m_shapeStart + i) {
            ++block;
        }
        blockOf[i] = block;
        if (isObjectBlock(blockAt(block))) {
            analysis[i].script = QChar::Script_Common;
            analysis[i].flags = QScriptAnalysis::Object;
        } else {
            analysis[i].flags = QScriptAnalysis::None;
        }
    }
    QScriptItemArray& items = engine.layoutData->items;
    int start = 0;
    for (int i = 1; i <= length; ++i) {
        // A run ends where the block, level, flags or script changes, except that a dot joins the
        // script before it. Runs are also limited to 4096 characters: 5000 alike give items at 0
        // and 4096. The loop goes one past the end to close the last run.
        if (i < length && blockOf[i] == blockOf[start] &&
            analysis[i].bidiLevel == analysis[start].bidiLevel &&
            analysis[i].flags == analysis[start].flags &&
            (analysis[i].script == analysis[start].script || lineText.at(i) == u'.') && i - start < 4096) {
            continue;
        }
        items.append(QScriptItem(start, analysis[start]));
        start = i;
    }
}

// from and length count within the line text, context characters included in from. Afterwards
// m_currentFont is the font of the last item's block, in which elideLine then measures the
// ellipsis.
void TextRenderer::shapeLine(int from, int length)
{
    QTextEngine& engine = *m_lineEngine;
    const int first = engine.findItem(from);
    const int last = engine.findItem(from + length - 1, first);
    int block = m_lineStartBlock;
    applyBlockFont(blockAt(block));
    if (first < 0 || last < first) {
        return;
    }
    for (int item = first; item <= last; ++item) {
        const QScriptItem& si = engine.layoutData->items.at(item);
        while (block + 1 < m_blocksCount && blockAt(block + 1)->from() <= m_shapeStart + si.position) {
            // The font must be set before the item is shaped, as the engine shapes with whatever
            // font it holds at that time.
            applyBlockFont(blockAt(++block));
        }
        // Objects have no glyphs to shape; elideLine and drawLine set their widths from the
        // blocks.
        if (si.analysis.flags != QScriptAnalysis::Object) {
            engine.shape(item);
        }
    }
}

void TextRenderer::fillSelection(qint32 x, qint32 width)
{
    // x and width are 26.6, so 96 is 1.5 pixels, while the vertical values are whole pixels.
    m_painter->fillRect(QRectF(x / 64., m_y + m_lineInset, width / 64., m_fontHeight),
                        currentRichTextStyle().selectionColor.brush());
}

void TextRenderer::lookUpLink(const ITextBlock* block, bool overText)
{
    const quint16 index = block->linkIndex();
    // The link counts only within the font's height, not in the extra space of a taller line.
    // Indexes start at 1, hence the step back by one in the list.
    if (index && index <= m_text.links().size() && probeY >= m_y + m_lineInset &&
        probeY < m_y + m_lineInset + m_fontHeight) {
        *probeLink = m_text.links().at(index - 1);
    }
    if (probeOverText && overText) {
        *probeOverText = true;
    }
}

// A negative endBlock means that the line runs to the last block. Otherwise the next block must be
// endBlock and start at or past the trimmed end, so that nothing shown on this line follows.
bool TextRenderer::isLastOfLine(int index, int endBlock, int trimmedEnd) const
{
    const int next = index + 1;
    const int end = endBlock < 0 ? m_blocksCount : endBlock;
    return next >= end && (endBlock < 0 || blockAt(endBlock)->from() >= trimmedEnd);
}

// Returns false when the line starts below the visible part or a lookup has been answered, and
// true otherwise, even if nothing was drawn. The steps depend on each other: trim, elide, align,
// answer probes beside the text, fill the margins, then shape and walk the items in visual order.
bool TextRenderer::drawLine(int lineEnd, int endBlock)
{
    // Centres the text in the line: a height of 20 with a font height of 16 gives an inset of 2.
    m_lineInset = (m_lineHeight - m_fontHeight) / 2;
    // A negative bottom means no limit.
    if (m_visibleBottom >= 0 && m_y + m_lineInset >= m_visibleBottom) {
        return false;
    }
    if (m_y + m_lineInset + m_fontHeight <= m_visibleTop) {
        return true;
    }
    int trimmedEnd = lineEnd;
    while (trimmedEnd > m_lineStart) {
        const char16_t c = m_chars[trimmedEnd - 1].unicode();
        // Line feeds at the end are dropped, and spaces too unless one is the line's first
        // character, so a line of spaces alone keeps one.
        if (c == u'\n' || (c == u' ' && trimmedEnd - 1 > m_lineStart)) {
            --trimmedEnd;
        } else {
            break;
        }
    }
    // Elision needs text after this line, as told by endBlock, and a line whose bottom reaches the
    // limit.
    const bool elideThisLine = elideAtEnd && endBlock >= 0 && m_y + m_lineHeight >= m_elideBottom;
    const ITextBlock* startBlock = blockAt(m_lineStartBlock);
    // Up to two characters of the same block before the line are shaped with it, since letters may
    // join or kern across the break. A block from 10 and a line from 11 give a context of 1. The
    // later clipping to the line keeps them from being drawn.
    const int context = startBlock->from() < m_lineStart ? std::min(m_lineStart - startBlock->from(), 2) : 0;
    m_shapeStart = m_lineStart - context;
    int shapeEnd = trimmedEnd;
    // The same is done at the end when the line breaks inside a block: up to two more characters,
    // but not beyond that block.
    if (endBlock >= 0 && blockAt(endBlock)->from() < trimmedEnd && !elideThisLine) {
        shapeEnd = std::min(trimmedEnd + 2, blockEnd(endBlock));
    }
    QString lineText = elideThisLine ? QString(m_chars + m_shapeStart, shapeEnd - m_shapeStart)
                                     : QString::fromRawData(m_chars + m_shapeStart, shapeEnd - m_shapeStart);
    int lineLength = trimmedEnd - m_lineStart;
    if (elideThisLine) {
        // elideLine reads and changes the levels, so they must be worked out first; other lines do
        // this below, after the exit for an empty line.
        analyzeParagraphBidi();
        elideLine(lineText, context, lineLength, endBlock, 0);
    }
    const bool rightToLeft = m_paragraphDirection == 1;
    qint32 lineX = m_x;
    if (m_alignment & Qt::AlignHCenter) {
        // Half the free room, rounded to a whole pixel: 200 gives 100, then 128, which is 2
        // pixels.
        lineX += (m_roomLeft / 2 + 32) & ~63;
    } else if (((m_alignment & Qt::AlignLeft) && rightToLeft) ||
               ((m_alignment & Qt::AlignRight) && !rightToLeft)) {
        // Left and right act as start and end: in a right-to-left paragraph, left alignment moves
        // the line to the right edge and right alignment leaves it at the left.
        lineX += m_roomLeft;
    }
    // When a box follows, the selection fill stops at the line's end instead of running on to the
    // edge.
    const bool endsBeforeBox = endBlock < 0 || blockAt(endBlock)->type() != SkipType;
    if (probePosition) {
        const qint32 contentEnd = lineX + (m_width - m_roomLeft);
        const bool before = probeX < lineX;
        if (before || probeX >= contentEnd) {
            // Left of the text is the start of a left-to-right line but the end of a right-to-left
            // one, and the reverse on the other side. The probe then snaps to the line's first or
            // last character.
            const bool atStart = before != rightToLeft;
            if (atStart) {
                writeCharacter(m_lineStart, false,
                               (before ? probeX >= m_x : probeX < m_x + m_width) && m_lineStart > 0);
            } else {
                writeCharacter(lineEnd > m_lineStart ? lineEnd - 1 : m_lineStart, lineEnd > m_lineStart,
                               (before ? probeX >= m_x : probeX < m_x + m_width) && lineEnd < m_textLength &&
                                   endsBeforeBox);
            }
            return false;
        }
    }
    if (m_painter && m_selection.from < m_selection.to) {
        const TextRange& sel = m_selection;
        // The blank room beside the text is filled only where the selection crosses to a
        // neighbouring line. For a line from 10 to 20, a selection from 5 to 15 covers the start
        // but not the end, so only the margin on the start side is filled.
        const bool coversStart = sel.to > m_lineStart && m_lineStart > 0 && sel.from <= m_lineStart;
        const bool coversEnd =
            sel.to >= lineEnd && lineEnd < m_textLength && sel.from < lineEnd && endsBeforeBox;
        if (lineX > m_x && (rightToLeft ? coversEnd : coversStart)) {
            fillSelection(m_x, lineX - m_x);
        }
        const qint32 rightStart = lineX + (m_width - m_roomLeft);
        if (m_x + m_width > rightStart && (rightToLeft ? coversStart : coversEnd)) {
            fillSelection(rightStart, m_x + m_width - rightStart);
        }
    }
    if (!elideThisLine) {
        // Nothing is left to shape, and the margins and probes beside the text are already dealt
        // with.
        if (trimmedEnd == m_lineStart) {
            return true;
        }
        analyzeParagraphBidi();
    }

    // Must match the font the engine is made with, because applyBlockFont compares against it.
    m_currentFont = m_text.font();
    QStackTextEngine engine(lineText, m_currentFont->font);
    engine.option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // After an elision the pointer still names elideLine's own engine, which is gone, so it is set
    // anew before itemize uses it.
    m_lineEngine = &engine;
    itemize(lineText);
    shapeLine(context, lineLength);

    const int first = engine.findItem(context);
    const int last = engine.findItem(context + lineLength - 1, std::max(first, 0));
    if (first < 0 || last < first) {
        restoreElidedBlock();
        return true;
    }
    const int itemCount = last - first + 1;
    // Where the ellipsis an elided line ends with starts.
    const int ellipsisAt = elideThisLine ? m_shapeStart + int(lineText.size()) - 3 : -1;
    QVarLengthArray<int, 256> visualOrder(itemCount);
    QVarLengthArray<quint8, 256> levels(itemCount);
    int block = m_lineStartBlock;
    for (int k = 0; k < itemCount; ++k) {
        QScriptItem& si = engine.layoutData->items[first + k];
        while (block + 1 < m_blocksCount && blockAt(block + 1)->from() <= m_shapeStart + si.position) {
            ++block;
        }
        const ITextBlock* b = blockAt(block);
        if (b->type() == SkipType) {
            // Level 0 makes the reordering treat a box as left to right, whatever the text around
            // it.
            si.analysis.bidiLevel = 0;
        }
        levels[k] = quint8(si.analysis.bidiLevel);
        if (si.analysis.flags == QScriptAnalysis::Object && isObjectBlock(b)) {
            // The ellipsis follows an object at once: the space after it is what was cut.
            const bool lastOfLine =
                isLastOfLine(block, endBlock, trimmedEnd) || blockEnd(block) == ellipsisAt;
            // Objects are not shaped, so the width used for drawing and lookups is set here; at
            // the line's end the space after the object is left out.
            si.width = QFixed::fromFixed(b->width() + (lastOfLine ? 0 : b->trailingSpace()));
        }
    }
    // Gives, for a place on the screen counted from the left, the logical index of the item to put
    // there.
    QTextEngine::bidiReorder(itemCount, levels.constData(), visualOrder.data());

    block = m_lineStartBlock;
    const int baseline = m_y + m_lineInset + m_text.font()->ascent;
    const int emojiTop = m_y + m_lineInset + (m_fontHeight - emojiSize()) / 2;
    // The walk starts again from the first block, and the loop changes font and pen only when the
    // block changes, so both are set here first.
    applyBlockFont(blockAt(block));
    if (m_painter) {
        m_painter->setPen(blockPen(blockAt(block)));
    }
    const bool emojiOnly = m_text.isEmojiOnly();
    const bool lookup = probeLink || probePosition;
    const TextRange& sel = m_selection;
    qint32 itemX = lineX;
    for (int v = 0; v < itemCount; ++v) {
        const int item = first + visualOrder[v];
        const QScriptItem& si = engine.layoutData->items.at(item);
        const int at = m_shapeStart + si.position;
        const int before = block;
        // Visual order can go back to an earlier block as well as forward, so the search runs both
        // ways.
        while (block != m_lineStartBlock && blockAt(block)->from() > at) {
            --block;
        }
        while (block + 1 < m_blocksCount && blockAt(block + 1)->from() <= at) {
            ++block;
        }
        const ITextBlock* b = blockAt(block);
        if (block != before) {
            if (m_painter) {
                m_painter->setPen(blockPen(b));
            }
            applyBlockFont(b);
        }
        const bool itemRtl = si.analysis.bidiLevel & 1;
        const int itemLength = engine.length(item);

        if (si.analysis.flags < QScriptAnalysis::TabOrObject) {
            // Clips the item to the line, which leaves out the context characters on either side.
            const int itemStart = std::max(context, si.position);
            const int itemEnd = std::min(context + lineLength, si.position + itemLength);
            const GlyphSpan span = glyphSpan(engine, si, itemLength, itemStart, itemEnd);
            const qint32 itemWidth = span.width.value();
            const QGlyphLayout glyphs = engine.shapedGlyphs(&si);
            const unsigned short* clusters = engine.logClusters(&si);
            // Walks the clusters of the item's part: (first character, count, advance).
            const auto forClusters = [&](auto visit) {
                // Characters of one cluster are handed over together with the advance at their
                // cluster's glyph; a visit that returns false ends the walk.
                int k = itemStart;
                while (k < itemEnd) {
                    const unsigned short g = clusters[k - si.position];
                    int c = k + 1;
                    while (c < itemEnd && clusters[c - si.position] == g) {
                        ++c;
                    }
                    if (!visit(k, c, glyphs.effectiveAdvance(g))) {
                        return;
                    }
                    k = c;
                }
            };
            // The right edge is excluded, so a probe on a border belongs to the item after it.
            if (lookup && probeX >= itemX && probeX < itemX + itemWidth) {
                if (probeLink) {
                    lookUpLink(b, true);
                    return false;
                }
                // A right-to-left item is measured from its right edge towards the left.
                QFixed n = QFixed::fromFixed(itemRtl ? itemX + itemWidth : itemX);
                const QFixed px = QFixed::fromFixed(probeX);
                bool found = false;
                forClusters([&](int k, int c, QFixed advance) {
                    const int m = c - k;
                    for (int q = 0; q < m; ++q) {
                        // A cluster of several characters, such as a ligature, is shared out
                        // evenly. For two characters and an advance of 12, the first ends at 6
                        // with its middle at 3, and the second ends at 12 with its middle at 9.
                        // The middle decides on which side of the character the probe falls.
                        const QFixed end = advance * (q + 1) / QFixed(m);
                        const QFixed middle = advance * (2 * q + 1) / QFixed(2 * m);
                        if (itemRtl ? px >= n - end : px < n + end) {
                            writeCharacter(m_shapeStart + k + q, itemRtl ? px < n - middle : px >= n + middle,
                                           true);
                            found = true;
                            return false;
                        }
                    }
                    n = itemRtl ? n - advance : n + advance;
                    return true;
                });
                if (!found) {
                    // If no cluster took the probe, it goes to the item's last character, or to
                    // its start when the item has none on this line.
                    if (itemEnd > itemStart) {
                        writeCharacter(m_shapeStart + itemEnd - 1, true, true);
                    } else {
                        writeCharacter(m_shapeStart + itemStart, false, true);
                    }
                }
                return false;
            }
            if (m_painter) {
                const int a = m_shapeStart + itemStart;
                const int z = m_shapeStart + itemEnd;
                if (a < sel.to && z > sel.from) {
                    qint32 offset = 0;
                    qint32 selected = itemWidth;
                    // A fully covered item needs no measuring: offset 0 and the whole width hold.
                    if (!(sel.from <= a && z <= sel.to)) {
                        const int s = std::max(0, sel.from - a);
                        const int e = std::min(itemEnd - itemStart, sel.to - a);
                        QFixed off;
                        QFixed sw;
                        // Adds up the advance before the selection and the advance inside it,
                        // sharing out a cluster that is only partly selected. With s = 1 and e =
                        // 3, a two-character cluster of advance 20 gives 10 to each sum; a next
                        // one-character cluster of 8 makes the selected width 18.
                        forClusters([&](int k, int c, QFixed advance) {
                            k -= itemStart;
                            c -= itemStart;
                            if (c <= s) {
                                off += advance;
                            } else if (k >= s && c <= e) {
                                sw += advance;
                            } else {
                                int cut = k;
                                if (k < s) {
                                    off += advance * (s - k) / QFixed(c - k);
                                    cut = s;
                                }
                                sw += advance * (std::min(c, e) - cut) / QFixed(c - k);
                            }
                            return c < e;
                        });
                        offset = off.value();
                        selected = sw.value();
                    }
                    // In a right-to-left item the offset counts from the right edge, so the fill
                    // is mirrored.
                    fillSelection(itemRtl ? itemX + itemWidth - offset - selected : itemX + offset, selected);
                }
                // Qt does not export QTextItemInt's constructors: the item is filled here as they
                // would fill it.
                QTextItemInt gf;
                gf.glyphs = glyphs.mid(span.from, span.to - span.from);
                gf.f = &engine.fnt;
                gf.chars = lineText.constData() + itemStart;
                gf.num_chars = itemEnd - itemStart;
                gf.fontEngine = engine.fontEngine(si);
                gf.logClusters = clusters + (itemStart - si.position);
                gf.width = span.width;
                gf.justified = false;
                gf.ascent = si.ascent;
                gf.descent = si.descent;
                if (itemRtl) {
                    gf.flags |= QTextItem::RightToLeft;
                }
                if (engine.fnt.underline()) {
                    gf.flags |= QTextItem::Underline;
                    gf.underlineStyle = QTextCharFormat::SingleUnderline;
                }
                m_painter->drawTextItem(QPointF(itemX / 64., baseline), gf);
            }
            itemX += itemWidth;
            continue;
        }

        const qint32 width = si.width.value();
        // width may include the space after the object; blockWidth is the object alone.
        const qint32 blockWidth = b->width();
        const int s = b->from();
        int e = blockEnd(block);
        if (lookup && probeX >= itemX && probeX < itemX + width) {
            if (probeLink) {
                lookUpLink(b, b->type() != SkipType);
                return false;
            }
            if (b->type() == SkipType) {
                // A box holds no text to point at, so the probe goes to the line's last shown
                // character, or to the line's start when the paragraph is right to left.
                if (rightToLeft) {
                    writeCharacter(m_lineStart, false, false);
                } else if (trimmedEnd > m_lineStart) {
                    writeCharacter(trimmedEnd - 1, true, false);
                } else {
                    writeCharacter(m_lineStart, false, false);
                }
                return false;
            }
            // The last character may be a space, shown beside the emoji: to its right, or to its
            // left in a right-to-left item. A probe there picks the space and the half of it that
            // was hit; e then moves back so that the rest concerns the emoji alone.
            if (e > s && m_chars[e - 1] == u' ') {
                if (itemRtl && probeX < itemX + (width - blockWidth)) {
                    writeCharacter(e - 1, probeX < itemX + (width - blockWidth) / 2, true);
                    return false;
                }
                if (!itemRtl && probeX >= itemX + blockWidth) {
                    writeCharacter(e - 1, probeX >= itemX + blockWidth + b->trailingSpace() / 2, true);
                    return false;
                }
                --e;
            }
            const qint32 middle = itemX + (itemRtl ? width - blockWidth : 0) + blockWidth / 2;
            // The emoji's first half leads to the place before its first code unit and its second
            // half to the place after its last one, with the sides swapped right to left. A probe
            // so never lands between the code units of one emoji.
            if (probeX < middle) {
                itemRtl&& e > s ? writeCharacter(e - 1, true, true) : writeCharacter(s, false, true);
            } else {
                !itemRtl&& e > s ? writeCharacter(e - 1, true, true) : writeCharacter(s, false, true);
            }
            return false;
        }
        if (m_painter && b->type() == EmojiType) {
            const qint32 emojiX = itemRtl ? itemX + width - blockWidth : itemX;
            const int p = m_shapeStart + si.position;
            const int end = blockEnd(block);
            const bool endsWithSpace = end > s && m_chars[end - 1] == u' ';
            if (p < sel.to) {
                if (p >= sel.from) {
                    // The emoji and the space after it can be selected apart. For an emoji at 4
                    // and 5 with its space at 6, a selection ending at 6 fills the emoji alone,
                    // and one from 6 fills the space alone.
                    if (endsWithSpace && sel.to < end) {
                        fillSelection(emojiX, blockWidth);
                    } else {
                        fillSelection(itemX, width);
                    }
                } else if (endsWithSpace && end - 1 >= sel.from) {
                    if (itemRtl) {
                        fillSelection(itemX, emojiX - itemX);
                    } else {
                        fillSelection(itemX + blockWidth, width - blockWidth);
                    }
                }
            }
            // Rounds to the nearest whole pixel: 100 in 26.6 becomes 2.
            drawEmoji(*m_painter, static_cast<const EmojiBlock*>(b)->emoji(), (emojiX + 32) >> 6, emojiTop,
                      emojiOnly ? 1 : 0);
        }
        // Boxes are not painted but still take up their width.
        itemX += width;
    }
    restoreElidedBlock();
    return true;
}

// Cuts lineText to leave room for the ellipsis and adds it, keeping lineLength, endBlock, the
// levels and the block count in step. Items are taken in logical order and their widths subtracted
// from m_roomLeft; the first emoji, box or glyph that does not fit decides the cut. depth counts
// the repeats after a cut inside a text.
void TextRenderer::elideLine(QString& lineText, int context, int& lineLength, int& endBlock, int depth)
{
    m_currentFont = m_text.font();
    QStackTextEngine engine(lineText, m_currentFont->font);
    engine.option.setTextDirection(m_paragraphDirection == 1 ? Qt::RightToLeft : Qt::LeftToRight);
    m_lineEngine = &engine;
    itemize(lineText);
    int block = m_lineStartBlock;
    int next = block + 1;
    shapeLine(context, lineLength);
    const int ellipsisWidth = m_currentFont->metrics.horizontalAdvance(ellipsis());
    // The ellipsis is paid for in advance, in pixels turned to 26.6: a width of 6400 less 12
    // pixels leaves 5632. What remains at the end is the room drawLine aligns with.
    m_roomLeft = m_width - ((ellipsisWidth + trimCount) << 6);

    const int first = engine.findItem(context);
    const int last = engine.findItem(context + lineLength - 1, std::max(first, 0));
    if (first >= 0 && last >= first) {
        for (int item = first; item <= last; ++item) {
            QScriptItem& si = engine.layoutData->items[item];
            while (next < m_blocksCount && blockAt(next)->from() <= m_shapeStart + si.position) {
                block = next++;
            }
            const ITextBlock* b = blockAt(block);
            const int itemLength = engine.length(item);
            const int itemStart = std::max(context, si.position);
            const int itemEnd = std::min(context + lineLength, si.position + itemLength);
            const TextBlockType type = b->type();
            if (type == EmojiType || type == SkipType || type == NewlineType) {
                qint32 width;
                if (si.analysis.flags == QScriptAnalysis::Object) {
                    width = b->width() + b->trailingSpace();
                    si.width = QFixed::fromFixed(width);
                } else {
                    width = glyphSpan(engine, si, itemLength, itemStart, itemEnd).width.value();
                }
                // An emoji that fits without the space after it stays whole, the ellipsis
                // right after it, rather than leaving its place empty.
                if (m_roomLeft < width && type == EmojiType && si.analysis.flags == QScriptAnalysis::Object &&
                    m_roomLeft >= b->width() && block + 1 < m_blocksCount) {
                    int after = blockEnd(block);
                    // Stops after the block's first character, so at least that one stays before
                    // the ellipsis.
                    while (after > b->from() + 1 && m_chars[after - 1] == u' ') {
                        --after;
                    }
                    lineText = lineText.left(after - m_shapeStart) + ellipsis();
                    lineLength = after + 3 - m_lineStart;
                    setElisionLevels(after, 3);
                    placeEllipsisBlock(block + 1, endBlock, after);
                    return;
                }
                if (m_roomLeft < width) {
                    // An object is not split: the ellipsis takes its place. With the line from 10
                    // and the object at 15, five characters stay and lineLength becomes 8.
                    const int cut = b->from() - m_shapeStart;
                    lineText = lineText.left(cut) + ellipsis();
                    lineLength = b->from() + 3 - m_lineStart;
                    setElisionLevels(b->from(), 3);
                    placeEllipsisBlock(block, endBlock, b->from());
                    return;
                }
                m_roomLeft -= width;
                continue;
            }
            if (type != TextType) {
                continue;
            }
            const GlyphSpan span = glyphSpan(engine, si, itemLength, itemStart, itemEnd);
            const QGlyphLayout glyphs = engine.shapedGlyphs(&si);
            const unsigned short* clusters = engine.logClusters(&si);
            for (int g = span.from; g < span.to; ++g) {
                const qint32 advance = glyphs.effectiveAdvance(g).value();
                if (m_roomLeft >= advance) {
                    m_roomLeft -= advance;
                    continue;
                }
                int cut = itemEnd;
                // Turns the glyph that does not fit back into a character: the first whose cluster
                // is at g or later. If there is none, the cut is at the item's end.
                for (int k = itemStart; k < itemEnd; ++k) {
                    if (clusters[k - si.position] >= g) {
                        cut = k;
                        break;
                    }
                }
                // Blocks from next on are no longer part of the line, so the dots fall to the
                // block being cut and take its style.
                m_blocksCount = next;
                endBlock = next < int(m_text.blocks().size()) ? next : -1;
                // Letters may change form once those after them are gone, so the shortened text is
                // shaped and measured again, which may cut it further. After four repeats, or when
                // the cut removes nothing, the ellipsis is added without another check.
                if (cut < lineText.size() && depth <= 3) {
                    lineText = lineText.left(cut);
                    lineLength = m_shapeStart + cut - m_lineStart;
                    elideLine(lineText, context, lineLength, endBlock, depth + 1);
                } else {
                    lineText = lineText.left(cut) + ellipsis();
                    lineLength = m_shapeStart + cut + 3 - m_lineStart;
                    setElisionLevels(m_shapeStart + cut, 3);
                }
                return;
            }
        }
    }
    // Reached when the measured text fits: the ellipsis goes after it. The end is taken before the
    // dots are added, as the levels start there.
    const int end = m_shapeStart + int(lineText.size());
    setElisionLevels(end, 3);
    lineText += ellipsis();
    lineLength += 3;
    // A repeat has already limited the blocks to the one being cut. In the first pass the dots
    // need a block of their own, put at the first one that starts at or past the text's end.
    if (depth == 0) {
        int index = next;
        while (index < m_blocksCount && index != endBlock && blockAt(index)->from() < end) {
            ++index;
        }
        if (index < m_blocksCount) {
            placeEllipsisBlock(index, endBlock, end);
        }
    }
}

void TextRenderer::placeEllipsisBlock(int index, int& endBlock, int position)
{
    const ITextBlock* replaced = blockAt(index);
    // A length of 0 keeps the constructor from measuring anything; the block only gives the dots a
    // position, style and link. These come from the block it stands in for, so the dots look like
    // it and lead to the same link.
    auto stand = std::make_unique<TextBlock>(m_text.font(), m_text.text(), 0, quint16(position), 0,
                                             quint8(replaced->styleFlags()), replaced->linkIndex());
    m_elidedBlockIndex = index;
    m_ellipsisBlock = std::move(stand);
    m_blocksCount = index + 1;
    endBlock = index + 1 < int(m_text.blocks().size()) ? index + 1 : -1;
}

void TextRenderer::restoreElidedBlock()
{
    m_ellipsisBlock.reset();
    m_elidedBlockIndex = -1;
}

} // namespace cvd::gui

/*
 * Shapes a block's characters with Qt's text engine and cuts them into words. The walk goes
 * cluster by cluster through the engine's items and records the start, width, overhang and
 * following space of a word. A word wider than the least layout width is cut further at grapheme
 * boundaries. Widths are 26.6 fixed point, 64 units to a pixel, and the block's leading and
 * trailing space are kept out of its width.
 */
#include "gui/text/textblockmeasurer.h"

#include "gui/text/textblock.h"

#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qtextengine_p.h>

#include <algorithm>

namespace cvd::gui {

namespace {

// The right bearing of a glyph in 26.6, an overhang counted negative, never above 0.
qint32 glyphBearing(QFontEngine* engine, glyph_t glyph)
{
    qreal right = 0;
    engine->getGlyphBearings(glyph, nullptr, &right);
    return std::min(qint32(right * 64), 0);
}

// The words of one shaping pass; kept apart from the block until the pass is done.
class WordCutter
{
public:
    WordCutter(TextBlock& block, QList<TextBlockWord>& words, qint32& width)
        : m_block(block)
        , m_words(words)
        , m_width(width)
    {}

    void append(int start, qint32 bearing, qint32 wordWidth)
    {
        TextBlockWord word;
        word.from = quint16(m_block.from() + start);
        // The field has 16 bits: without the limit a very large overhang would wrap round and
        // could turn positive.
        word.rightBearing = qint16(std::max(bearing, qint32(-32767)));
        word.width = wordWidth;
        m_words.append(word);
        // The minus sign is only a mark, so the total takes the size of the width.
        m_width += wordWidth < 0 ? -wordWidth : wordWidth;
    }

private:
    TextBlock& m_block;
    QList<TextBlockWord>& m_words;
    qint32& m_width;
};

} // namespace

void TextBlockMeasurer::run()
{
    const int length = m_length;
    // Borrows the text's characters without copying, so m_text must stay alive and unchanged
    // during the pass.
    const QString chars = QString::fromRawData(m_text.constData() + m_block.from(), length);
    const StyleFont font = blockStyleFont(m_font, m_block.styleFlags());
    QStackTextEngine engine(chars, font->font);
    engine.itemize();
    const QCharAttributes* attributes = engine.attributes();
    if (!attributes) {
        return;
    }
    const bool inLink = m_block.linkIndex() != 0;

    QList<TextBlockWord>& words = m_block.m_words;
    qint32& blockWidth = m_block.m_width;
    m_block.m_leadingSpace = 0;
    words.clear();
    WordCutter cutter(m_block, words, blockWidth);

    int wordStart = 0;
    qint32 wordWidth = 0;
    bool cutting = false;
    int boundaryPos = -1;
    qint32 boundaryWidth = 0;
    glyph_t boundaryGlyph = 0;
    qint32 bearing = 0;

    int item = engine.findItem(0);
    int visited = -1;
    int pos = 0;
    int itemStart = 0;
    int itemEnd = 0;
    QGlyphLayout glyphs(nullptr, 0);
    const unsigned short* clusters = nullptr;
    QFontEngine* fontEngine = nullptr;
    const int itemCount = int(engine.layoutData->items.size());

    // Adds the cluster at pos, moving pos past its characters.
    const auto addCluster = [&]() -> qint32 {
        // Characters with the same cluster value, such as a letter and its combining mark, are
        // taken as one; the advances are then summed up to the glyph that starts the next cluster.
        const unsigned short glyph = clusters[pos - itemStart];
        do {
            ++pos;
        } while (pos < itemEnd && clusters[pos - itemStart] == glyph);
        QFixed advance;
        for (int g = glyph; g < glyphs.numGlyphs; ++g) {
            if (g > glyph && glyphs.attributes[g].clusterStart) {
                break;
            }
            if (!glyphs.attributes[g].dontPrint) {
                advance += glyphs.advances[g];
            }
        }
        return advance.value();
    };
    const auto glyphBefore = [&](int at) -> int { return clusters[at - 1 - itemStart]; };
    const auto startWord = [&]() {
        wordStart = pos;
        wordWidth = 0;
        cutting = false;
        boundaryPos = -1;
        boundaryWidth = 0;
        boundaryGlyph = 0;
    };

    while (item >= 0 && item < itemCount) {
        if (item != visited) {
            if (!engine.layoutData->items[item].num_glyphs) {
                engine.shape(item);
                // Shaping can move the engine's memory, where the attributes live too, so the
                // pointer is fetched again.
                attributes = engine.attributes();
                if (!attributes) {
                    return;
                }
            }
            const QScriptItem& si = engine.layoutData->items[item];
            pos = itemStart = si.position;
            itemEnd = pos + engine.length(item);
            glyphs = engine.shapedGlyphs(&si);
            clusters = engine.logClusters(&si);
            fontEngine = engine.fontEngine(si);
            visited = item;
        }
        if (pos < itemEnd && attributes[pos].whiteSpace) {
            qint32 run = 0;
            while (pos < itemEnd && attributes[pos].whiteSpace) {
                run += addCluster();
            }
            if (words.isEmpty()) {
                // Space before the first word has no word to belong to and does not count in the
                // block's width.
                m_block.m_leadingSpace = run;
            } else {
                // Added, not set, because a run of spaces may continue in the next item.
                words.last().trailingSpace += run;
                blockWidth += run;
            }
            startWord();
        } else {
            // A word may run across items: its start and width so far are kept while the glyph
            // pointers change.
            while (pos < itemEnd) {
                wordWidth += addCluster();
                // In a link, a line break allowed after a slash is ignored, so an address is cut
                // there only when it is too wide.
                const bool ends = pos >= length || attributes[pos].whiteSpace ||
                                  (attributes[pos].lineBreak && !(inLink && chars.at(pos - 1) == u'/'));
                if (ends) {
                    bearing = glyphBearing(fontEngine, glyphs.glyphs[glyphBefore(pos)]);
                    cutter.append(wordStart, bearing, wordWidth);
                    startWord();
                    break;
                }
                if (!attributes[pos].graphemeBoundary) {
                    continue;
                }
                // Remembers the last boundary that still fits. With a limit of 640 and five
                // graphemes of 256, the boundary at 512 is kept and the third grapheme, at 768,
                // starts the cutting. The parts become -512, -256, -256 and, at the word's end,
                // 256.
                if (!cutting && wordWidth <= m_minLayoutWidth) {
                    boundaryPos = pos;
                    boundaryWidth = wordWidth;
                    const int glyph = glyphBefore(pos);
                    boundaryGlyph = glyph < glyphs.numGlyphs ? glyphs.glyphs[glyph] : 0;
                    continue;
                }
                // Without a boundary that fits, the first grapheme alone is too wide and there is
                // no earlier part to split off.
                if (!cutting && boundaryPos >= 0) {
                    if (boundaryGlyph != 0) {
                        bearing = glyphBearing(fontEngine, boundaryGlyph);
                    }
                    cutter.append(wordStart, bearing, -boundaryWidth);
                    wordWidth -= boundaryWidth;
                    wordStart = boundaryPos;
                }
                cutting = true;
                bearing = glyphBearing(fontEngine, glyphs.glyphs[glyphBefore(pos)]);
                cutter.append(wordStart, bearing, -wordWidth);
                wordWidth = 0;
                wordStart = pos;
            }
        }
        if (pos >= itemEnd) {
            ++item;
        }
    }
    if (!words.isEmpty()) {
        m_block.m_trailingSpace = words.constLast().trailingSpace;
        // The last word's space was added to the width with the others and is taken off again, as
        // it is reported separately.
        blockWidth -= m_block.m_trailingSpace;
        words.squeeze();
    } else {
        m_block.m_trailingSpace = 0;
    }
}

} // namespace cvd::gui

#pragma once

#include "gui/style/stylefont.h"
#include "gui/text/richtext.h"

#include <QPen>
#include <QString>
#include <QVarLengthArray>

#include <memory>

class QPainter;
class QTextEngine;

namespace cvd::gui {

class ITextBlock;
class TextBlock;

// One run over the blocks of a rich text for a width: breaks them into lines as measuring does,
// and draws the lines that meet a vertical band, elides the last one, or answers which link or
// character lies under a point. Made on the stack for one call.
class TextRenderer
{
public:
    TextRenderer(QPainter* painter, const RichText& text);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Pixels; visibleTop and visibleBottom are relative to top, a negative bottom meaning none.
    void run(int left, int top, int width, Qt::Alignment alignment, int visibleTop, int visibleBottom,
             TextRange selection);

    // Elide the last visible line, keeping trimCount pixels free at its end.
    bool elideAtEnd = false;
    int trimCount = 0;
    // The point looked up: x in 26.6 from the left edge, y in pixels.
    qint32 probeX = 0;
    int probeY = 0;
    // Receives the link under the point; null for no link lookup.
    RichText::LinkHolder* probeLink = nullptr;
    bool* probeOverText = nullptr;
    // Receive the character under the point; null for no character lookup.
    quint16* probePosition = nullptr;
    bool* probeCaretAfter = nullptr;
    bool* probeOverCharacter = nullptr;

private:
    const ITextBlock* blockAt(int index) const;
    int blockEnd(int index) const;
    bool isLastOfLine(int index, int endBlock, int trimmedEnd) const;
    int blockHeight(const ITextBlock* block) const;

    void prepareParagraph(int firstBlock);
    void analyzeParagraphBidi();
    void setElisionLevels(int position, int count);

    bool drawLine(int lineEnd, int endBlock);
    void itemize(const QString& lineText);
    void shapeLine(int from, int length);
    void applyBlockFont(const ITextBlock* block);
    const QPen& blockPen(const ITextBlock* block) const;
    void elideLine(QString& lineText, int context, int& lineLength, int& endBlock, int depth);
    void placeEllipsisBlock(int index, int& endBlock, int position);
    void restoreElidedBlock();
    void fillSelection(qint32 x, qint32 width);
    void writeCharacter(int position, bool after, bool upon);
    // The link of the item under the point, when the point is in the line's font box.
    void lookUpLink(const ITextBlock* block, bool overText);

    QPainter* m_painter;
    const RichText& m_text;
    Qt::Alignment m_alignment;
    QPen m_savedPen;
    int m_visibleTop = 0;
    int m_visibleBottom = -1;
    int m_elideBottom = 0;
    TextRange m_selection;
    const QChar* m_chars = nullptr;
    int m_textLength = 0;

    int m_paragraphFirstBlock = 0;
    int m_paragraphDirection = 0;
    int m_paragraphStart = 0;
    int m_paragraphLength = 0;
    bool m_paragraphHasBidi = false;
    QVarLengthArray<quint8, 4096> m_paragraphLevels;

    QTextEngine* m_lineEngine = nullptr;
    StyleFont m_currentFont;
    qint32 m_x = 0;
    qint32 m_width = 0;
    qint32 m_roomLeft = 0;
    int m_y = 0;
    int m_lineInset = 0;
    int m_lineHeight = 0;
    int m_fontHeight = 0;
    int m_blocksCount = 0;
    // The empty block that stands in for one block while an elided line is drawn.
    int m_elidedBlockIndex = -1;
    std::unique_ptr<TextBlock> m_ellipsisBlock;
    int m_lineStart = 0;
    int m_shapeStart = 0;
    int m_lineStartBlock = 0;
};

} // namespace cvd::gui

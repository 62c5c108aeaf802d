#pragma once

#include "gui/style/stylefont.h"
#include "gui/text/link.h"
#include "gui/text/richtextoptions.h"
#include "gui/text/textrange.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSharedPointer>
#include <QString>

class QPainter;

namespace cvd::gui {

class ITextBlock;

// A text set once with a font and options, kept parsed as blocks and links with its natural size.
// Widths are 26.6 fixed point, heights and coordinates whole pixels, positions 16-bit UTF-16 indexes.
class RichText
{
public:
    using LinkHolder = base::LinkPtr;
    using CustomTags = QMap<QChar, QPair<QString, QString>>;

    explicit RichText(int minLayoutWidth = 0);
    RichText(const StyleFont& font, const QString& text, const RichTextOptions& options,
             int minLayoutWidth = 0, bool marked = false);
    RichText(const RichText& other);
    RichText& operator=(const RichText& other);
    ~RichText();

    void clear();
    // Inline commands in the text are obeyed only with RichTextOptions::InlineCommands.
    void setText(const StyleFont& font, const QString& text, const RichTextOptions& options);
    // Text in a small tag markup: <b>, <i>, <u>, <a href="...">, and the custom tags.
    void setMarkedText(const StyleFont& font, const QString& text, RichTextOptions options,
                       const CustomTags& customTags = {});

    // Paints the lines that meet the band from top + visibleTop to top + visibleBottom (to the end
    // for a negative bottom), wrapped to width, with the selection highlighted.
    void paint(QPainter& painter, int left, int top, int width, Qt::Alignment align = Qt::AlignLeft,
               int visibleTop = 0, int visibleBottom = -1, TextRange selection = {}) const;
    // At most lines lines, the last one elided when the text is longer; trimCount pixels stay free
    // at its end. The marked range is highlighted as a selection is.
    void paintElided(QPainter& painter, int left, int top, int width, int lines,
                     Qt::Alignment align = Qt::AlignLeft, int visibleTop = 0, int visibleBottom = -1,
                     int trimCount = 0, TextRange marked = {}) const;
    // The link under the point of the text laid out at (0, 0); empty when there is none.
    LinkHolder linkAt(int x, int y, int width, Qt::Alignment align = Qt::AlignLeft) const;
    void linkStateAt(LinkHolder& link, bool& overText, int x, int y, int width,
                     Qt::Alignment align = Qt::AlignLeft) const;
    // The character under the point, whether a caret goes after it, and whether the point is over it.
    void symbolAt(quint16& position, bool& caretAfter, bool& overCharacter, int x, int y, int width,
                  Qt::Alignment align = Qt::AlignLeft) const;

    // The layout pass: natural size and, when initial, the paragraph directions.
    void measure(bool initial, quint32 direction);
    int heightForWidth(int width) const;
    // One to three emoji followed by the trailing skip block.
    bool isEmojiOnly() const;
    // Keeps a box of width x height pixels free after the last character.
    void setTrailingSkip(int width, int height);
    void removeTrailingSkip();

    TextRange widenSelection(TextRange selection, SelectionUnit unit) const;
    QString textForSelection(TextRange selection, LinkCopyMode mode) const;

    bool isEmpty() const { return m_blocks.isEmpty(); }
    const QString& text() const { return m_text; }
    const StyleFont& font() const { return m_font; }
    const QList<ITextBlock*>& blocks() const { return m_blocks; }
    const QList<LinkHolder>& links() const { return m_links; }
    qint32 minLayoutWidth() const { return m_minLayoutWidth; }
    qint32 naturalWidth() const { return m_naturalWidth; }
    int naturalHeight() const { return m_naturalHeight; }
    // Direction of the first paragraph: 0 left to right, 1 right to left, 2 not determined.
    quint32 direction() const { return m_direction; }

private:
    friend class RichTextParser;

    // The height of a line holding the block, from the font and the current style.
    int blockHeight(const ITextBlock* block) const;
    void deleteBlocks();
    void dropTrailingSkip();

    qint32 m_minLayoutWidth;
    qint32 m_naturalWidth = 0;
    int m_naturalHeight = 0;
    QString m_text;
    StyleFont m_font;
    QList<ITextBlock*> m_blocks;
    QList<LinkHolder> m_links;
    quint32 m_direction = 2;
};

// The direction of the first strong character between from and to: 0 left to right, 1 right to
// left, 2 none.
quint32 detectTextDirection(const QString& text, int from, int to);

} // namespace cvd::gui

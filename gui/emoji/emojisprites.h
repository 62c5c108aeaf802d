#pragma once

#include "gui/emoji/emojientry.h"
#include "gui/style/stylepixmap.h"

#include <QString>

#include <array>

class QPainter;

namespace cvd::gui {

// The emoji images: seven sprite sheets of 32 cells per row, cell k of sheet s holding the emoji
// with index 512 × (s − 1) + k. A sheet is decoded and scaled to a size the first time an emoji of
// it is wanted at that size (all of them at four sizes would take some 80 to 325 MiB).
class EmojiSprites
{
public:
    static constexpr int SizeCount = 4;
    static constexpr int SheetCount = 7;

    // pathPattern names the sheets with %1 for 1 to 7.
    EmojiSprites(const QString& pathPattern, const std::array<int, SizeCount>& sizes, bool useRatio,
                 float ratio);

    // A copy of the emoji's cell at a size index (0 text, 1 large, 2 selector and flags,
    // 3 reactions); null for another size index, an emoji outside the sheets or a missing sheet.
    StylePixmap pixmap(EmojiPtr emoji, int sizeIndex);
    // Paints the cell with its top-left corner at (x, y) in logical coordinates, or nothing.
    void draw(QPainter& painter, EmojiPtr emoji, int x, int y, int sizeIndex);

    // The sheets decoded so far, for each size.
    int preparedSheetCount() const;

private:
    struct Slot
    {
        bool tried = false;
        StylePixmap sheet;
    };

    // The prepared sheet of the emoji at the size and its cell in pixels, or false.
    bool cell(EmojiPtr emoji, int sizeIndex, const StylePixmap** sheet, QRect* rect);
    const StylePixmap& prepare(int sizeIndex, int sheet);

    QString m_pathPattern;
    std::array<int, SizeCount> m_sizes;
    bool m_useRatio;
    float m_ratio;
    std::array<Slot, SizeCount * SheetCount> m_slots;
};

// Start-up of the emoji module with the four pixel sizes of the style: builds the list, sets up the
// sheets of ":/images/emoji_%1.webp" and loads the recent list from the application settings.
void initEmoji(int textSize, int largeSize, int selectorSize, int reactionSize);
StylePixmap emojiPixmap(EmojiPtr emoji, int sizeIndex);
void drawEmoji(QPainter& painter, EmojiPtr emoji, int x, int y, int sizeIndex);

} // namespace cvd::gui

#pragma once

#include "gui/emoji/emojientry.h"
#include "gui/style/stylepixmap.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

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

    // Where a sheet is decoded and scaled: in the first call that wants it, or on a worker thread
    // started by the first draw, which paints nothing until the sheet is in. Copies of cells are
    // always made at once, waiting for a sheet being prepared.
    enum class Preparation
    {
        InCaller,
        OffThread,
    };

    // pathPattern names the sheets with %1 for 1 to 7.
    EmojiSprites(const QString& pathPattern, const std::array<int, SizeCount>& sizes, bool useRatio,
                 float ratio, Preparation preparation = Preparation::InCaller);

    // Called on the owner's thread each time a sheet prepared off the thread is in.
    void setSheetPrepared(std::function<void()> callback) { m_sheetPrepared = std::move(callback); }

    // A copy of the emoji's cell at a size index (0 text, 1 large, 2 selector and flags,
    // 3 reactions); null for another size index, an emoji outside the sheets or a missing sheet.
    StylePixmap pixmap(EmojiPtr emoji, int sizeIndex);
    // Paints the cell with its top-left corner at (x, y) in logical coordinates, or nothing.
    void draw(QPainter& painter, EmojiPtr emoji, int x, int y, int sizeIndex);

    // The sheets decoded so far, for each size, and those being prepared off the thread.
    int preparedSheetCount() const;
    int pendingSheetCount() const;

private:
    struct Slot
    {
        bool tried = false;
        StylePixmap sheet;
        QFuture<QImage> pending;
    };

    // The prepared sheet of the emoji at the size and its cell in pixels, or false.
    bool cell(EmojiPtr emoji, int sizeIndex, bool wait, const StylePixmap** sheet, QRect* rect);
    const StylePixmap& prepare(int sizeIndex, int sheet, bool wait);
    void take(Slot& slot, QImage image);

    QString m_pathPattern;
    std::array<int, SizeCount> m_sizes;
    bool m_useRatio;
    float m_ratio;
    Preparation m_preparation;
    std::array<Slot, SizeCount * SheetCount> m_slots;
    std::function<void()> m_sheetPrepared;
    // Owns the watchers of the preparations; gone with the sprites, so a late one is dropped.
    QObject m_context;
};

// Start-up of the emoji module with the four pixel sizes of the style: builds the list, sets up the
// sheets of ":/images/emoji_%1.webp" and loads the recent list from the application settings. With
// OffThread, every window repaints when a sheet is in.
void initEmoji(int textSize, int largeSize, int selectorSize, int reactionSize,
               EmojiSprites::Preparation preparation = EmojiSprites::Preparation::InCaller);
StylePixmap emojiPixmap(EmojiPtr emoji, int sizeIndex);
void drawEmoji(QPainter& painter, EmojiPtr emoji, int x, int y, int sizeIndex);

} // namespace cvd::gui

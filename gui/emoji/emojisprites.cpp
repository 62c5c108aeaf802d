/*
 * Provides emoji pictures cut from sheets of 32 by 16 cells, with one slot for each pair of size
 * and sheet. cell turns an emoji into a sheet and a rectangle, and prepare loads that sheet at its
 * first use, in the caller or on a worker. pixmap waits for the sheet, whereas draw paints nothing
 * until it is there and relies on the prepared callback for a repaint. The free functions work on
 * one shared instance that initEmoji creates.
 */
#include "gui/emoji/emojisprites.h"

#include "core/globalconfig.h"
#include "gui/emoji/emojilist.h"
#include "gui/emoji/recentemoji.h"
#include "gui/style/imagehelpers.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QPainter>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace cvd::gui {

namespace {

constexpr int Columns = 32;
constexpr int Rows = 16;
constexpr int CellsPerSheet = Columns * Rows;

std::unique_ptr<EmojiSprites>& sprites()
{
    static std::unique_ptr<EmojiSprites> instance;
    return instance;
}

// Decodes a sheet and scales it to cells of size pixels; safe on any thread.
QImage loadSheet(const QString& path, int size)
{
    QImage loaded = readImageFile(path, "webp");
    if (loaded.isNull())
        return loaded;
    loaded.convertTo(QImage::Format_ARGB32_Premultiplied);
    // A sheet 2304 pixels wide has cells of 72; for a size of 36 it is scaled to 1152, and its
    // height follows in proportion.
    if (size != loaded.width() / Columns)
        loaded = loaded.scaledToWidth(Columns * size, Qt::SmoothTransformation);
    return loaded;
}

} // namespace

EmojiSprites::EmojiSprites(const QString& pathPattern, const std::array<int, SizeCount>& sizes, bool useRatio,
                           float ratio, Preparation preparation)
    : m_pathPattern(pathPattern)
    , m_sizes(sizes)
    , m_useRatio(useRatio)
    , m_ratio(useRatio ? ratio : 1.0f)
    , m_preparation(preparation)
{}

// Ends a load. Resetting the future marks the slot as no longer pending, and a null image leaves
// the sheet null.
void EmojiSprites::take(Slot& slot, QImage image)
{
    slot.pending = QFuture<QImage>();
    if (!image.isNull())
        slot.sheet = StylePixmap(QPixmap::fromImage(std::move(image)), m_useRatio, m_ratio);
}

const StylePixmap& EmojiSprites::prepare(int sizeIndex, int sheet, bool wait)
{
    Slot& slot = m_slots[size_t(sizeIndex * SheetCount + sheet)];
    if (slot.pending.isValid()) {
        // A caller that does not wait gets the sheet still empty; one that does blocks in result()
        // until the worker is done.
        if (wait) {
            take(slot, slot.pending.result());
            // A draw that started the sheet painted nothing: its owner hears that it is in.
            QMetaObject::invokeMethod(
                &m_context,
                [this] {
                    if (m_sheetPrepared)
                        m_sheetPrepared();
                },
                Qt::QueuedConnection);
        }
        return slot.sheet;
    }
    // One attempt for each slot: a sheet that failed to load is not read again at every paint.
    if (slot.tried)
        return slot.sheet;
    slot.tried = true;
    // Sheets count from 0 here and from 1 in the file names.
    const QString path = m_pathPattern.arg(sheet + 1);
    const int size = m_sizes[size_t(sizeIndex)];
    // The sheet is ready on return, so the callback is not needed.
    if (wait || m_preparation == Preparation::InCaller) {
        take(slot, loadSheet(path, size));
        return slot.sheet;
    }
    slot.pending = QtConcurrent::run(loadSheet, path, size);
    auto* watcher = new QFutureWatcher<QImage>(&m_context);
    // The slot is captured by reference, so the elements of m_slots must stay in place while a
    // load runs. With m_context as receiver the handler runs in that object's thread, where a
    // QPixmap may be made.
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, &m_context, [this, &slot, watcher] {
        watcher->deleteLater();
        // A copy wanted meanwhile took the sheet already.
        if (!slot.pending.isValid())
            return;
        take(slot, slot.pending.result());
        if (m_sheetPrepared)
            m_sheetPrepared();
    });
    // Set after connecting, so that a load that is already finished is still reported.
    watcher->setFuture(slot.pending);
    return slot.sheet;
}

bool EmojiSprites::cell(EmojiPtr emoji, int sizeIndex, bool wait, const StylePixmap** sheet, QRect* rect)
{
    // These bounds keep the slot index in prepare within range.
    if (!emoji || sizeIndex < 0 || sizeIndex >= SizeCount || emoji->index < 0 ||
        emoji->index >= SheetCount * CellsPerSheet)
        return false;
    const int size = m_sizes[size_t(sizeIndex)];
    if (size < 1)
        return false;
    const StylePixmap& prepared = prepare(sizeIndex, emoji->index / CellsPerSheet, wait);
    // Index 1061 at size 20 lies on sheet 2 (1061 / 512), column 5 (1061 % 32) and row 1 (33 %
    // 16), so its area starts at (100, 20).
    const QRect area(size * (emoji->index % Columns), size * ((emoji->index / Columns) % Rows), size, size);
    // The last sheet has fewer rows than the others.
    if (prepared.isNull() || !prepared.pixmap().rect().contains(area))
        return false;
    *sheet = &prepared;
    *rect = area;
    return true;
}

StylePixmap EmojiSprites::pixmap(EmojiPtr emoji, int sizeIndex)
{
    const StylePixmap* sheet = nullptr;
    QRect area;
    if (!cell(emoji, sizeIndex, true, &sheet, &area))
        return StylePixmap();
    return sheet->copy(area.x(), area.y(), area.width(), area.height());
}

void EmojiSprites::draw(QPainter& painter, EmojiPtr emoji, int x, int y, int sizeIndex)
{
    const StylePixmap* sheet = nullptr;
    QRect area;
    if (!cell(emoji, sizeIndex, false, &sheet, &area))
        return;
    // Drawn from a source rectangle of the shared sheet: no pixel memory is copied.
    const qreal logical = area.width() / qreal(m_ratio);
    // The source is in sheet pixels and the target in logical ones: a cell of 40 at a ratio of 2
    // covers 20.
    painter.drawPixmap(QRectF(x, y, logical, logical), sheet->pixmap(), QRectF(area));
}

int EmojiSprites::preparedSheetCount() const
{
    int count = 0;
    for (const Slot& slot : m_slots)
        count += !slot.sheet.isNull();
    return count;
}

// Includes loads that are finished but whose image has not been taken yet.
int EmojiSprites::pendingSheetCount() const
{
    int count = 0;
    for (const Slot& slot : m_slots)
        count += slot.pending.isValid();
    return count;
}

// The order of the sizes defines sizeIndex: 0 text, 1 large, 2 selector, 3 reaction.
void initEmoji(int textSize, int largeSize, int selectorSize, int reactionSize,
               EmojiSprites::Preparation preparation)
{
    buildEmojiList();
    sprites() = std::make_unique<EmojiSprites>(
        QStringLiteral(":/images/emoji_%1.webp"),
        std::array<int, EmojiSprites::SizeCount>{textSize, largeSize, selectorSize, reactionSize},
        config::isHiDpiDisplay(), config::devicePixelRatio(), preparation);
    // Repaints the top-level windows, so that emoji skipped while their sheet was loading get
    // drawn.
    sprites()->setSheetPrepared([] {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->update();
    });
    initRecentEmoji(config::appSettings().recentEmoji());
}

StylePixmap emojiPixmap(EmojiPtr emoji, int sizeIndex)
{
    // Before initEmoji there are no sprites and the result is an empty pixmap.
    return sprites() ? sprites()->pixmap(emoji, sizeIndex) : StylePixmap();
}

void drawEmoji(QPainter& painter, EmojiPtr emoji, int x, int y, int sizeIndex)
{
    if (sprites())
        sprites()->draw(painter, emoji, x, y, sizeIndex);
}

} // namespace cvd::gui

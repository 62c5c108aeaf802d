/*
 * Turns a bot's buttons into tiles, lays them out and sends the user's choice as a link.
 * TileLayout places and paints the tiles and tracks the hovered one, and its callbacks to
 * updateArea and setContentSize are muted while resizeGetHeight runs. A click counts when press
 * and release meet the same tile. A keyboard then sends the value left by selectButton, while a
 * multi-choice list waits for a release on the submit bar and gathers the ticked tiles.
 */
#include "gui/history/items/historyinlinechoice.h"

#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvsender.h"
#include "gui/history/items/choicelayoutitem.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/items/itempainting.h"
#include "gui/style/guistyle.h"
#include "gui/text/keyboardbuttonlink.h"
#include "gui/text/multichoiceitemlink.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int TileGap = 2;
constexpr int TilePadding = 8;
constexpr int Margin = 4;
constexpr int SideInset = 10;
constexpr int TopInset = 7;
constexpr int BottomSpace = 24;
constexpr int SubmitHeight = 28;
constexpr int SubmitTop = 4;

int tileHeight()
{
    // With a font height of 17 and a padding of 8 this gives 17 + 16 - 1 = 32. The result follows
    // the current font and scale, so resizeGetHeight asks for it again.
    return historyFont(13)->height + 2 * historyPx(TilePadding) - 1;
}

} // namespace

HistoryInlineChoice::HistoryInlineChoice(const base::InlineChoice& choice)
    : HistoryMedia(nullptr)
    , TileLayout(tileHeight())
    , m_kind(choice.kind)
{
    // Rows of equal height keep the buttons' own widths instead of stretching them to the row.
    setUniformRowHeight(true);
    setTileSpacing(historyPx(TileGap));
    setFrameWidth(0);
    const bool keyboard = choice.kind == base::InlineChoice::Keyboard;
    for (const base::InlineChoice::Button& button : choice.buttons) {
        // Row starts count for a keyboard alone; in a multi-choice list the flag is ignored.
        auto* tile = new ChoiceLayoutItem(this, button.value, button.label, keyboard && button.startsRow,
                                          historyPx(TilePadding));
        // The number of tiles so far is the key, so keys run 0, 1, 2. A tile the layout refuses
        // still belongs to this loop and is deleted here.
        if (!addItem(qint64(count()), tile)) {
            delete tile;
        }
    }
}

QRect HistoryInlineChoice::tileRect(int index) const
{
    const TileLayoutItem* tile = itemAt(index);
    return tile != nullptr ? tile->geometry() : QRect();
}

const ChoiceLayoutItem& HistoryInlineChoice::tile(int index) const
{
    // Unlike tileRect, this needs a valid index, because the pointer is dereferenced unchecked.
    // The cast relies on the constructor adding no other kind of tile.
    return *static_cast<const ChoiceLayoutItem*>(itemAt(index));
}

void HistoryInlineChoice::selectButton(const QString& value, const QString& label, bool checked)
{
    // Just records the choice; mouseRelease sends it and clears it.
    m_selectedValue = value;
    m_selectedLabel = label;
    m_selectedChecked = checked;
}

void HistoryInlineChoice::updateArea(const QRect&)
{
    if (!m_resizing) {
        repaintOwner();
    }
}

void HistoryInlineChoice::setContentSize(const QSize& size)
{
    // The size is passed on even during a resize, since resizeGetHeight reads it afterwards. Just
    // the request for a new layout is held back, as it would ask for another layout from inside
    // the running one.
    TileLayout::setContentSize(size);
    if (!m_resizing) {
        relayoutOwner();
    }
}

int HistoryInlineChoice::resizeGetHeight(int a)
{
    const int inset = historyPx(Margin);
    // Set before the first layout call, because those below can call back into updateArea and
    // setContentSize.
    m_resizing = true;
    setRowHeight(tileHeight());
    setRect(
        QRect(historyPx(SideInset) + inset, historyPx(TopInset) + inset, rect().width(), rect().height()));
    const int available = a - 2 * historyPx(SideInset);
    // An unchanged width still needs a layout, as the row height may have changed with the scale.
    if (available != availableWidth()) {
        setAvailableWidth(available, false);
    } else {
        relayout();
    }
    m_resizing = false;
    const int layoutWidth = isEmpty() ? 0 : contentWidth() + 2 * inset;
    const int layoutHeight = isEmpty() ? 0 : rect().height() + 2 * inset;
    // Tiles 96 high with a margin of 4 give 104, and 104 + 24 + 7 = 135. A multi-choice list adds
    // 28 + 4 for the submit bar and ends at 167.
    int h = layoutHeight + historyPx(BottomSpace) + historyPx(TopInset);
    if (m_kind == base::InlineChoice::MultiChoice) {
        h += historyPx(SubmitHeight) + historyPx(SubmitTop);
    }
    setSize(layoutWidth + 2 * historyPx(SideInset), h);
    return h;
}

QRect HistoryInlineChoice::submitRect() const
{
    // The empty rectangle contains no point, so hover, press and hit tests on the bar fail for a
    // keyboard without a check of their own.
    if (m_kind != base::InlineChoice::MultiChoice) {
        return {};
    }
    // The bar spans the whole bubble, which can be wider than the tiles, and takes the bottom
    // strip: at a height of 167 it starts at 135.
    const int bubbleWidth = owner() != nullptr ? owner()->width() : width();
    const int h = historyPx(SubmitHeight) + historyPx(SubmitTop);
    return QRect(0, height() - h, bubbleWidth, h);
}

void HistoryInlineChoice::paint(QPainter& painter, int x, int y)
{
    const QRect box(x, y, width(), height());
    paintRoundedBox(painter, box, StyleColor(Qt::white), StyleColor(), historyPx(4));
    painter.save();
    // Tiles keep item coordinates, so the painter moves to the item's corner for them; the bar
    // below is translated by hand instead.
    painter.translate(x, y);
    TileLayout::paint(painter);
    painter.restore();
    if (m_kind == base::InlineChoice::MultiChoice) {
        const QRect submit = submitRect().translated(x, y);
        const StyleColor& base = guiStyle().color(ColorSlot::Accent);
        paintRoundedBox(painter, submit, m_submitHovered && !m_submitPressed ? base.lighter(120) : base,
                        StyleColor(), historyPx(4));
        // Covers the top of the bar in white to leave a gap under the tiles; the label's rectangle
        // is shortened by the same amount to stay centred in the visible part.
        painter.fillRect(QRect(submit.left(), submit.top(), submit.width(), historyPx(SubmitTop)), Qt::white);
        painter.setPen(Qt::white);
        painter.setFont(historyFont(14)->font);
        painter.drawText(submit.adjusted(0, historyPx(SubmitTop), 0, 0), Qt::AlignCenter, tr("Submit"));
    }
}

void HistoryInlineChoice::mouseMove(const QPoint& point)
{
    // A null QPoint is (0, 0) and stands for no hover.
    if (point.isNull()) {
        clearHover();
    } else {
        handleMouseMove(point);
    }
    if (m_kind == base::InlineChoice::MultiChoice) {
        m_submitHovered = submitRect().contains(point);
    }
    repaintOwner();
}

void HistoryInlineChoice::mousePress(const QPoint& point)
{
    // Brings the hovered tile up to date with the press point before it is remembered; it is null
    // when the press misses the tiles.
    handleMouseMove(point);
    m_pressedTile = hoveredItem();
    if (m_kind == base::InlineChoice::MultiChoice) {
        m_submitPressed = submitRect().contains(point);
    }
    repaintOwner();
}

void HistoryInlineChoice::activate(base::LinkPtr link)
{
    // Stored before the click so that link() already returns it while the handler runs.
    setLink(link);
    link->onClick();
}

void HistoryInlineChoice::mouseRelease(const QPoint& point)
{
    handleMouseMove(point);
    // Only a release over the pressed tile clicks it.
    const TileLayoutItem* pressed = std::exchange(m_pressedTile, nullptr);
    if (hoveredItem() != nullptr && hoveredItem() == pressed) {
        handleRelease();
    }
    setLink({});
    // Without an owner, message or history the peer is null and the ids are 0.
    base::HistoryMessage* message = owner() != nullptr ? owner()->message() : nullptr;
    base::CVPeerData* peer =
        message != nullptr && message->history() != nullptr ? message->history()->peer() : nullptr;
    const qint64 senderId = message != nullptr && message->sender() != nullptr ? message->sender()->id() : 0;
    const qint32 messageId = message != nullptr ? message->id() : 0;
    if (m_kind == base::InlineChoice::Keyboard) {
        // Both strings are empty unless a button was chosen, so a release beside the tiles sends
        // nothing. They are cleared below to keep the next release from sending the same button
        // again.
        if (!m_selectedValue.isEmpty() && !m_selectedLabel.isEmpty()) {
            activate(base::LinkPtr(
                new base::KeyboardButtonLink(peer, senderId, messageId, m_selectedValue.toInt())));
        }
        m_selectedValue.clear();
        m_selectedLabel.clear();
        m_selectedChecked = false;
    } else if (submitRect().contains(point)) {
        m_submitPressed = false;
        // Values are collected in tile order; with nothing ticked, an empty list is sent.
        QStringList ids;
        for (int i = 0; i < count(); ++i) {
            if (tile(i).isChecked()) {
                ids.append(tile(i).value());
            }
        }
        activate(base::LinkPtr(new base::MultiChoiceItemLink(peer, senderId, messageId, ids)));
    }
}

bool HistoryInlineChoice::hitTest(int x, int y, base::LinkPtr& out)
{
    if (!submitRect().contains(x, y)) {
        return false;
    }
    out = link();
    return true;
}

} // namespace cvd::gui

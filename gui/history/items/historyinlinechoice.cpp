#include "gui/history/items/historyinlinechoice.h"

#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvsender.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/items/itempainting.h"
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

} // namespace

HistoryInlineChoice::HistoryInlineChoice(const base::InlineChoice& choice)
    : HistoryMedia(nullptr)
    , m_kind(choice.kind)
{
    const bool keyboard = choice.kind == base::InlineChoice::Keyboard;
    m_tiles.reserve(std::size_t(choice.buttons.size()));
    for (const base::InlineChoice::Button& button : choice.buttons) {
        m_tiles.emplace_back(button.value, button.label, keyboard && button.startsRow,
                             historyPx(TilePadding));
    }
}

int HistoryInlineChoice::resizeGetHeight(int a)
{
    const int available = a - 2 * historyPx(SideInset);
    const int margin = historyPx(Margin);
    const int gap = historyPx(TileGap);
    const int tileHeight = historyFont(13)->height + 2 * historyPx(TilePadding) - 1;
    m_rects.clear();
    int x = 0;
    int y = 0;
    int widest = 0;
    bool rowOpen = false;
    for (const ChoiceLayoutItem& tile : m_tiles) {
        const int w = tile.preferredWidth(available);
        if (rowOpen && (tile.startsRow() || x + w > available)) {
            x = 0;
            y += tileHeight + gap;
        }
        m_rects.append(
            QRect(historyPx(SideInset) + margin + x, historyPx(TopInset) + margin + y, w, tileHeight));
        x += w + gap;
        widest = qMax(widest, x - gap);
        rowOpen = true;
    }
    const int layoutWidth = m_tiles.empty() ? 0 : widest + 2 * margin;
    const int layoutHeight = m_tiles.empty() ? 0 : y + tileHeight + 2 * margin;
    int h = layoutHeight + historyPx(BottomSpace) + historyPx(TopInset);
    if (m_kind == base::InlineChoice::MultiChoice) {
        h += historyPx(SubmitHeight) + historyPx(SubmitTop);
    }
    setSize(layoutWidth + 2 * historyPx(SideInset), h);
    return h;
}

QRect HistoryInlineChoice::submitRect() const
{
    if (m_kind != base::InlineChoice::MultiChoice) {
        return {};
    }
    const int bubbleWidth = owner() != nullptr ? owner()->width() : width();
    const int h = historyPx(SubmitHeight) + historyPx(SubmitTop);
    return QRect(0, height() - h, bubbleWidth, h);
}

void HistoryInlineChoice::paint(QPainter& painter, int x, int y)
{
    const QRect box(x, y, width(), height());
    paintRoundedBox(painter, box, StyleColor(Qt::white), StyleColor(), historyPx(4));
    for (int i = 0; i < int(m_tiles.size()); ++i) {
        const ChoiceLayoutItem& tile = m_tiles.at(std::size_t(i));
        tile.paint(painter, m_rects.at(i).translated(x, y),
                   m_kind == base::InlineChoice::MultiChoice && tile.isChecked());
    }
    if (m_kind == base::InlineChoice::MultiChoice) {
        const QRect submit = submitRect().translated(x, y);
        const StyleColor base(46, 125, 106);
        paintRoundedBox(painter, submit, m_submitHovered && !m_submitPressed ? base.lighter(120) : base,
                        StyleColor(), historyPx(4));
        painter.fillRect(QRect(submit.left(), submit.top(), submit.width(), historyPx(SubmitTop)), Qt::white);
        painter.setPen(Qt::white);
        painter.setFont(historyFont(14)->font);
        painter.drawText(submit.adjusted(0, historyPx(SubmitTop), 0, 0), Qt::AlignCenter, tr("Submit"));
    }
}

int HistoryInlineChoice::tileAt(const QPoint& point) const
{
    for (int i = 0; i < m_rects.size(); ++i) {
        if (m_rects.at(i).contains(point)) {
            return i;
        }
    }
    return -1;
}

void HistoryInlineChoice::mouseMove(const QPoint& point)
{
    m_hoveredTile = tileAt(point);
    if (m_kind == base::InlineChoice::MultiChoice) {
        m_submitHovered = submitRect().contains(point);
    }
    repaintOwner();
}

void HistoryInlineChoice::mousePress(const QPoint& point)
{
    m_pressedTile = tileAt(point);
    if (m_kind == base::InlineChoice::MultiChoice) {
        m_submitPressed = submitRect().contains(point);
    }
    repaintOwner();
}

void HistoryInlineChoice::activate(base::LinkPtr link)
{
    setLink(link);
    link->onClick();
}

void HistoryInlineChoice::mouseRelease(const QPoint& point)
{
    const int released = tileAt(point);
    if (released >= 0 && released == m_pressedTile) {
        ChoiceLayoutItem& tile = m_tiles[std::size_t(released)];
        if (m_kind == base::InlineChoice::MultiChoice) {
            tile.setChecked(!tile.isChecked());
        } else {
            m_selectedValue = tile.value();
            m_selectedLabel = tile.label();
            m_selectedChecked = tile.isChecked();
        }
        repaintOwner();
    }
    m_pressedTile = -1;
    setLink({});
    base::HistoryMessage* message = owner() != nullptr ? owner()->message() : nullptr;
    base::CVPeerData* peer =
        message != nullptr && message->history() != nullptr ? message->history()->peer() : nullptr;
    const qint64 senderId = message != nullptr && message->sender() != nullptr ? message->sender()->id() : 0;
    const qint32 messageId = message != nullptr ? message->id() : 0;
    if (m_kind == base::InlineChoice::Keyboard) {
        if (!m_selectedValue.isEmpty() && !m_selectedLabel.isEmpty()) {
            activate(base::LinkPtr(
                new base::KeyboardButtonLink(peer, senderId, messageId, m_selectedValue.toInt())));
        }
        m_selectedValue.clear();
        m_selectedLabel.clear();
        m_selectedChecked = false;
    } else if (submitRect().contains(point)) {
        m_submitPressed = false;
        QStringList ids;
        for (const ChoiceLayoutItem& tile : m_tiles) {
            if (tile.isChecked()) {
                ids.append(tile.value());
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

/*
 * Sizes, paints and handles clicks for one button of an inline choice, whose widths snap to thirds
 * of the row so that buttons line up. The layout supplies the available width and the row height;
 * width() and height() are derived from them on each call, so nothing has to be refreshed after a
 * resize. The owner's type decides whether a click toggles the tile or is reported to the owner.
 */
#include "gui/history/items/choicelayoutitem.h"

#include "base/history/inlinechoice.h"
#include "gui/history/items/historyinlinechoice.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/textoptions.h"
#include "gui/style/guistyle.h"

#include <QPainter>

namespace cvd::gui {

ChoiceLayoutItem::ChoiceLayoutItem(HistoryInlineChoice* owner, const QString& value, const QString& label,
                                   bool startsRow, int padding)
    : TileLayoutItem(owner, 0, 0, startsRow)
    , m_owner(owner)
    , m_padding(padding)
    , m_value(value)
    , m_label(label)
{
    m_labelText.setText(historyFont(13), label, PlainTextOptions);
}

int ChoiceLayoutItem::preferredWidth(int available) const
{
    // The natural width is in 64ths of a pixel and is rounded up, so the label isn't cut: 6401
    // gives 101 pixels.
    const int w = ((m_labelText.naturalWidth() + 63) >> 6) + 2 * m_padding;
    if (available <= 0) {
        return w;
    }
    // A candidate must be strictly wider than the content. With 300 available, a content width of
    // 99 gives 100, while 100 gives 200.
    for (const int candidate : {available / 3, 2 * available / 3, available}) {
        if (candidate > w) {
            return candidate;
        }
    }
    // Reached when the content is at least as wide as the row, so the tile takes the full width
    // and the label wraps.
    return qMin(w, available);
}

int ChoiceLayoutItem::heightForWidth(int width) const
{
    return m_labelText.heightForWidth(width - 2 * m_padding) + 2 * m_padding;
}

int ChoiceLayoutItem::width() const
{
    return preferredWidth(layout()->availableWidth());
}

int ChoiceLayoutItem::height() const
{
    // Stretches a short label's tile to the row height, so tiles side by side end level.
    return qMax(layout()->rowHeight(), heightForWidth(width()));
}

void ChoiceLayoutItem::onClicked()
{
    if (m_owner->type() == base::InlineChoice::MultiChoice) {
        m_checked = !m_checked;
    } else {
        m_owner->selectButton(m_value, m_label, m_checked);
    }
    update();
}

void ChoiceLayoutItem::paint(QPainter& painter)
{
    const QRect rect = geometry();
    const bool highlighted = m_owner->type() == base::InlineChoice::MultiChoice && m_checked;
    paintRoundedBox(painter, rect,
                    highlighted ? guiStyle().color(ColorSlot::Accent)
                                : guiStyle().color(ColorSlot::ChoiceItem),
                    StyleColor(), historyPx(4));
    painter.setPen(highlighted ? Qt::white : Qt::black);
    m_labelText.paint(painter, rect.left() + m_padding, rect.top() + m_padding, rect.width() - 2 * m_padding,
                      Qt::AlignHCenter | Qt::AlignVCenter);
}

} // namespace cvd::gui

#include "gui/history/items/choicelayoutitem.h"

#include "gui/history/items/itempainting.h"
#include "gui/history/items/textoptions.h"

#include <QPainter>

namespace cvd::gui {

ChoiceLayoutItem::ChoiceLayoutItem(const QString& value, const QString& label, bool startsRow, int padding)
    : m_value(value)
    , m_label(label)
    , m_startsRow(startsRow)
    , m_padding(padding)
{
    m_labelText.setText(historyFont(13), label, PlainTextOptions);
}

int ChoiceLayoutItem::preferredWidth(int available) const
{
    const int w = ((m_labelText.naturalWidth() + 63) >> 6) + 2 * m_padding;
    if (available <= 0) {
        return w;
    }
    for (const int candidate : {available / 3, 2 * available / 3, available}) {
        if (candidate > w) {
            return candidate;
        }
    }
    return qMin(w, available);
}

int ChoiceLayoutItem::heightForWidth(int width) const
{
    return m_labelText.heightForWidth(width - 2 * m_padding) + 2 * m_padding;
}

void ChoiceLayoutItem::paint(QPainter& painter, const QRect& rect, bool highlighted) const
{
    paintRoundedBox(painter, rect, highlighted ? StyleColor(46, 125, 106) : StyleColor(0, 0, 0, 32),
                    StyleColor(), historyPx(4));
    painter.setPen(highlighted ? Qt::white : Qt::black);
    m_labelText.paint(painter, rect.left() + m_padding, rect.top() + m_padding, rect.width() - 2 * m_padding,
                      Qt::AlignHCenter | Qt::AlignVCenter);
}

} // namespace cvd::gui

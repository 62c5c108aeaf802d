/*
 * Keeps a list of rows whose text, action and clickability come from callbacks, and lays them out
 * as a column. Rows are added once with addItem; updateItems then evaluates the callbacks and
 * writes the results into the widgets. From there on the value widget's text is the shared state:
 * isEmpty, layoutBody and paintEvent all treat a row with an empty value as absent. paintEvent
 * also relies on the row tops and m_hasLines that layoutBody leaves behind.
 */
#include "gui/profile/infosection.h"

#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

namespace cvd::gui {

InfoSection::InfoSection(const QString& title, int titleIndent, int contentIndent, QWidget* parent)
    : BaseSection(title, titleIndent, contentIndent, parent)
{}

void InfoSection::addItem(const InfoItem& item, const StyleColor& captionColor, const StyleColor& valueColor)
{
    m_items.append(item);
    if (item.caption != nullptr) {
        item.caption->setColors(captionColor, captionColor);
    }
    item.value->setInactiveColor(valueColor);
    item.value->setCopyEnabled(true);
}

void InfoSection::updateItems()
{
    // New slots hold default connections, which disconnect() simply turns down, so the first pass
    // needs no special case.
    m_clickConnections.resize(m_items.size());
    m_copyConnections.resize(m_items.size());
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const InfoItem& item = m_items.at(i);
        const QString text = item.text();
        if (item.onClick) {
            disconnect(m_clickConnections[i]);
            m_clickConnections[i] = connect(item.value, &AbstractButton::clicked, this, item.onClick);
        }
        item.value->setText(text);
        item.value->setVisible(!text.isEmpty());
        // A row with an action but no isClickable callback stays inactive; both must be given and
        // the callback must answer true.
        item.value->setActive(item.onClick && item.isClickable && item.isClickable());
        if (item.caption != nullptr) {
            item.caption->setVisible(!text.isEmpty());
        }
        if (item.copyButton != nullptr) {
            item.copyButton->setVisible(!text.isEmpty());
            disconnect(m_copyConnections[i]);
            // The widget is captured, not the text, so the copy takes whatever the value shows at
            // the time of the click.
            const TextButton* value = item.value;
            m_copyConnections[i] =
                connect(item.copyButton, &AbstractButton::clicked, this, [this, value] { copyValue(value); });
        }
    }
    // Layout has to follow the loop, because it decides by the new texts which rows take up space.
    layoutForWidth(width());
    update();
}

void InfoSection::copyValue(const TextButton* value)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return;
    }
    clipboard->setText(value->text(), QClipboard::Clipboard);
    UiFacade::instance()->showMessage(tr("Info has been copied to clipboard"), QString());
}

bool InfoSection::isEmpty() const
{
    // A section without rows is empty too, as all_of is true for an empty list.
    return std::all_of(m_items.cbegin(), m_items.cend(),
                       [](const InfoItem& item) { return item.value->text().isEmpty(); });
}

QSize InfoSection::layoutBody(int width, int left, int top)
{
    m_hasLines = false;
    int y = top + px(8);
    bool anyShown = false;
    for (InfoItem& item : m_items) {
        if (item.value->text().isEmpty()) {
            continue;
        }
        // The row's top is kept for paintEvent, which places the separator from it.
        item.top = y;
        int captionHeight = 0;
        int captionWidth = 0;
        if (item.caption != nullptr) {
            item.caption->move(left, y);
            captionHeight = item.caption->height();
            captionWidth = item.caption->text().isEmpty() ? 0 : item.caption->width() + px(5);
        }
        int h = 0;
        if (item.flags & InfoItem::TwoLines) {
            // In a two-line row the value sits under the caption and gets the full width. With
            // caption and value both 18 high and a scale of one, h is 18 + 1 + 18 + 8 = 45 and the
            // next row starts 53 below this one.
            item.value->setMaxWidth(width - px(5) - left);
            item.value->move(left, y + 1 + captionHeight);
            h = captionHeight + 1 + item.value->height() + px(8);
        } else {
            // The value shares the line with its caption. For a width of 300, left 25 and a
            // caption 60 wide, captionWidth is 65, so the value starts at 90 and may take 205,
            // ending 5 short of the edge.
            item.value->setMaxWidth(width - px(5) - captionWidth - left);
            item.value->move(left + captionWidth, y);
            h = item.caption != nullptr ? captionHeight : item.value->height();
        }
        if (item.copyButton != nullptr) {
            item.copyButton->move(width - item.copyButton->width() - px(8), y);
            h = qMax(h, item.copyButton->height() + px(8));
        }
        y += h + px(8);
        if (item.flags & InfoItem::LineBelow) {
            m_hasLines = true;
        }
        anyShown = true;
    }
    // With no row shown the padding added at the start is dropped and the body takes no height.
    return QSize(width, anyShown ? y : top);
}

void InfoSection::paintEvent(QPaintEvent* event)
{
    BaseSection::paintEvent(event);
    if (!m_hasLines) {
        return;
    }
    QPainter painter(this);
    painter.setPen(guiStyle().color(ColorSlot::Separator).color());
    for (const InfoItem& item : std::as_const(m_items)) {
        if (item.value->text().isEmpty() || !(item.flags & InfoItem::LineBelow)) {
            continue;
        }
        const int captionHeight = item.caption != nullptr ? item.caption->height() : 0;
        const int copyHeight = item.copyButton != nullptr ? item.copyButton->height() : 0;
        // This repeats the height arithmetic of layoutBody and must change along with it. In the
        // two-line example the line lies 45 below the row's top, which is 8 above the next row.
        const int y = (item.flags & InfoItem::TwoLines)
                          ? item.top + qMax(captionHeight + 1 + item.value->height(), copyHeight) + px(8)
                          : item.top + qMax(captionHeight, copyHeight);
        const int x = item.caption != nullptr ? item.caption->x() : item.value->x();
        painter.drawLine(x, y, width() - px(8), y);
    }
}

} // namespace cvd::gui

/*
 * Lays out equal items in a row and keeps one current and one previous item. A selection updates
 * the check marks at once and then moves the underline, either by a slide or by a jump. The
 * underline's callback repaints and, once the movement has finished, emits itemSelected() unless
 * m_silent is set. Items must be added and then placed with relayout() before one is selected,
 * because the underline's target is the item's x position.
 */
#include "gui/widgets/switchbar.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/controlsaccessibility.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/switchbaritem.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int SlideMs = 150;

} // namespace

SwitchBar::SwitchBar(QWidget* parent, const QSize& itemSize, int lineThickness, const StyleFont& font,
                     const StyleColor& color, bool upperCase)
    : CVWidget(parent)
    , m_itemSize(itemSize)
    , m_underline(easeLinear, [this] { onUnderlineChanged(); })
    , m_lineThickness(lineThickness)
    , m_font(font)
    , m_color(color)
    , m_upperCase(upperCase)
{
    installControlsAccessibility();
    m_underline.setValue(0);
}

void SwitchBar::addItem(int id, const QString& text)
{
    auto* item = new SwitchBarItem(this, id, m_upperCase ? text.toUpper() : text, m_font, m_color);
    connect(item, &SwitchBarItem::clicked, this, &SwitchBar::onItemClicked);
    item->resize(m_itemSize);
    m_items.append(item);
}

void SwitchBar::relayout()
{
    resize(m_itemSize.width() * int(m_items.size()), m_itemSize.height() + m_lineThickness + px(1));
    int x = 0;
    for (SwitchBarItem* item : std::as_const(m_items)) {
        item->move(x, 0);
        item->show();
        item->raise();
        x += item->width();
    }
}

// The first item with the id is taken; an unknown id leaves both the selection and the silence as
// they were.
void SwitchBar::selectItem(int id, bool silent)
{
    for (SwitchBarItem* item : std::as_const(m_items)) {
        if (item->id() == id) {
            // Set before select(), which reads it to choose between a jump and a slide.
            m_silent = silent;
            select(item);
            return;
        }
    }
}

void SwitchBar::onItemClicked()
{
    m_silent = false;
    select(qobject_cast<SwitchBarItem*>(sender()));
}

void SwitchBar::select(SwitchBarItem* item)
{
    if (!item) {
        return;
    }
    if (m_current) {
        m_current->setChecked(false);
    }
    // Checking comes after unchecking, so selecting the current item again leaves it checked.
    item->setChecked(true);
    m_previous = m_current;
    m_current = item;
    if (m_silent) {
        m_underline.setValue(item->x());
    } else {
        // Starts from where the underline is now, so a selection made during a slide redirects it
        // without a jump.
        m_underline.animate(m_underline.value(), item->x(), SlideMs);
    }
}

void SwitchBar::revertSelection()
{
    if (!m_previous) {
        return;
    }
    m_silent = true;
    if (m_current) {
        m_current->setChecked(false);
    }
    m_previous->setChecked(true);
    // The two items trade places, so a second revert returns to the item that the first one left.
    std::swap(m_current, m_previous);
    m_underline.setValue(m_current->x());
}

void SwitchBar::onUnderlineChanged()
{
    update();
    // The steps in between only repaint.
    if (!m_underline.isFinished()) {
        return;
    }
    // Silence holds until the next announced selection: the manager's last step of a slide that a
    // silent selection cut short must not announce.
    if (m_current && !m_silent) {
        emit itemSelected(m_current->id());
    }
}

void SwitchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int t = m_lineThickness;
    const int w = m_itemSize.width();
    const int bottom = height() - 1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(guiStyle().color(ColorSlot::Separator).brush());
    painter.drawRect(t, height() - t, width() - 2 * t, t);
    painter.setBrush(guiStyle().color(ColorSlot::Accent).brush());
    // The underline is inset by t on each side to meet the white gaps drawn below. With w 100 and
    // t 2, the first item's underline covers 2 to 97, the gap 98 to 101, and the second item's
    // starts at 102.
    painter.drawRect(t + m_underline.value(), bottom - t, w - 2 * t, t);
    painter.setBrush(Qt::white);
    for (int i = 1; i < m_items.size(); ++i) {
        painter.drawRect(i * w - t, bottom - t, 2 * t, t + px(1));
    }
}

} // namespace cvd::gui

/*
 * Keeps a count, its formatted text and the widget's width in step, and paints them as a badge.
 * setCount() changes all three together; paintEvent() only reads them.
 */
#include "gui/history/unreadcounterwidget.h"

#include "core/unreadcount.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int CountLimit = 1000;

StyleFont counterFont()
{
    return StyleFont(px(10), 0, 0);
}

} // namespace

UnreadCounterWidget::UnreadCounterWidget(QWidget* parent)
    : CVWidget(parent)
{
    resize(px(16), px(16));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool UnreadCounterWidget::setCount(int count)
{
    if (count == m_count) {
        return false;
    }
    m_count = count;
    m_text = formatUnreadCount(count, CountLimit);
    // One average character width per character plus one height: with a height of 16 and an
    // average of 6, two characters give 28. The height itself stays as the constructor set it.
    resize(counterFont()->metrics.averageCharWidth() * int(m_text.size()) + height(), height());
    update();
    return true;
}

void UnreadCounterWidget::paintEvent(QPaintEvent*)
{
    if (m_count == 0) {
        return;
    }
    QPainter painter(this);
    paintCounterBadge(painter, rect().center(), height() / 2, height(), height(), counterFont(), m_text,
                      int(BadgeAnchor::Center), guiStyle().color(ColorSlot::UnreadCounter),
                      StyleColor(Qt::white), StyleColor());
}

} // namespace cvd::gui

/*
 * Stacks an unread counter over a round icon button and passes the button's click on as its own
 * signal. The counter is placed by hand, so it is centred again after a new count.
 */
#include "gui/history/jumptobottombutton.h"

#include "gui/history/unreadcounterwidget.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

JumpToBottomButton::JumpToBottomButton(QWidget* parent)
    : CVAnimatedWidget(parent)
    , m_button(new IconButton(this, *guiStyle().icon(IconSlot::ToBottom), px(ButtonSize),
                              StyleColor(Qt::white), IconButton::CircleBackground,
                              guiStyle().color(ColorSlot::PlaceholderBackground)))
    , m_counter(new UnreadCounterWidget(this))
{
    m_button->setBorderColor(guiStyle().color(ColorSlot::UnknownAvatar));
    m_button->setAccessibleName(tr("Jump to the newest message"));
    // At scale 1 the widget is 42 wide and 48 high: the button starts at y 6 and the counter at 0,
    // so the counter sticks out over the button's top edge.
    resize(px(ButtonSize), px(ButtonSize) + px(CounterOverlap));
    m_button->setGeometry(0, px(CounterOverlap), px(ButtonSize), px(ButtonSize));
    m_counter->raise();
    m_counter->move((width() - m_counter->width()) / 2, 0);
    connect(m_button, &IconButton::clicked, this, &JumpToBottomButton::clicked);
}

void JumpToBottomButton::setUnreadCount(int count)
{
    m_counter->setCount(count);
    // The counter's width can change with the number of digits.
    m_counter->move((width() - m_counter->width()) / 2, 0);
}

} // namespace cvd::gui

#pragma once

#include "gui/widgets/cvanimatedwidget.h"

namespace cvd::gui {

class IconButton;
class UnreadCounterWidget;

// The round button over the chat's bottom right corner that jumps to the newest message, with the
// chat's unread count on its top edge.
class JumpToBottomButton : public CVAnimatedWidget
{
    Q_OBJECT

public:
    static constexpr int ButtonSize = 42;
    static constexpr int CounterOverlap = 6;

    explicit JumpToBottomButton(QWidget* parent);

    void setUnreadCount(int count);
    IconButton* button() const { return m_button; }
    UnreadCounterWidget* counter() const { return m_counter; }

signals:
    void clicked();

private:
    IconButton* m_button;
    UnreadCounterWidget* m_counter;
};

} // namespace cvd::gui

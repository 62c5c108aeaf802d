#pragma once

class QPainter;

namespace cvd::gui {

// A band stacked above a history row: the unread bar or the day separator.
class HistoryItemComponent
{
public:
    enum Kind : int
    {
        UnreadBar = 0,
        DaySeparator = 1,
    };

    virtual ~HistoryItemComponent() = default;
    virtual int kind() const = 0;
    virtual int height() const = 0;
    virtual void paint(QPainter& painter, int top, int width) const = 0;

protected:
    HistoryItemComponent() = default;
};

} // namespace cvd::gui

#pragma once

#include "gui/widgets/cvwidget.h"

#include <QList>
#include <QTimer>

#include <functional>
#include <utility>

namespace cvd::gui {

// The time left until a meeting starts, on the server's clock, as four boxes: days, hours,
// minutes and seconds. It repaints every 500 ms while the start lies ahead and shows nothing once
// it is reached.
class MeetingCountdownTimer : public CVWidget
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 500;
    // Server seconds since 1970.
    using Now = std::function<qint64()>;
    // A number and its unit.
    using Box = std::pair<qint64, QString>;

    explicit MeetingCountdownTimer(QWidget* parent, Now now = Now());

    // Starts ticking when the time lies ahead, stops otherwise.
    void setTargetTime(qint64 seconds);
    qint64 targetTime() const { return m_targetTime; }
    // Empty once the target is reached.
    QList<Box> boxes() const;
    bool isCounting() const { return m_timer.isActive(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Now m_now;
    const int m_boxWidth;
    const int m_boxHeight;
    const int m_gap;
    qint64 m_targetTime = 0;
    QTimer m_timer;
};

} // namespace cvd::gui

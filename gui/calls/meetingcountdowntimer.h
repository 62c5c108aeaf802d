#pragma once

#include "gui/widgets/cvwidget.h"

#include <QTimer>

#include <functional>

namespace cvd::gui {

// The time left until a meeting starts, as days, hours, minutes and seconds; it repaints every
// 500 ms while the start lies in the future and shows nothing once it is reached.
class MeetingCountdownTimer : public CVWidget
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 500;

    // Local seconds since 1970.
    using Now = std::function<qint64()>;

    explicit MeetingCountdownTimer(QWidget* parent, Now now = Now());

    // 0: no start, nothing shown.
    void setStartTime(qint64 seconds);
    qint64 startTime() const { return m_startTime; }
    // Empty when there is no start or it has been reached.
    QString text() const;
    bool isCounting() const { return m_timer.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();

    Now m_now;
    qint64 m_startTime = 0;
    QTimer m_timer;
};

} // namespace cvd::gui

/*
 * Paints the time left until a target as a row of boxes. A timer tick does no more than ask for a
 * repaint, and the painting works out the remainder afresh from the clock, so late or lost ticks
 * cause no drift. setTargetTime decides whether the timer runs.
 */
#include "gui/calls/meetingcountdowntimer.h"

#include "core/clock.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

MeetingCountdownTimer::MeetingCountdownTimer(QWidget* parent, Now now)
    : CVWidget(parent)
    , m_now(now ? std::move(now) : Now([] { return qint64(Clock::instance().serverNow()); }))
    , m_boxWidth(px(80))
    , m_boxHeight(px(90))
    , m_gap(px(15))
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // The width stays 0 until the parent sets it, and sizeHint repeats the current width.
    resize(0, m_boxHeight);
}

void MeetingCountdownTimer::setTargetTime(qint64 seconds)
{
    m_targetTime = seconds;
    if (m_now() < seconds) {
        m_timer.start();
    } else {
        m_timer.stop();
    }
    // Needed when the timer was stopped too, to clear boxes still on the screen.
    update();
}

QList<MeetingCountdownTimer::Box> MeetingCountdownTimer::boxes() const
{
    const qint64 left = m_targetTime - m_now();
    if (left <= 0) {
        return {};
    }
    // 93784 seconds are 1 day with 7384 left, then 2 hours, 3 minutes and 4 seconds. The seconds
    // can be taken from left directly, since 60 divides both an hour and a day.
    const qint64 days = left / 86400;
    return {{days, days < 2 ? tr("Day") : tr("Days")},
            {(left % 86400) / 3600, tr("Hours")},
            {(left % 86400 % 3600) / 60, tr("Minutes")},
            {left % 60, tr("Seconds")}};
}

QSize MeetingCountdownTimer::sizeHint() const
{
    return QSize(width(), m_boxHeight);
}

void MeetingCountdownTimer::paintEvent(QPaintEvent*)
{
    const QList<Box> shown = boxes();
    if (shown.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = int(shown.size());
    // Centres the row: four boxes of 80 and three gaps of 15 take 365, so a width of 500 starts it
    // at 67.
    int x = (width() - (count - 1) * m_gap - count * m_boxWidth) / 2;
    // A box 90 high splits at 49: the number sits on the bottom of the upper 41 rows, the unit
    // starts at row 49.
    const int split = int(m_boxHeight / 2 + m_boxHeight * 0.05);
    const QFont number = StyleFont(px(24), StyleFontData::Bold, QStringLiteral("Open Sans"))->font;
    const QFont unit = StyleFont(px(14), 0, QStringLiteral("Open Sans"))->font;
    for (const Box& box : shown) {
        const QRect r(x, 0, m_boxWidth, m_boxHeight);
        painter.setPen(QPen(QColor(85, 85, 85), 1));
        painter.setBrush(QColor(25, 25, 25));
        painter.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), px(4), px(4));
        painter.setPen(Qt::white);
        painter.setFont(number);
        painter.drawText(QRect(r.left(), r.top(), r.width(), r.height() - split),
                         Qt::AlignHCenter | Qt::AlignBottom, QString::number(box.first));
        painter.setFont(unit);
        painter.drawText(QRect(r.left(), r.top() + split, r.width(), r.height() - split),
                         Qt::AlignHCenter | Qt::AlignTop, box.second);
        x += m_boxWidth + m_gap;
    }
}

} // namespace cvd::gui

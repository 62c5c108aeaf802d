#include "gui/calls/meetingcountdowntimer.h"

#include "core/clock.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int Height = 60;
constexpr int FontSize = 40;

StyleFont countdownFont()
{
    return StyleFont(px(FontSize), 0, QStringLiteral("Open Sans Semibold"));
}

} // namespace

MeetingCountdownTimer::MeetingCountdownTimer(QWidget* parent, Now now)
    : CVWidget(parent)
    , m_now(now ? std::move(now) : Now([] { return Clock::instance().now(); }))
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &MeetingCountdownTimer::tick);
    resize(sizeHint());
}

void MeetingCountdownTimer::setStartTime(qint64 seconds)
{
    m_startTime = seconds;
    tick();
}

QString MeetingCountdownTimer::text() const
{
    const qint64 left = m_startTime - m_now();
    if (m_startTime == 0 || left <= 0) {
        return QString();
    }
    const qint64 days = left / 86400;
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg((left / 3600) % 24, 2, 10, QLatin1Char('0'))
                              .arg((left / 60) % 60, 2, 10, QLatin1Char('0'))
                              .arg(left % 60, 2, 10, QLatin1Char('0'));
    if (days == 0) {
        return clock;
    }
    const QString dayText = days == 1 ? tr("1 day") : tr("%1 days").arg(days);
    return dayText + QLatin1Char(' ') + clock;
}

QSize MeetingCountdownTimer::sizeHint() const
{
    return QSize(width(), px(Height));
}

void MeetingCountdownTimer::tick()
{
    if (text().isEmpty()) {
        m_timer.stop();
    } else if (!m_timer.isActive()) {
        m_timer.start();
    }
    update();
}

void MeetingCountdownTimer::paintEvent(QPaintEvent*)
{
    const QString shown = text();
    if (shown.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.setFont(countdownFont()->font);
    painter.drawText(rect(), Qt::AlignCenter, shown);
}

} // namespace cvd::gui

/*
 * Splits a count of seconds into clock fields by division and remainder.
 */
#include "gui/widgets/durationformat.h"

namespace cvd::gui {

// For 3725, hours are 1, minutes 62 % 60 = 2 and seconds 5, giving 1:02:05; 3599 gives 59:59.
QString formatDuration(qint64 seconds)
{
    const qint64 s = qMax<qint64>(seconds, 0);
    const qint64 hours = s / 3600;
    const qint64 minutes = (s / 60) % 60;
    const QString secs = QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secs);
    }
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(secs);
}

} // namespace cvd::gui

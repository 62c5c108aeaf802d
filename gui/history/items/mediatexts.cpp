/*
 * Formats playing times and transfer progress as short texts.
 */
#include "gui/history/items/mediatexts.h"

#include "base/context/uploadlimits.h"

namespace cvd::gui {

QString formatMediaDuration(qint64 seconds)
{
    // A negative time is shown as 00:00.
    seconds = qMax<qint64>(0, seconds);
    // 3725 seconds split into 1 hour, 2 minutes and 5 seconds and give 1:02:05. Hours are not
    // padded; minutes and seconds have two digits.
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds / 60) % 60;
    const qint64 rest = seconds % 60;
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

QString formatLoadProgress(qint64 loaded, qint64 total)
{
    return QStringLiteral("%1 / %2").arg(base::formatFileSize(loaded), base::formatFileSize(total));
}

} // namespace cvd::gui

/*
 * Turns seconds and byte counts into short display texts, with whole-number division except for
 * megabytes.
 */
#include "gui/widgets/mediatexts.h"

namespace cvd::gui {

QString formatDuration(qint64 seconds)
{
    const qint64 s = qMax<qint64>(seconds, 0);
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (s >= 3600) {
        // 3725 seconds reads 1:02:05; the hours are not padded.
        return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(two(s % 3600 / 60), two(s % 60));
    }
    return QStringLiteral("%1:%2").arg(two(s / 60), two(s % 60));
}

QString formatLoadProgress(qint64 done, qint64 total)
{
    constexpr qint64 Kilobyte = 1024;
    constexpr qint64 Megabyte = 1048576;
    // The total alone picks the unit for both numbers, so 512 of 2048 bytes reads 0 / 2 Kb.
    if (total < Kilobyte) {
        return QStringLiteral("%1 / %2 bytes").arg(done).arg(total);
    }
    if (total < Megabyte) {
        return QStringLiteral("%1 / %2 Kb").arg(done / Kilobyte).arg(total / Kilobyte);
    }
    const auto megabytes = [](qint64 bytes) {
        return QString::number(float(bytes) / float(Megabyte), 'f', 1);
    };
    return QStringLiteral("%1 / %2 MB").arg(megabytes(done), megabytes(total));
}

} // namespace cvd::gui

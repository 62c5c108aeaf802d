#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace cvd {

// Formats with the default locale.
QString formatDateTime(const QDateTime& dateTime, const QString& format);

// Formats with the fixed English locale (log prefix, banners, file names).
QString formatDateTimeEnglish(const QDateTime& dateTime, const QString& format);

// The seven Qt day numbers (1 Monday .. 7 Sunday) beginning with firstDay, cyclically.
QList<int> weekDaysStartingAt(Qt::DayOfWeek firstDay);

// weekDaysStartingAt the system locale's first day of the week, computed once.
const QList<int>& weekDays();

} // namespace cvd

#include "core/datetimeutils.h"

#include <QLocale>

namespace cvd {

QString formatDateTime(const QDateTime& dateTime, const QString& format)
{
    return QLocale().toString(dateTime, format);
}

QString formatDateTimeEnglish(const QDateTime& dateTime, const QString& format)
{
    static const QLocale english(QLocale::English, QLocale::AnyScript, QLocale::AnyTerritory);
    return english.toString(dateTime, format);
}

QList<int> weekDaysStartingAt(Qt::DayOfWeek firstDay)
{
    QList<int> days;
    days.reserve(7);
    for (int i = 0; i < 7; ++i) {
        days.append((int(firstDay) - 1 + i) % 7 + 1);
    }
    return days;
}

const QList<int>& weekDays()
{
    static const QList<int> days = weekDaysStartingAt(QLocale::system().firstDayOfWeek());
    return days;
}

} // namespace cvd

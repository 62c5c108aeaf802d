/*
 * Turns coordinate text into a GeoPoint and a GeoPoint into a map link; text that doesn't fit
 * gives the default point.
 */
#include "core/geopoint.h"

#include <QLocale>
#include <QRegularExpression>

namespace cvd {

namespace {

constexpr qsizetype MaxGeoTextLength = 24;

// The shortest text that reads back as the same double, so the point does not move.
QString coordinateText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

GeoPoint parseGeoPoint(const QString& text)
{
    // Texts of 24 characters or more are turned away before the pattern runs; 23 is the longest
    // accepted.
    if (text.size() >= MaxGeoTextLength) {
        return {};
    }
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([-+]?\d{1,2}[.]\d+),\s*([-+]?\d{1,3}[.]\d+)$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch() || match.capturedTexts().size() != 3) {
        return {};
    }
    // "55.75, 37.6" gives 55.75 and 37.6; "55, 37" has no decimal points and fails above.
    return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

QString mapLink(const QString& serviceAddress, const GeoPoint& point)
{
    const QString coordinates =
        QStringLiteral("%1,%2").arg(coordinateText(point.latitude), coordinateText(point.longitude));
    return serviceAddress + QStringLiteral("/maps?q=") + coordinates + QStringLiteral("&ll=") + coordinates +
           QStringLiteral("&z=16");
}

} // namespace cvd

#pragma once

#include <QString>

namespace cvd {

// Both coordinates hold this value when a text holds no location.
inline constexpr double NoGeoCoordinate = 9999;

struct GeoPoint
{
    double latitude = NoGeoCoordinate;
    double longitude = NoGeoCoordinate;
};

// "<latitude>, <longitude>" with a decimal point in each; NoGeoCoordinate for anything else.
GeoPoint parseGeoPoint(const QString& text);

// The map service's link for the point at zoom 16; serviceAddress is the configured base address
// of the web map service.
QString mapLink(const QString& serviceAddress, const GeoPoint& point);

} // namespace cvd

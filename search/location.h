#pragma once

#include <QString>

namespace cvd::search {

// A place the location search suggests.
struct Location
{
    QString city;
    QString country;

    friend bool operator==(const Location&, const Location&) = default;
};

} // namespace cvd::search

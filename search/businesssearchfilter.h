#pragma once

#include <QString>
#include <QtGlobal>

namespace cvd::search {

// What a business search is narrowed to besides its text: a category (0 none), a place (empty
// none) and businesses open now.
struct BusinessSearchFilter
{
    qint64 categoryId = 0;
    QString location;
    bool availableNow = false;

    bool isEmpty() const { return categoryId == 0 && location.isEmpty() && !availableNow; }
    friend bool operator==(const BusinessSearchFilter&, const BusinessSearchFilter&) = default;
};

} // namespace cvd::search

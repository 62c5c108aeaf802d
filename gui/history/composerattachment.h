#pragma once

#include "core/geopoint.h"

#include <QtGlobal>

namespace cvd::gui {

// What the composer's next send carries besides its text: a link preview or a geo point.
struct ComposerAttachment
{
    enum Kind
    {
        None = 0,
        LinkPreview = 1,
        Geo = 2,
    };

    int kind = None;
    qint64 webpageId = 0;
    double latitude = NoGeoCoordinate;
    double longitude = NoGeoCoordinate;
};

} // namespace cvd::gui

#pragma once

#include <QImage>

#include <functional>

namespace cvd::base {

// The effects of the photo variants (blur, circle, rounded corners): the toolkit's image helpers,
// which the toolkit installs at start-up, since they read the style's corner masks and base sits
// below the toolkit. Until then a variant comes without its effect.
class PhotoEffects
{
public:
    struct Effects
    {
        std::function<QImage(const QImage&)> blur;
        std::function<void(QImage&)> cutToCircle;
        // Mask index 0 the large corner radius, 1 the small one.
        std::function<void(QImage&, int)> roundCorners;
    };

    static void install(Effects effects);
    static const Effects& effects();
    // Counts the installs: what was made with the effects of an earlier count is out of date.
    static int installs();
};

} // namespace cvd::base

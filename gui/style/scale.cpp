/*
 * Converts between scale indexes and factors and rounds scaled sizes.
 */
#include "gui/style/scale.h"

namespace cvd::gui {

float scaleForIndex(int index)
{
    switch (index) {
    case 2:
        return 1.25f;
    case 3:
        return 1.5f;
    case 4:
        return 2.0f;
    default:
        return 1.0f;
    }
}

int scaleIndexForScale(float scale)
{
    // Factors between two steps take the lower index: 1.4 gives 2.
    if (scale >= 2.0f) {
        return 4;
    }
    if (scale >= 1.5f) {
        return 3;
    }
    return scale >= 1.25f ? 2 : 1;
}

int roundHalfAwayFromZero(float x)
{
    return x >= 0.0f ? int(x + 0.5f) : int(x - 0.5f);
}

int scaledSize(float scale, int base)
{
    // At 1.25, base 2 gives 2.51 and so 3; base -2 gives -2.49 and so -2.
    const float v = scale * float(base) + 0.01f;
    return roundHalfAwayFromZero(v);
}

} // namespace cvd::gui

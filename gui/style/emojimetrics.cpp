#include "gui/style/emojimetrics.h"

#include "gui/style/scale.h"

#include <algorithm>
#include <array>

namespace cvd::gui {

namespace {

struct IndexSizes
{
    int text;
    int large;
    int small;
    int picker;
};

constexpr std::array<IndexSizes, 4> SizesByIndex{{
    {22, 72, 17, 27},
    {27, 90, 21, 36},
    {36, 108, 28, 45},
    {45, 144, 36, 56},
}};

constexpr IndexSizes HiDpiPixelSizes{45, 144, 36, 56};

} // namespace

EmojiMetrics EmojiMetrics::make(float scale, int scaleIndex, bool hiDpi, int devicePixelRatioInt)
{
    EmojiMetrics m;
    if (hiDpi) {
        const int ratio = std::max(devicePixelRatioInt, 1);
        m.textPixelSize = HiDpiPixelSizes.text;
        m.largePixelSize = HiDpiPixelSizes.large;
        m.smallPixelSize = HiDpiPixelSizes.small;
        m.pickerPixelSize = HiDpiPixelSizes.picker;
        m.textSize = m.textPixelSize / ratio;
        m.largeSize = m.largePixelSize / ratio;
        m.smallSize = m.smallPixelSize / ratio;
        m.pickerSize = m.pickerPixelSize / ratio;
    } else {
        const IndexSizes& s = SizesByIndex[size_t(std::clamp(scaleIndex, 1, 4) - 1)];
        m.textSize = m.textPixelSize = s.text;
        m.largeSize = m.largePixelSize = s.large;
        m.smallSize = m.smallPixelSize = s.small;
        m.pickerSize = m.pickerPixelSize = s.picker;
    }
    m.pickerCellWidth = m.pickerCellHeight = int(float(m.pickerSize) * 1.63f);
    m.pickerColumns = 7;
    m.pickerRows = 8;
    m.pickerPaddingLeft = m.pickerPaddingTop = m.pickerPaddingRight = scaledSize(scale, 10);
    m.pickerPaddingBottom = scaledSize(scale, 20);
    return m;
}

} // namespace cvd::gui

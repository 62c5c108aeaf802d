#pragma once

namespace cvd::gui {

// Emoji sizes: a size is laid out in logical pixels, a pixel size is the device-pixel size at
// which the emoji images are prepared.
struct EmojiMetrics
{
    int textSize = 0;
    int textPixelSize = 0;
    int largeSize = 0;
    int largePixelSize = 0;
    int smallSize = 0;
    int smallPixelSize = 0;
    // Room on each side of an emoji laid out in text.
    int padding = 0;
    int pickerSize = 0;
    int pickerPixelSize = 0;
    int pickerCellWidth = 0;
    int pickerCellHeight = 0;
    int pickerColumns = 0;
    int pickerRows = 0;
    int pickerPaddingLeft = 0;
    int pickerPaddingTop = 0;
    int pickerPaddingRight = 0;
    int pickerPaddingBottom = 0;

    // From the scale index, or on a high-density display from the integer device-pixel ratio.
    static EmojiMetrics make(float scale, int scaleIndex, bool hiDpi, int devicePixelRatioInt);
};

} // namespace cvd::gui

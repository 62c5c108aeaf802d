#pragma once

namespace cvd::gui {

// The interface scale factor of a scale index: 1 -> 1.0, 2 -> 1.25, 3 -> 1.5, 4 -> 2.0; 1.0 otherwise.
float scaleForIndex(int index);
// The scale index of a scale factor, the inverse of scaleForIndex.
int scaleIndexForScale(float scale);

// A base size at a scale: scale x base + 0.01 in single precision, rounded half away from zero.
int scaledSize(float scale, int base);

// x + 0.5 truncated when x >= 0, else x - 0.5 truncated.
int roundHalfAwayFromZero(float x);

} // namespace cvd::gui

#pragma once

#include <QImage>
#include <QList>

namespace cvd::gui {

// The integer taps of a Gaussian of deviation sigma down to a tenth of its peak, scaled to 65535
// in all, and half the tap count; no taps for sigma <= 0.
struct GaussianKernel
{
    QList<int> weights;
    int half = 0;
};

GaussianKernel gaussianKernel(float sigma);

// The picture blurred in two passes, rows then columns, opaque; the pixels within half a kernel
// of the edges keep the source. With sigma <= 0 the picture comes back as it is.
QImage gaussianBlur(const QImage& source, float sigma);

} // namespace cvd::gui

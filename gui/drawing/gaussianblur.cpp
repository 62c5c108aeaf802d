/*
 * Blurs a picture by running one weighted average along rows and a second along columns.
 * gaussianKernel turns the deviation into integer weights, and blurPass applies them in one
 * direction, reading one image and writing another. The second pass reads the first one's output,
 * so the two cannot share a single buffer.
 */
#include "gui/drawing/gaussianblur.h"

#include <cmath>

namespace cvd::gui {

namespace {

float gauss(float x, float sigma)
{
    return std::exp(-(x * x) / (2.0f * sigma * sigma));
}

// One pass over the inner pixels, reading taps along (dx, dy) from the source into the target.
void blurPass(const QImage& source, QImage& target, const GaussianKernel& kernel, int dx, int dy)
{
    const int d = kernel.half;
    const int taps = int(kernel.weights.size());
    // Staying half a kernel inside keeps each tap within the picture; a picture too small for that
    // is left untouched.
    for (int y = d; y < source.height() - d; ++y) {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = d; x < source.width() - d; ++x) {
            qint64 red = 0;
            qint64 green = 0;
            qint64 blue = 0;
            for (int i = 0; i < taps; ++i) {
                const int w = kernel.weights.at(i);
                const QRgb p = source.pixel(x + dx * (i - d), y + dy * (i - d));
                red += qint64(w) * qRed(p);
                green += qint64(w) * qGreen(p);
                blue += qint64(w) * qBlue(p);
            }
            out[x] = qRgba(int(double(red) / 65535.0), int(double(green) / 65535.0),
                           int(double(blue) / 65535.0), 255);
        }
    }
}

} // namespace

GaussianKernel gaussianKernel(float sigma)
{
    GaussianKernel kernel;
    // Written as a negation so that NaN also ends up without taps.
    if (!(sigma > 0.0f)) {
        return kernel;
    }
    // Solves exp(-r * r / (2 * sigma * sigma)) = 0.1 for r. Sigma 1 gives r of about 2.15, hence n
    // = 6 and half = 3.
    const float r = std::sqrt(-2.0f * sigma * sigma * std::log(0.1f));
    const int n = int(std::floor(2.0f * r + 1.0f)) + 1;
    kernel.half = n / 2;
    QList<float> weights;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = float(i - kernel.half);
        // Simpson's rule averages the curve across the pixel's width instead of sampling just its
        // centre.
        const float w = (gauss(t - 0.5f, sigma) + 4.0f * gauss(t, sigma) + gauss(t + 0.5f, sigma)) / 6.0f;
        weights.append(w);
        sum += w;
    }
    for (float w : std::as_const(weights)) {
        kernel.weights.append(int(w / sum * 65535.0f));
    }
    return kernel;
}

QImage gaussianBlur(const QImage& source, float sigma)
{
    const GaussianKernel kernel = gaussianKernel(sigma);
    if (kernel.weights.isEmpty()) {
        return source;
    }
    const QImage input = source.convertToFormat(QImage::Format_ARGB32);
    // Starts as a copy because blurPass never writes the border.
    QImage rows = input.copy();
    blurPass(input, rows, kernel, 1, 0);
    QImage result = rows.copy();
    blurPass(rows, result, kernel, 0, 1);
    return result;
}

} // namespace cvd::gui

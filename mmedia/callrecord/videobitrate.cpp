/*
 * Scales a table rate by the frame rate and by the picture's share of its row's pixel limit.
 */
#include "mmedia/callrecord/videobitrate.h"

namespace cvd::calls {

qint64 videoBitRate(qint32 width, qint32 height, qint32 fps)
{
    if (width <= 0 || height <= 0 || fps <= 0) {
        return 0;
    }
    float factor = 1.0f;
    if (fps < 30) {
        factor = qMin(0.5f, 2.0f * float(fps) / 45.0f);
    } else if (fps > 30) {
        factor = qMax(2.0f, float(fps) * 1.5f / 60.0f);
    }
    static constexpr struct
    {
        qint64 limit;
        qint64 rate;
    } rows[] = {{102240, 500000},   {230400, 700000},   {409920, 1250000},  {921600, 2750000},
                {2073600, 4500000}, {3686400, 9500000}, {8294400, 23500000}};
    const qint64 pixels = qint64(width) * height;
    for (const auto& row : rows) {
        // The limit is exclusive: 1280 x 720 is 921600 pixels and takes the 2073600 row, giving
        // 2000000 at 30 fps, while 3840 x 2160 gets 0.
        if (row.limit > pixels) {
            return qint64(float(row.rate) * factor * float(pixels) / float(row.limit) + 0.5f);
        }
    }
    return 0;
}

} // namespace cvd::calls

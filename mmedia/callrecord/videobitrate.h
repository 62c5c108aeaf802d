#pragma once

#include <QtGlobal>

namespace cvd::calls {

// The VP8 bit rate a recorded video of this size and frame rate is encoded at; 0 when out of range.
qint64 videoBitRate(qint32 width, qint32 height, qint32 fps);

} // namespace cvd::calls

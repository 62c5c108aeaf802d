#pragma once

#include "base/objects/mediaprobe.h"

#include <QFuture>

namespace cvd::base {

// The video probe of a downloaded file, away from the thread that asks: the probe thread reads
// one file at a time (a frame may take as much as a photo) and cuts the first frame down to fit a
// square of thumbnailSide; a QFutureWatcher of the answer tells the asking thread.
QFuture<VideoAttributes> probeVideoFile(const QString& path, int thumbnailSide);

} // namespace cvd::base

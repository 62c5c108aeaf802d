#pragma once

#include "base/objects/mediaprobe.h"

#include <QFuture>

namespace cvd::base {

// The probes of received media, away from the thread that asks: the probe thread reads one file
// or one media's bytes at a time (a frame may take as much as a photo), and received pictures
// decode one at a time on a thread of their own, never behind a probe; a QFutureWatcher of the
// answer tells the asking thread.

// The first frame is cut down to fit a square of thumbnailSide.
QFuture<VideoAttributes> probeVideoFile(const QString& path, int thumbnailSide);
QFuture<VideoAttributes> probeVideoData(const QByteArray& data);
// Milliseconds, 0 when unreadable.
QFuture<qint64> probeDuration(const QByteArray& data);
QFuture<qint64> probeFileDuration(const QString& path);
// A received picture, decoded as AbstractPhoto::decode does, on the picture thread; not decoded
// at all when the future is cancelled before its turn.
QFuture<QImage> decodePicture(const QByteArray& data);

} // namespace cvd::base

#pragma once

#include <QFuture>

#include <functional>

namespace cvd::base {

// The picture queue's test seam; the program calls it nowhere. Runs work on the picture thread in
// its turn among the decodes (decodePicture, videofileprobe.h), which wait behind it: the tests of
// that queue hold the thread with it.
QFuture<void> onPictureThread(std::function<void()> work);

} // namespace cvd::base

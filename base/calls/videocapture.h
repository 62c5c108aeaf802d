#pragma once

#include <QString>

#include <functional>

namespace cvd::base {

// Stands in for the calls library's device manager where the contexts ask whether a camera is
// present: the machine answers through V4L2, unless a probe was installed in its place.
bool hasVideoCaptureDevice();
// The probe answers instead of the machine; an empty one gives the question back to the machine.
void setVideoCaptureProbe(std::function<bool()> probe);
// True when the folder holds a "video*" device that V4L2 reports as a capture device.
bool findVideoCaptureDevice(const QString& folder);

} // namespace cvd::base

#pragma once

#include "base/calls/desktopcapturesourceid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The calls library's list of what a screen share can capture; the screens show it, so it lives
// here, below both.
namespace cvd::rtclib {

// A screen or window that can be shared, with a small picture of it: 32-bit pixels in the order
// B, G, R, unused (QImage's RGB32), bytesPerLine apart; no picture is a null pointer and zero sizes.
struct DesktopCaptureSource
{
    DesktopCaptureSourceId id;
    std::string title; // UTF-8, windows only
    const uint8_t* thumbnail = nullptr;
    uint32_t thumbnailBytesPerLine = 0;
    int32_t thumbnailWidth = 0;
    uint32_t thumbnailHeight = 0;
    // What thumbnail points into.
    std::vector<uint8_t> pixels;
};
// Screens first, then windows; the pictures stay valid while the list is held.
using DesktopCaptureSourceList = std::shared_ptr<const std::vector<DesktopCaptureSource>>;

} // namespace cvd::rtclib

#pragma once

#include <QMetaType>

#include <cstdint>

// The calls library's name for what a screen share captures; the domain keeps it in the call's
// record, so it lives here, below both.
namespace cvd::rtclib {

// What a desktop capture shows: kind 1 a window (sourceId its native window id), kind 0 a
// screen (screenIndex into the application's screens); sourceId -1 is none.
struct DesktopCaptureSourceId
{
    int32_t kind = 0;
    int64_t sourceId = -1;
    int32_t screenIndex = 0;

    bool isNone() const { return sourceId == -1; }
    friend bool operator==(const DesktopCaptureSourceId&, const DesktopCaptureSourceId&) = default;
};

} // namespace cvd::rtclib

Q_DECLARE_METATYPE(cvd::rtclib::DesktopCaptureSourceId)

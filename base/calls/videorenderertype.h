#pragma once

#include <QMetaType>

#include <cstdint>
#include <memory>

// The calls library's names for a call's video renderers; the calls manager's interface hands
// them to the screens, so they live here, below both.
namespace cvd::rtclib {

class IVideoRenderer;

enum VideoRendererType : int32_t
{
    LocalCameraRenderer = 0,
    LocalScreenRenderer = 1,
    RemoteVideoRenderer = 2,
    RemoteScreenRenderer = 3,
};

using VideoRendererPtr = std::shared_ptr<IVideoRenderer>;

// The frame sizes that renderers make and the program shows: 32 to 4096 by 32 to 3072 pixels. A
// peer's frame of another size is dropped before anything is made of it.
inline constexpr bool isFrameSizeInRange(int32_t width, int32_t height)
{
    return width >= 32 && width <= 4096 && height >= 32 && height <= 3072;
}

} // namespace cvd::rtclib

Q_DECLARE_METATYPE(cvd::rtclib::VideoRendererPtr)
Q_DECLARE_METATYPE(cvd::rtclib::VideoRendererType)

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

} // namespace cvd::rtclib

Q_DECLARE_METATYPE(cvd::rtclib::VideoRendererPtr)
Q_DECLARE_METATYPE(cvd::rtclib::VideoRendererType)

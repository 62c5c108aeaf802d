#pragma once

#include <QtGlobal>

namespace cvd::mmedia {

// Premultiplied BGRA pictures to YUV 4:2:0 planes of the size it was made for.
class FrameScaler
{
public:
    virtual ~FrameScaler() = default;

    // The picture's rows converted, negative on failure.
    virtual qint32 scale(const quint8* picture, qint32 bytesPerLine, quint8* const planes[3],
                         const qint32 strides[3]) = 0;

protected:
    FrameScaler() = default;
    FrameScaler(const FrameScaler&) = default;
    FrameScaler& operator=(const FrameScaler&) = default;
};

} // namespace cvd::mmedia

/*
 * Declares a frame scaler whose size is fixed at construction, so pictures of another size need
 * another object.
 */
#pragma once

#include "mmedia/framescaler.h"

extern "C" {
struct SwsContext;
}

namespace cvd::mmedia {

// FFmpeg's scaler from BGRA to YUV 4:2:0 at one size.
class FFmpegScaler : public FrameScaler
{
public:
    FFmpegScaler(qint32 width, qint32 height);
    ~FFmpegScaler() override;
    FFmpegScaler(const FFmpegScaler&) = delete;
    FFmpegScaler& operator=(const FFmpegScaler&) = delete;

    // Check this before the first scale(), which passes the context on without testing it.
    bool isValid() const { return m_context != nullptr; }

    qint32 scale(const quint8* picture, qint32 bytesPerLine, quint8* const planes[3],
                 const qint32 strides[3]) override;

private:
    const qint32 m_height;
    SwsContext* m_context = nullptr;
};

} // namespace cvd::mmedia

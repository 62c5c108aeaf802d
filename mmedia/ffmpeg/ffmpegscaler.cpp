/*
 * Converts BGRA pictures to planar YUV 4:2:0 of the same size, with one swscale context made in
 * the constructor and reused by each scale() call.
 */
#include "mmedia/ffmpeg/ffmpegscaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace cvd::mmedia {

FFmpegScaler::FFmpegScaler(qint32 width, qint32 height)
    : m_height(height)
    , m_context(sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, 0, nullptr,
                               nullptr, nullptr))
{}

FFmpegScaler::~FFmpegScaler()
{
    sws_freeContext(m_context);
}

qint32 FFmpegScaler::scale(const quint8* picture, qint32 bytesPerLine, quint8* const planes[3],
                           const qint32 strides[3])
{
    const uint8_t* source[1] = {picture};
    const int sourceStride[1] = {bytesPerLine};
    // The slice starts at row 0 and spans the full height, so each call converts a whole picture.
    return sws_scale(m_context, source, sourceStride, 0, m_height, planes, strides);
}

} // namespace cvd::mmedia

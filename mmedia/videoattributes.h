#pragma once

#include <QImage>

namespace cvd::mmedia {

// What the video probe found; a null frame and zeros when nothing could be read.
struct VideoAttributes
{
    QImage frame;
    qint32 width = 0;
    qint32 height = 0;
    qint64 duration = 0;
    bool isAnimation = false;
    bool hasAudio = false;
};

} // namespace cvd::mmedia

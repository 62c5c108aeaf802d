#include "mmedia/callrecord/callrecordtypes.h"

namespace cvd::calls {

bool isValidAudioData(const AudioData& block)
{
    return block.data != nullptr && block.length != 0 && block.samples != 0 && block.bytesPerSample == 2 &&
           block.channels != 0 && block.sampleRate >= 16000 && block.sampleRate <= 48000;
}

qint64 uPlaneOffset(const RawVideoFrame& frame)
{
    return qint64(frame.strideY) * frame.height;
}

qint64 vPlaneOffset(const RawVideoFrame& frame)
{
    return uPlaneOffset(frame) + qint64(frame.strideU) * ((frame.height + 1) / 2);
}

bool isValidRawVideoFrame(const RawVideoFrame& frame)
{
    if ((frame.trackType != 0 && frame.trackType != 1) || frame.width < 1 || frame.height < 1 ||
        frame.data == nullptr || frame.renderTimeMs < 0) {
        return false;
    }
    const qint32 chromaWidth = (frame.width + 1) / 2;
    if (frame.strideY < frame.width || frame.strideU < chromaWidth || frame.strideV < chromaWidth) {
        return false;
    }
    const qint64 end = vPlaneOffset(frame) + qint64(frame.strideV) * ((frame.height + 1) / 2);
    return frame.size >= quint64(end);
}

bool isValidEncodedVideoFrame(const EncodedVideoFrame& frame)
{
    if ((frame.trackType != 0 && frame.trackType != 1) || frame.codec < 1 || frame.data == nullptr ||
        frame.size == 0 || frame.renderTimeMs < 0) {
        return false;
    }
    return !frame.keyFrame || (frame.width >= 1 && frame.height >= 1);
}

} // namespace cvd::calls

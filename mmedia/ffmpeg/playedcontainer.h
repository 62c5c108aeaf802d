#pragma once

class QByteArray;

namespace cvd::mmedia::ffmpeg {

// Whether the bytes, the start of a file, are of a container the program plays: the demuxer
// FFmpeg's probe finds for them is on the played list, as the reader's open decides.
bool isPlayedContainer(const QByteArray& head);

} // namespace cvd::mmedia::ffmpeg

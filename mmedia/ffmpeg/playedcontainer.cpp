/*
 * Probes a padded copy of a file's first bytes and looks the format found up in the played list.
 */
#include "mmedia/ffmpeg/playedcontainer.h"

#include "mmedia/ffmpeg/inputlimits.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
}

#include <QByteArray>

namespace cvd::mmedia::ffmpeg {

bool isPlayedContainer(const QByteArray& head)
{
    if (head.isEmpty() || head.size() > INT_MAX - AVPROBE_PADDING_SIZE) {
        return false;
    }
    // The probe reads past the bytes: zeros, as FFmpeg's own probe buffer has.
    QByteArray buffer = head;
    buffer.append(QByteArray(AVPROBE_PADDING_SIZE, '\0'));
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = reinterpret_cast<unsigned char*>(buffer.data());
    // The size without the padding, so the zeros do not count as file content.
    probe.buf_size = int(head.size());
    int score = 0;
    const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
    // The name may itself be a list, of which one match is enough: "matroska,webm" passes through
    // "matroska".
    return format != nullptr && av_match_list(format->name, PlayedFormats, ',') > 0;
}

} // namespace cvd::mmedia::ffmpeg

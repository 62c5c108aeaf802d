#include "mmedia/ffmpeg/inputlimits.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <cerrno>

namespace cvd::mmedia::ffmpeg {

const char PlayedFormats[] = "mov,matroska,ogg,wav,mp3,flac,aac,avi,ivf,yuv4mpegpipe";
// What phones, cameras and the call recording write, and the uncompressed frames of AVI and Y4M.
const char PlayedCodecs[] =
    "h264,hevc,vp8,vp9,rawvideo,"
    "aac,opus,vorbis,mp3float,mp3,flac,"
    "pcm_u8,pcm_s16le,pcm_s16be,pcm_s24le,pcm_s32le,pcm_f32le,pcm_f64le,pcm_alaw,pcm_mulaw";

namespace {

// No protocol at all.
constexpr char NoProtocols[] = "";

// A demuxer that would open a resource its bytes name (a segment, a reference, a stream) gets none.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

} // namespace

bool limitInput(AVFormatContext* format)
{
    format->format_whitelist = av_strdup(PlayedFormats);
    format->codec_whitelist = av_strdup(PlayedCodecs);
    format->protocol_whitelist = av_strdup(NoProtocols);
    format->io_open = &refuseNestedOpen;
    return format->format_whitelist != nullptr && format->codec_whitelist != nullptr &&
           format->protocol_whitelist != nullptr;
}

bool limitDecoder(AVCodecContext* codec)
{
    codec->codec_whitelist = av_strdup(PlayedCodecs);
    return codec->codec_whitelist != nullptr;
}

} // namespace cvd::mmedia::ffmpeg

#include "mmedia/ffmpeg/inputlimits.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <string_view>

namespace cvd::mmedia::ffmpeg {

// Beside the containers of phones, cameras, screen recorders and the web: the transport and
// program streams of camcorders and DVDs, DV and MXF of cameras and editors, Windows Media, Flash
// video, a phone's AMR voice recording, and the sound files of music libraries and editors.
const char PlayedFormats[] =
    "mov,matroska,ogg,wav,mp3,flac,aac,avi,ivf,yuv4mpegpipe,mpegts,mpeg,asf,flv,dv,mxf,"
    "amr,aiff,caf,au,w64,ac3,eac3,dts,wv,tta";
// What phones, cameras, camcorders, editors, screen recorders, the web (DivX 3 and Flash video of
// old downloads too, with their Nellymoser and Flash ADPCM sound), music players and the call
// recording write, in the software decoders FFmpeg has for each, and the uncompressed frames of AVI
// and Y4M.
const char PlayedCodecs[] =
    "h264,hevc,vp8,libvpx,vp9,libvpx-vp9,libdav1d,libaom-av1,av1,mpeg4,h263,mpeg1video,mpeg2video,mjpeg,"
    "theora,prores,wmv1,wmv2,wmv3,vc1,rawvideo,dvvideo,dnxhd,msmpeg4v1,msmpeg4v2,msmpeg4,flv,"
    "aac,aac_fixed,aac_latm,mp3float,mp3,mp2float,mp2,opus,libopus,vorbis,libvorbis,flac,alac,"
    "ac3,ac3_fixed,eac3,dca,truehd,wmav1,wmav2,wmapro,wmalossless,wmavoice,amrnb,amrwb,speex,gsm,gsm_ms,"
    "wavpack,tta,nellymoser,adpcm_swf,"
    "adpcm_ima_wav,adpcm_ima_qt,adpcm_ms,adpcm_g722,adpcm_g726,adpcm_g726le,"
    "pcm_u8,pcm_s8,pcm_s16le,pcm_s16be,pcm_s24le,pcm_s24be,pcm_s32le,pcm_s32be,pcm_f32le,pcm_f32be,"
    "pcm_f64le,pcm_f64be,pcm_alaw,pcm_mulaw,pcm_dvd,pcm_bluray";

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

bool isPlayedFormat(const AVInputFormat* format)
{
    return av_match_list(format->name, PlayedFormats, ',') > 0;
}

const AVCodec* playedDecoder(int codecId)
{
    void* at = nullptr;
    while (const AVCodec* decoder = av_codec_iterate(&at)) {
        if (decoder->id != codecId || !av_codec_is_decoder(decoder)) {
            continue;
        }
        std::string_view names(PlayedCodecs);
        while (!names.empty()) {
            const size_t comma = names.find(',');
            if (names.substr(0, comma) == decoder->name) {
                return decoder;
            }
            names.remove_prefix(comma == std::string_view::npos ? names.size() : comma + 1);
        }
    }
    return nullptr;
}

} // namespace cvd::mmedia::ffmpeg

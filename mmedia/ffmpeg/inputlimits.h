#pragma once

extern "C" {
struct AVCodec;
struct AVFormatContext;
struct AVInputFormat;
}

namespace cvd::mmedia::ffmpeg {

// The containers and the decoders the program plays, by FFmpeg's names: whatever else the bytes
// hold (a playlist, a manifest, a session description naming hosts, a screen or game codec) is
// refused before it is read or decoded.
extern const char PlayedFormats[];
extern const char PlayedCodecs[];

// Limits a demuxer to the played containers and decoders, to no protocol (the caller's I/O context
// serves the bytes) and to no resource its bytes name; false when out of memory.
bool limitInput(AVFormatContext* format);
// Whether a probed container is one of the played ones.
bool isPlayedFormat(const AVInputFormat* format);
// The first of FFmpeg's decoders of the codec that is played, the only one a stream is decoded
// with; null when none is.
const AVCodec* playedDecoder(int codecId);

} // namespace cvd::mmedia::ffmpeg

#!/usr/bin/env bash
# Makes the media fixtures of the media tests with the ffmpeg tool: tones in WAV at several
# formats, an Ogg Opus voice message, H.264 and VP8 videos with and without sound, a rotated
# video, a VP8 video of every size up to 300 pixels, two seconds of 1080p, frames at the largest
# size played and past it and one far too large, uncompressed AVI and Y4M frames, an animated GIF,
# VP9, HEVC, MP3 and FLAC, an MP3 and DVD audio whose channels change, songs with cover art and
# videos of the other ordinary containers and codecs, videos and sounds of codecs and a container
# the program does not play, and a truncated MP4.
# Usage: makefixtures.sh <output folder>
set -euo pipefail

out="$1"
mkdir -p "$out"
ff=(ffmpeg -hide_banner -loglevel error -nostdin -y)
tone="sine=frequency=440:sample_rate=48000"
video="testsrc=size=160x120:rate=25"

"${ff[@]}" -f lavfi -i "$tone:duration=1" -ac 2 -c:a pcm_s16le "$out/tone_s16_stereo_48k.wav"
"${ff[@]}" -f lavfi -i "$tone:duration=1" -ar 44100 -ac 1 -c:a pcm_u8 "$out/tone_u8_mono_44k.wav"
"${ff[@]}" -f lavfi -i "$tone:duration=1" -ar 22050 -ac 1 -c:a pcm_s16le "$out/tone_s16_mono_22k.wav"
"${ff[@]}" -f lavfi -i "$tone:duration=1" -ar 44100 -ac 2 -c:a pcm_f32le "$out/tone_f32_stereo_44k.wav"
"${ff[@]}" -f lavfi -i "$tone:duration=2" -ac 1 -c:a libopus -b:a 64k "$out/voice.ogg"
"${ff[@]}" -f lavfi -i "$tone:duration=1" -ac 2 -c:a libvorbis "$out/voice_vorbis.ogg"
"${ff[@]}" -f lavfi -i "$tone:duration=60" -ac 1 -c:a libopus -b:a 64k "$out/voice_minute.ogg"
"${ff[@]}" -f lavfi -i "$video:duration=2" -f lavfi -i "$tone:duration=2" -c:v libx264 -pix_fmt yuv420p \
    -c:a aac -ac 2 -shortest "$out/video_h264_audio.mp4"
"${ff[@]}" -f lavfi -i "$video:duration=2" -c:v libx264 -pix_fmt yuv420p "$out/video_h264_silent.mp4"
# FFmpeg 5.1's muxer no longer writes a "rotate" tag: the track header's display matrix is set to
# a quarter turn clockwise by hand (a=0, b=1, c=-1, d=0 in 16.16 fixed point).
"${ff[@]}" -f lavfi -i "$video:duration=1" -c:v libx264 -pix_fmt yuv420p "$out/video_h264_rotated.mp4"
python3 - "$out/video_h264_rotated.mp4" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
at = data.index(b"tkhd") + 44
data[at:at + 16] = struct.pack(">iiii", 0, 0x10000, 0, -0x10000)
open(path, "wb").write(data)
PY
"${ff[@]}" -f lavfi -i "$video:duration=2" -f lavfi -i "$tone:duration=2" -c:v libvpx -b:v 300k \
    -deadline realtime -cpu-used 16 -c:a libopus -ac 2 -shortest "$out/video_vp8_audio.webm"
"${ff[@]}" -f lavfi -i "$video:duration=2" -c:v libvpx -b:v 300k -deadline realtime -cpu-used 16 \
    "$out/video_vp8_silent.webm"
# A minute of VP8 for the benchmark: the two seconds thirty times, copied without encoding again.
"${ff[@]}" -stream_loop 29 -i "$out/video_vp8_silent.webm" -c copy "$out/video_vp8_minute.webm"
"${ff[@]}" -f lavfi -i "testsrc=size=64x48:rate=10:duration=1" -loop 0 "$out/animation.gif"
"${ff[@]}" -f lavfi -i "testsrc=size=64x48:rate=10:duration=0.1" "$out/still.gif"
# Uncompressed frames, red above blue. The AVI muxer writes its rows top-down (a negative height in
# the bitmap header); the bottom-up files, as common tools write 32-bit AVI, store the rows flipped
# and say so with a positive height.
halves="color=c=red:s=64x24:r=10:d=0.3[a];color=c=blue:s=64x24:r=10:d=0.3[b];[a][b]vstack"
"${ff[@]}" -f lavfi -i "$halves[out0]" -c:v rawvideo -pix_fmt bgra "$out/raw_bgra_topdown.avi"
"${ff[@]}" -f lavfi -i "$halves,vflip[out0]" -c:v rawvideo -pix_fmt bgra "$out/raw_bgra_bottomup.avi"
"${ff[@]}" -f lavfi -i "$halves,vflip[out0]" -c:v rawvideo -pix_fmt bgr24 "$out/raw_bgr24_bottomup.avi"
python3 - "$out/raw_bgra_bottomup.avi" "$out/raw_bgr24_bottomup.avi" <<'PY'
import struct, sys
for path in sys.argv[1:]:
    data = bytearray(open(path, "rb").read())
    # biHeight of the stream format's bitmap header.
    at = data.index(b"strf") + 16
    height = struct.unpack("<i", data[at:at + 4])[0]
    data[at:at + 4] = struct.pack("<i", abs(height))
    open(path, "wb").write(data)
PY
"${ff[@]}" -f lavfi -i "$halves[out0]" -pix_fmt yuv420p "$out/raw_yuv420p.y4m"
# One VP8 key frame of each size, n x 64, 101 x n and n x n for n from 1 to 300, in a WebM that
# changes its size at every frame: the encoders of a batch run in one ffmpeg, the batches side by
# side, and their frames are joined into one IVF stream.
python3 - "$out" <<'PY'
import os, struct, subprocess, sys
out = sys.argv[1]
sizes = [(n, 64) for n in range(1, 301)] + [(101, n) for n in range(1, 301)] + [(n, n) for n in range(1, 301)]
parts = os.path.join(out, "sizes.parts")
os.makedirs(parts, exist_ok=True)
batches = [range(at, min(at + 150, len(sizes))) for at in range(0, len(sizes), 150)]
runs = []
for batch in batches:
    graph = "[0]split=%d%s;" % (len(batch), "".join("[s%d]" % i for i in batch))
    graph += ";".join("[s%d]scale=%d:%d[o%d]" % (i, sizes[i][0], sizes[i][1], i) for i in batch)
    command = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi",
               "-i", "color=c=0x2050e0:size=300x300:rate=25:duration=0.04", "-filter_complex", graph]
    for i in batch:
        command += ["-map", "[o%d]" % i, "-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "16",
                    "-frames:v", "1", os.path.join(parts, "%d.ivf" % i)]
    runs.append(subprocess.Popen(command))
if any(run.wait() != 0 for run in runs):
    sys.exit(1)
frames = []
for i in range(len(sizes)):
    data = open(os.path.join(parts, "%d.ivf" % i), "rb").read()
    frames.append(data[44:44 + struct.unpack("<I", data[32:36])[0]])
header = bytearray(open(os.path.join(parts, "0.ivf"), "rb").read()[:32])
struct.pack_into("<I", header, 24, len(frames))
with open(os.path.join(parts, "sizes.ivf"), "wb") as ivf:
    ivf.write(header)
    for pts, frame in enumerate(frames):
        ivf.write(struct.pack("<IQ", len(frame), pts) + frame)
PY
"${ff[@]}" -i "$out/sizes.parts/sizes.ivf" -c copy "$out/video_vp8_sizes.webm"
rm -r "$out/sizes.parts"
# A VP8 key frame of 64 x 48 whose headers say 16000 x 16000: the decoder would make a picture of
# that size from the little data there is.
"${ff[@]}" -f lavfi -i "color=c=red:s=64x48:r=25:d=0.04" -c:v libvpx -frames:v 1 "$out/video_vp8_huge.ivf"
python3 - "$out/video_vp8_huge.ivf" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
# The IVF header's size, then the key frame's, after its tag and start code.
struct.pack_into("<HH", data, 12, 16000, 16000)
struct.pack_into("<HH", data, 44 + 6, 16000, 16000)
open(path, "wb").write(data)
PY
# One frame of the largest size a video may play at, and one a little past it.
"${ff[@]}" -f lavfi -i "color=c=red:s=4096x2160:r=25:d=0.04" -c:v libvpx -deadline realtime -cpu-used 16 \
    "$out/video_vp8_4k.webm"
"${ff[@]}" -f lavfi -i "color=c=red:s=4352x2448:r=25:d=0.04" -c:v libvpx -deadline realtime -cpu-used 16 \
    "$out/video_vp8_past_4k.webm"
# Two seconds of 1080p, the frames of the full-size benchmark.
"${ff[@]}" -f lavfi -i "testsrc=size=1920x1080:rate=25:duration=2" -c:v libx264 -preset ultrafast \
    -pix_fmt yuv420p "$out/video_h264_1080p.mp4"
# The codecs the program plays beside those above, each in a container it plays.
small="testsrc=size=64x48:rate=10:duration=0.3"
"${ff[@]}" -f lavfi -i "$small" -c:v libvpx-vp9 -deadline realtime -cpu-used 8 "$out/video_vp9_silent.webm"
"${ff[@]}" -f lavfi -i "$small" -c:v libx265 -x265-params log-level=none -pix_fmt yuv420p "$out/video_hevc_silent.mp4"
"${ff[@]}" -f lavfi -i "$tone:duration=1" -ac 2 -c:a libmp3lame "$out/tone.mp3"
"${ff[@]}" -f lavfi -i "$tone:duration=1" -ac 2 -c:a flac "$out/tone.flac"
# The MP3 tone whose third frame header says mono: the decoder gives a mono frame in a stereo stream.
python3 - "$out/tone.mp3" "$out/tone_mono_frame.mp3" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = 1008
assert data[at - 3:at + 1] == b"\xff\xfb\x94\x64", "the third frame header moved"
data[at] = 0xC3
open(sys.argv[2], "wb").write(data)
PY
# Screen and game codecs in containers the program plays, whose decoders it does not: no frame.
"${ff[@]}" -f lavfi -i "$small" -c:v cinepak "$out/exotic_cinepak.avi"
"${ff[@]}" -f lavfi -i "$small" -c:v msvideo1 "$out/exotic_msvideo1.avi"
"${ff[@]}" -f lavfi -i "$small" -c:v zmbv "$out/exotic_zmbv.avi"
"${ff[@]}" -f lavfi -i "$small" -c:v qtrle "$out/exotic_qtrle.mov"
"${ff[@]}" -f lavfi -i "$small" -c:v smc "$out/exotic_smc.mov"
"${ff[@]}" -f lavfi -i "$small" -c:v flashsv "$out/exotic_flashsv.mkv"
# Audio codecs outside the list, alone in WAV and in MKV and beside a played video.
"${ff[@]}" -f lavfi -i "$tone:duration=0.3" -c:a dfpwm "$out/exotic_dfpwm.wav"
"${ff[@]}" -f lavfi -i "$tone:duration=0.3" -c:a dfpwm "$out/exotic_dfpwm.mkv"
"${ff[@]}" -f lavfi -i "$small" -f lavfi -i "$tone:duration=0.3" -c:v libx264 -pix_fmt yuv420p -c:a dfpwm \
    "$out/video_h264_dfpwm.mkv"
# What cameras, phones, screen recorders, the web and music players write, each kind once: songs
# with their cover as an attached picture, and videos in the containers and codecs beside those
# above. H.264 in MPEG-TS is silent: the limits' test reads it as the stream a playlist names.
"${ff[@]}" -f lavfi -i "testsrc=size=64x64:rate=1:duration=1" -frames:v 1 "$out/cover.jpg"
song=(-f lavfi -i "$tone:duration=1" -i "$out/cover.jpg" -map 0 -map 1 -ac 2 -c:v copy
    -disposition:v attached_pic)
"${ff[@]}" "${song[@]}" -c:a libmp3lame -id3v2_version 3 "$out/song_cover.mp3"
"${ff[@]}" "${song[@]}" -c:a aac "$out/song_cover.m4a"
"${ff[@]}" "${song[@]}" -c:a flac "$out/song_cover.flac"
"${ff[@]}" -f lavfi -i "$tone:duration=0.3" -ac 2 -c:a adpcm_ima_wav "$out/tone_adpcm.wav"
# DVD audio, stereo 16-bit as played, whose third packet's header says mono.
"${ff[@]}" -f lavfi -i "$tone:duration=0.5" -ac 2 -c:a pcm_dvd -f vob "$out/tone_pcm_dvd.mpg"
python3 - "$out/tone_pcm_dvd.mpg" "$out/tone_pcm_dvd_mono_packet.mpg" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = -1
for _ in range(3):
    at = data.index(b"\x00\x00\x01\xbd", at + 1)
# After the PES header: the substream id, the frame count and first unit (3 bytes), then the LPCM
# header, whose second byte ends with the channel count less one.
payload = at + 9 + data[at + 8]
assert data[payload] == 0xA0 and data[payload + 5] == 0x01, "not stereo 16-bit DVD audio"
data[payload + 5] = 0x00
open(sys.argv[2], "wb").write(data)
PY
rm "$out/tone_pcm_dvd.mpg"
clip=(-f lavfi -i "$small" -f lavfi -i "$tone:duration=0.3" -ac 2)
h264=(-c:v libx264 -pix_fmt yuv420p)
"${ff[@]}" "${clip[@]}" "${h264[@]}" -c:a ac3 "$out/video_h264_ac3.mp4"
"${ff[@]}" "${clip[@]}" "${h264[@]}" -c:a alac "$out/video_h264_alac.mp4"
"${ff[@]}" "${clip[@]}" -c:v mpeg4 -c:a aac "$out/video_mpeg4_aac.mp4"
"${ff[@]}" "${clip[@]}" -c:v mjpeg -pix_fmt yuvj420p -c:a pcm_s16le "$out/video_mjpeg_pcm.avi"
"${ff[@]}" "${clip[@]}" -c:v libaom-av1 -cpu-used 8 -usage realtime -pix_fmt yuv420p -c:a libopus \
    "$out/video_av1_opus.webm"
"${ff[@]}" "${clip[@]}" -c:v libtheora -pix_fmt yuv420p -c:a libvorbis "$out/video_theora_vorbis.ogv"
"${ff[@]}" -f lavfi -i "$small" "${h264[@]}" "$out/video_h264.ts"
"${ff[@]}" "${clip[@]}" -c:v mpeg2video -c:a mp2 -f vob "$out/video_mpeg2_mp2.mpg"
"${ff[@]}" "${clip[@]}" -c:v wmv2 -c:a wmav2 "$out/video_wmv_wma.wmv"
"${ff[@]}" "${clip[@]}" -c:v libxvid -c:a libmp3lame "$out/video_xvid_mp3.avi"
printf '1\n00:00:00,000 --> 00:00:00,300\nA line\n' > "$out/subtitle.srt"
"${ff[@]}" -i "$out/subtitle.srt" "${clip[@]}" -map 1 -map 2 -map 0 "${h264[@]}" -c:a aac -c:s srt \
    "$out/video_h264_aac_subtitle.mkv"
"${ff[@]}" -i "$out/subtitle.srt" "${clip[@]}" -map 1 -map 2 -map 0 "${h264[@]}" -c:a aac -c:s mov_text \
    "$out/video_h264_aac_subtitle.mov"
"${ff[@]}" "${clip[@]}" -c:v prores -pix_fmt yuv422p10le -c:a pcm_s16le "$out/video_prores_pcm.mov"
# H.264 in NUT, a container the program does not play.
"${ff[@]}" -f lavfi -i "$small" "${h264[@]}" "$out/video_h264.nut"
# The first half of an MP4 whose index is written at its end.
size=$(stat -c %s "$out/video_h264_audio.mp4")
head -c $((size / 2)) "$out/video_h264_audio.mp4" > "$out/truncated.mp4"

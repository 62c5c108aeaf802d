#!/usr/bin/env bash
# Makes the media fixtures of the media tests with the ffmpeg tool: tones in WAV at several
# formats, an Ogg Opus voice message, H.264 and VP8 videos with and without sound, a rotated
# video, a VP8 video of every size up to 300 pixels, two seconds of 1080p, frames at DCI 4K and
# past it, 5.3K and 8K clips, one past 8K and two far too large, uncompressed AVI and Y4M frames,
# an animated GIF, VP9, HEVC, MP3 and FLAC, an MP3 and DVD audio whose channels change, songs with
# cover art, videos and sounds of the other ordinary containers and codecs, videos and sounds of
# codecs and a container the program does not play, files that play as something other than their
# name says, sounds at rates outside those played and sounds whose layout or rate changes, archives
# and documents that hold media, a truncated MP4, files of many streams, browser recordings with no
# length in their header, anamorphic video, and seconds of the containers whose seeks land apart.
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
# A VP8 key frame of 64 x 48 whose frame header says 16000 x 16000, the container's 64 x 48: the
# decoder would make a picture of that size from the little data there is.
"${ff[@]}" -f lavfi -i "color=c=red:s=64x48:r=25:d=0.04" -c:v libvpx -frames:v 1 "$out/video_vp8_huge.ivf"
python3 - "$out/video_vp8_huge.ivf" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
# The key frame's size, after its tag and start code.
struct.pack_into("<HH", data, 44 + 6, 16000, 16000)
open(path, "wb").write(data)
PY
# MPEG-2 of 64 x 48 with its sound, whose sequence headers and extensions say 16000 x 16000.
"${ff[@]}" -f lavfi -i "color=c=red:s=64x48:r=25:d=0.2" -f lavfi -i "$tone:duration=0.2" -ac 2 -c:v mpeg2video \
    -c:a mp2 -f vob "$out/video_mpeg2_huge.mpg"
python3 - "$out/video_mpeg2_huge.mpg" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
low = 16000 & 0xFFF
headers = extensions = 0
at = data.find(b"\x00\x00\x01\xb3")
while at >= 0:
    data[at + 4:at + 7] = bytes([low >> 4, ((low & 0xF) << 4) | (low >> 8), low & 0xFF])
    headers += 1
    at = data.find(b"\x00\x00\x01\xb3", at + 4)
at = data.find(b"\x00\x00\x01\xb5")
while at >= 0:
    if data[at + 4] >> 4 == 1:
        # The sequence extension's two high bits of each side: 16000 >> 12 = 3.
        data[at + 5] |= 0x01
        data[at + 6] |= 0xE0
        extensions += 1
    at = data.find(b"\x00\x00\x01\xb5", at + 4)
assert headers > 0 and extensions > 0, "no sequence header"
open(path, "wb").write(data)
PY
# One frame of the largest size a video may play at, and one a little past it.
"${ff[@]}" -f lavfi -i "color=c=red:s=4096x2160:r=25:d=0.04" -c:v libvpx -deadline realtime -cpu-used 16 \
    "$out/video_vp8_4k.webm"
"${ff[@]}" -f lavfi -i "color=c=red:s=4352x2448:r=25:d=0.04" -c:v libvpx -deadline realtime -cpu-used 16 \
    "$out/video_vp8_past_4k.webm"
# An action camera's 5.3K and a phone's 8K, six frames with their sound, and a picture past 8K.
big=(-f lavfi -i "$tone:duration=0.2" -ac 2 -c:a aac -preset ultrafast -pix_fmt yuv420p)
"${ff[@]}" -f lavfi -i "color=c=red:s=5312x2988:r=30:d=0.2" "${big[@]}" -c:v libx264 "$out/video_h264_5k.mp4"
"${ff[@]}" -f lavfi -i "color=c=red:s=7680x4320:r=30:d=0.2" "${big[@]}" -c:v libx264 "$out/video_h264_8k.mp4"
"${ff[@]}" -f lavfi -i "color=c=red:s=8448x4752:r=30:d=0.1" "${big[@]}" -c:v libx265 -x265-params log-level=none \
    "$out/video_hevc_past_8k.mp4"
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
# Screen recorders' and web downloads' Flash video, DivX 3 and its forerunner, camcorders' DV and
# the MXF of cameras and editors (DV and MXF take only their standard sizes and frame rates).
"${ff[@]}" "${clip[@]}" "${h264[@]}" -c:a aac "$out/video_h264_aac.flv"
"${ff[@]}" "${clip[@]}" -c:v flv -c:a libmp3lame -ar 44100 "$out/video_flv1_mp3.flv"
"${ff[@]}" "${clip[@]}" -c:v msmpeg4 -c:a libmp3lame "$out/video_msmpeg4v3_mp3.avi"
"${ff[@]}" "${clip[@]}" -c:v msmpeg4v2 -c:a libmp3lame "$out/video_msmpeg4v2_mp3.avi"
"${ff[@]}" -f lavfi -i "testsrc=size=720x480:rate=30000/1001:duration=0.04" -f lavfi -i "$tone:duration=0.04" \
    -ac 2 -c:v dvvideo -pix_fmt yuv411p -c:a pcm_s16le -f dv "$out/video_dv.dv"
mxf=(-f lavfi -i "testsrc=size=256x144:rate=25:duration=0.2" -f lavfi -i "$tone:duration=0.2" -ac 2 -c:a pcm_s16le)
"${ff[@]}" "${mxf[@]}" -c:v mpeg2video "$out/video_mpeg2_pcm.mxf"
"${ff[@]}" "${mxf[@]}" -c:v dnxhd -profile:v dnxhr_lb -pix_fmt yuv422p "$out/video_dnxhr_pcm.mxf"
# A phone's AMR voice recording: the tool has no AMR encoder, so its 12.2 kbit/s frames hold bits
# of a fixed seed, which the decoder makes sound of as of any; and the same beside H.263 in 3GP.
python3 - "$out/voice.amr" <<'PY'
import random, sys
rng = random.Random(7)
with open(sys.argv[1], "wb") as amr:
    amr.write(b"#!AMR\n")
    for _ in range(15):
        amr.write(bytes([0x3C]) + bytes(rng.randrange(256) for _ in range(31)))
PY
"${ff[@]}" -f lavfi -i "testsrc=size=128x96:rate=10:duration=0.3" -i "$out/voice.amr" -c:v h263 -c:a copy \
    "$out/video_h263_amr.3gp"
# The sound files of music libraries, editors and films, each container and codec once.
short=(-f lavfi -i "$tone:duration=0.3" -ac 2)
"${ff[@]}" "${short[@]}" "$out/tone.aiff"
"${ff[@]}" "${short[@]}" "$out/tone.aif"
"${ff[@]}" "${short[@]}" -c:a alac "$out/tone_alac.caf"
"${ff[@]}" "${short[@]}" -c:a pcm_s16le "$out/tone_pcm.caf"
"${ff[@]}" "${short[@]}" "$out/tone.au"
"${ff[@]}" "${short[@]}" "$out/tone.w64"
"${ff[@]}" "${short[@]}" "$out/tone.ac3"
"${ff[@]}" "${short[@]}" "$out/tone.eac3"
"${ff[@]}" "${short[@]}" -strict experimental -c:a dca "$out/tone.dts"
"${ff[@]}" "${short[@]}" "$out/tone.wv"
"${ff[@]}" "${short[@]}" "$out/tone.tta"
"${ff[@]}" "${short[@]}" -strict experimental -c:a truehd "$out/tone_truehd.mkv"
"${ff[@]}" -f lavfi -i "$tone:duration=0.3" -ac 1 -ar 16000 -c:a libspeex "$out/tone_speex.spx"
"${ff[@]}" -f lavfi -i "$tone:duration=0.3" -ac 1 -ar 8000 -c:a libgsm "$out/tone_gsm.mov"
"${ff[@]}" -f lavfi -i "$tone:duration=0.3" -ac 1 -ar 8000 -c:a libgsm_ms "$out/tone_gsm_ms.wav"
# H.264 in NUT, a container the program does not play.
"${ff[@]}" -f lavfi -i "$small" "${h264[@]}" "$out/video_h264.nut"
# The first half of an MP4 whose index is written at its end.
size=$(stat -c %s "$out/video_h264_audio.mp4")
head -c $((size / 2)) "$out/video_h264_audio.mp4" > "$out/truncated.mp4"
# The same 8192 samples said to be at rates below, at and past the ends of those played, in WAV,
# FLAC and Matroska (made at 8 kHz and its header's rate changed after, so that each packet holds
# 40 ms, not one sample), and IMA ADPCM. A FLAC at 8001 Hz whose fifth frame says 1 Hz, alone and
# beside a second of H.264.
"${ff[@]}" -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=1.024" -f s16le -ac 1 "$out/rates.raw"
said=(-f s16le -ac 1 -i "$out/rates.raw")
for rate in 1 8 3999 4000 5512 6000 7999 8000 384000 768000 768001; do
    "${ff[@]}" -ar $rate "${said[@]}" -c:a pcm_s16le "$out/rate_$rate.wav"
done
for rate in 1 8 8000 384000; do
    "${ff[@]}" -ar $rate "${said[@]}" -c:a flac "$out/rate_$rate.flac"
done
for rate in 2 8000; do
    "${ff[@]}" -ar $rate "${said[@]}" -c:a adpcm_ima_wav "$out/rate_${rate}_adpcm.wav"
done
"${ff[@]}" -ar 8000 "${said[@]}" -c:a pcm_s16le "$out/rate_8000.mkv"
"${ff[@]}" -ar 384000 "${said[@]}" -c:a pcm_s16le "$out/rate_384000.mkv"
python3 - "$out" <<'PY'
import struct, sys
out = sys.argv[1]
data = open(out + "/rate_8000.mkv", "rb").read()
# The SamplingFrequency element, an 8-byte float.
element = b"\xb5\x88" + struct.pack(">d", 8000.0)
assert data.count(element) == 1, "no single sampling frequency"
for rate in (1, 8):
    open("%s/rate_%d.mkv" % (out, rate), "wb").write(data.replace(element, b"\xb5\x88" + struct.pack(">d", rate)))
PY
"${ff[@]}" -ar 8001 "${said[@]}" -c:a flac -frame_size 1024 "$out/rate_8001.flac"
python3 - "$out/rate_8001.flac" "$out/rate_1hz_frame.flac" <<'PY'
import sys

def crc(data, poly, bits):
    value = 0
    top = 1 << (bits - 1)
    mask = (1 << bits) - 1
    for byte in data:
        value ^= byte << (bits - 8)
        for _ in range(8):
            value = ((value << 1) ^ poly) & mask if value & top else (value << 1) & mask
    return value

data = bytearray(open(sys.argv[1], "rb").read())
at = 4
while True:
    last = data[at] & 0x80
    at += 4 + int.from_bytes(data[at + 1:at + 4], "big")
    if last:
        break
# Frame headers of 8 bytes: the sync code, the block size and rate codes (the rate follows in
# hertz), channels and sample size, the frame number, the rate, and a CRC-8 of them.
frames = []
while at >= 0:
    if data[at + 2] & 0x0F == 0x0D and crc(data[at:at + 7], 0x07, 8) == data[at + 7]:
        frames.append(at)
    at = data.find(b"\xff\xf8", at + 1)
assert len(frames) == 8, "not eight frames of 1024 samples"
start, end = frames[4], frames[5]
data[start + 5:start + 7] = (1).to_bytes(2, "big")
data[start + 7] = crc(data[start:start + 7], 0x07, 8)
# The frame's CRC-16 ends it.
data[end - 2:end] = crc(data[start:end - 2], 0x8005, 16).to_bytes(2, "big")
open(sys.argv[2], "wb").write(data)
PY
"${ff[@]}" -f lavfi -i "testsrc=size=64x48:rate=10:duration=1" -i "$out/rate_1hz_frame.flac" -c:v libx264 \
    -pix_fmt yuv420p -c:a copy "$out/video_h264_flac_1hz_frame.mkv"
rm "$out/rates.raw" "$out/rate_8001.flac"
# A minute of 8-bit 8 kHz PCM in one Matroska block, 11 MiB once converted, and six seconds of
# 48 kHz 16-bit stereo, played as it is, in one block of 1.1 MiB.
"${ff[@]}" -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=60" -af asetnsamples=n=480000 -ac 1 \
    -c:a pcm_u8 "$out/rate_8000_one_block.mkv"
"${ff[@]}" -f lavfi -i "$tone:duration=6" -af asetnsamples=n=288000 -ac 2 -c:a pcm_s16le \
    "$out/rate_48000_one_block.mkv"
# AC-3 in Matroska whose second half changes the layout, not the channel count (stereo,
# then the tone in the centre beside a silent LFE), and one whose second half changes the rate alone.
"${ff[@]}" -f lavfi -i "$tone:duration=0.5" -ac 2 -c:a ac3 "$out/part_stereo.ac3"
"${ff[@]}" -f lavfi -i "$tone:duration=0.5" -af "pan=FC+LFE|FC=c0|LFE=0*c0" -c:a ac3 "$out/part_centre_lfe.ac3"
"${ff[@]}" -f lavfi -i "$tone:duration=0.5" -ar 44100 -ac 2 -c:a ac3 "$out/part_stereo_44k.ac3"
for second in centre_lfe stereo_44k; do
    printf "file part_stereo.ac3\nfile part_%s.ac3\n" "$second" > "$out/parts.txt"
    "${ff[@]}" -f concat -i "$out/parts.txt" -c copy "$out/ac3_then_$second.mkv"
done
rm "$out/parts.txt" "$out"/part_*.ac3
# A second of 11,025 Hz PCM in Matroska whose first packets hold one, two and two samples.
"${ff[@]}" -f lavfi -i "sine=frequency=440:sample_rate=11025:duration=1" -filter_complex \
    "[0]asplit=3[a][b][c];[a]atrim=end_sample=1[x];[b]atrim=start_sample=1:end_sample=5,asetnsamples=n=2[y];
     [c]atrim=start_sample=5[z];[x][y][z]concat=n=3:v=0:a=1" -c:a pcm_s16le "$out/tiny_packets_11k.mkv"
# What a file plays as: a camcorder's H.264 and AAC in MPEG-TS with the encoder's one key frame in
# its three seconds, AAC and E-AC-3 alone in MP4, sound beside a video the program does not play,
# a fragmented MP4, raw MPEG audio layer II and Windows Media saved as .asf.
"${ff[@]}" -f lavfi -i "testsrc=size=160x120:rate=25:duration=3" -f lavfi -i "$tone:duration=3" -ac 2 \
    "${h264[@]}" -c:a aac -shortest "$out/video_h264_aac_one_key.ts"
"${ff[@]}" -f lavfi -i "$tone:duration=1" -ac 2 -c:a aac "$out/song_aac.mp4"
"${ff[@]}" -f lavfi -i "$tone:duration=1" -ac 2 -c:a eac3 "$out/song_eac3.mp4"
"${ff[@]}" "${clip[@]}" -c:v cinepak -c:a pcm_s16le "$out/exotic_cinepak_pcm.avi"
"${ff[@]}" -f lavfi -i "$small" "${h264[@]}" -movflags frag_keyframe+empty_moov+default_base_moof \
    "$out/video_h264_fragmented.mp4"
"${ff[@]}" -f lavfi -i "$tone:duration=1" -ac 2 -c:a mp2 "$out/tone.mp2"
cp "$out/video_wmv_wma.wmv" "$out/video_wmv_wma.asf"
# Many streams of one kind in one small file: one 640 x 360 H.264 key frame mapped 64 times, in
# Matroska, MP4 and MPEG-TS.
"${ff[@]}" -f lavfi -i "color=c=red:s=640x360:r=25:d=0.04" -frames:v 1 "${h264[@]}" "$out/frame_640x360.mkv"
maps=()
for _ in $(seq 64); do
    maps+=(-map 0:v)
done
for kind in mkv mp4 ts; do
    "${ff[@]}" -i "$out/frame_640x360.mkv" "${maps[@]}" -c copy "$out/streams_64.$kind"
done
rm "$out/frame_640x360.mkv"
# The ALAC tone whose configuration says frames of 2^24 samples in 8 channels.
python3 - "$out/tone_alac.caf" "$out/tone_alac_huge_frames.caf" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
# The cookie chunk: its tag and 64-bit size, the "frma" atom, then the configuration's atom (size,
# tag, version) and the configuration, which starts with the frame length.
at = data.index(b"kuki") + 12
assert data[at + 4:at + 12] == b"frmaalac" and data[at + 16:at + 20] == b"alac", "no ALAC cookie"
config = at + 24
assert struct.unpack(">I", data[config:config + 4])[0] == 4096, "not 4096 samples a frame"
struct.pack_into(">I", data, config, 1 << 24)
data[config + 9] = 8
open(sys.argv[2], "wb").write(data)
PY
# A browser's recordings, WebM written live with no length in its header and no cues: an Opus voice
# note and a VP8 and Opus screen recording.
"${ff[@]}" -f lavfi -i "$tone:duration=3" -ac 1 -c:a libopus -b:a 32k -live 1 -f webm "$out/voice_live.webm"
"${ff[@]}" -f lavfi -i "$video:duration=3" -f lavfi -i "$tone:duration=3" -c:v libvpx -b:v 300k -deadline realtime \
    -cpu-used 16 -c:a libopus -ac 2 -shortest -live 1 -f webm "$out/screen_live.webm"
# The screen recording fifteen times over, 45 s in 1.4 MB: its end is read past the file's first MiB.
"${ff[@]}" -stream_loop 14 -i "$out/screen_live.webm" -c copy -live 1 -f webm "$out/screen_live_long.webm"
# AAC at 7,350 Hz, the lowest rate of its table.
"${ff[@]}" -f lavfi -i "sine=frequency=440:sample_rate=7350:duration=1" -ac 1 -c:a aac "$out/tone_aac_7350.m4a"
# Old web files: a Nellymoser voice recording in FLV, and FLV1 video with Flash ADPCM.
"${ff[@]}" -f lavfi -i "$tone:duration=0.3" -ar 22050 -ac 1 -c:a nellymoser "$out/voice_nellymoser.flv"
"${ff[@]}" "${clip[@]}" -ar 22050 -c:v flv -c:a adpcm_swf "$out/video_flv1_adpcm.flv"
# Anamorphic video: a DVD's 720 x 576 with pixels of 64:45, shown at 16:9.
"${ff[@]}" -f lavfi -i "testsrc=size=720x576:rate=25:duration=0.2" -vf setsar=64/45 "${h264[@]}" \
    "$out/video_h264_anamorphic.mp4"
# Twenty seconds of 8 kHz PCM in one Matroska block whose tone steps up 100 Hz every second from
# 300 Hz: converted in parts, each part holds its own tones.
"${ff[@]}" -f lavfi -i "aevalsrc=0.5*sin(2*PI*(300+100*floor(t))*t):s=8000:d=20" -af asetnsamples=n=160000 \
    -c:a pcm_s16le "$out/steps_8000_one_block.mkv"
# Seconds of the containers whose seeks land apart, pictures changing at every frame: twelve
# seconds of Opus voice in WebM, H.264 and AAC in MPEG-TS with a key frame every three seconds (its
# times start at 1.4 s as the tool writes them), MPEG-2 in MPEG-PS, Sorenson video in FLV with MP3
# and with AAC, Windows Media video and sound, Windows Media sound alone, and an MP4 cut from a
# long recording, whose times start at an hour.
"${ff[@]}" -f lavfi -i "$tone:duration=12" -ac 1 -c:a libopus -b:a 32k "$out/voice_opus.webm"
seek=(-f lavfi -i "testsrc=size=64x48:rate=25:duration=4" -f lavfi -i "$tone:duration=4" -ac 2)
"${ff[@]}" -f lavfi -i "testsrc=size=64x48:rate=25:duration=6" -f lavfi -i "$tone:duration=6" -ac 2 \
    "${h264[@]}" -g 75 -c:a aac "$out/video_h264_aac_few_keys.ts"
"${ff[@]}" "${seek[@]}" -c:v mpeg2video -c:a mp2 -f vob "$out/video_mpeg2_mp2_long.mpg"
"${ff[@]}" "${seek[@]}" -c:v flv -c:a libmp3lame -ar 44100 "$out/video_flv1_mp3_long.flv"
"${ff[@]}" "${seek[@]}" -c:v flv -c:a aac "$out/video_flv1_aac.flv"
"${ff[@]}" "${seek[@]}" -c:v wmv2 -c:a wmav2 "$out/video_wmv_wma_long.wmv"
"${ff[@]}" -f lavfi -i "$tone:duration=4" -ac 2 -c:a wmav2 "$out/tone.wma"
"${ff[@]}" "${seek[@]}" "${h264[@]}" -c:a aac -output_ts_offset 3600 "$out/video_h264_aac_late_start.mp4"
# Archives and documents that hold media, stored as they are: a tar of MP3s and one of a camcorder's
# clip, a zip of MP3s without compression, and a word processor's documents with an MP3 inside. Half
# a minute of MP3 is what FFmpeg's probe finds inside them. Made last, from files made above.
"${ff[@]}" -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=30" -ac 1 -b:a 64k -c:a libmp3lame \
    "$out/song_long.mp3"
python3 - "$out" <<'PY'
import sys, tarfile, zipfile
out = sys.argv[1]
with tarfile.open(out + "/songs.tar", "w", format=tarfile.USTAR_FORMAT) as tar:
    tar.add(out + "/song_long.mp3", "a.mp3")
    tar.add(out + "/song_cover.mp3", "b.mp3")
with tarfile.open(out + "/clips.tar", "w", format=tarfile.USTAR_FORMAT) as tar:
    tar.add(out + "/video_h264_aac_one_key.ts", "00001.mts")
with zipfile.ZipFile(out + "/songs.zip", "w", zipfile.ZIP_STORED) as archive:
    archive.write(out + "/song_long.mp3", "a.mp3")
    archive.write(out + "/song_cover.mp3", "b.mp3")
with zipfile.ZipFile(out + "/song.docx", "w", zipfile.ZIP_STORED) as docx:
    docx.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxml'
                  'formats.org/package/2006/content-types"><Default Extension="mp3" ContentType="audio/mpeg"/>'
                  '</Types>')
    docx.write(out + "/song_long.mp3", "word/media/media1.mp3")
    docx.writestr("word/document.xml", '<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxml'
                  'formats.org/wordprocessingml/2006/main"><w:body/></w:document>')
with zipfile.ZipFile(out + "/song.odt", "w", zipfile.ZIP_STORED) as odt:
    odt.writestr("mimetype", "application/vnd.oasis.opendocument.text")
    odt.write(out + "/song_long.mp3", "Media/tone.mp3")
    odt.writestr("content.xml", '<?xml version="1.0"?><office:document-content xmlns:office="urn:oasis:'
                 'names:tc:opendocument:xmlns:office:1.0"/>')
PY
rm "$out/song_long.mp3"

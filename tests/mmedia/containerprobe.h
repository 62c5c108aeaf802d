/*
 * Demuxes a media file with libavformat, decodes its audio and video streams with libavcodec and
 * sums up what each stream held. probeMediaData puts bytes into a temporary file and hands its
 * path to probeMediaFile, which returns one StreamProbe per stream, in the container's order.
 * Decoded video goes through meanColour into lastPicture, which pictureDominatedBy judges and
 * pictureText prints. An empty list comes back when the data cannot be written, opened or
 * analysed.
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// What FFmpeg reads back from a media file: per stream its codec, packets, the time they span and,
// for audio, the samples its decoder gives.
struct StreamProbe
{
    QString codec;
    int type = -1;
    int packets = 0;
    // From the earliest packet start to the latest packet end; stays 0 when no packet has a
    // timestamp.
    qint64 spanMs = 0;
    // Counted per channel: a stereo frame of 960 samples adds 960, not 1920.
    qint64 decodedSamples = 0;
    int sampleRate = 0;
    int width = 0;
    int height = 0;
    // Every packet's timestamp is set and none goes backwards.
    bool timestampsInOrder = true;
    // For video, the mean colour of the last picture decoded as B, G, R; all -1 when none was.
    double lastPicture[3] = {-1, -1, -1};
};

// Whether the last picture is mostly one channel (B, G, R as 0, 1, 2).
inline bool pictureDominatedBy(const StreamProbe& probe, int channel)
{
    // The modulo picks the other two channels: for channel 2 they are 0 and 1. A probe without a
    // picture holds -1 and fails the first test.
    const double* bgr = probe.lastPicture;
    return bgr[channel] > 150 && bgr[(channel + 1) % 3] >= 0 && bgr[(channel + 1) % 3] < 90 &&
           bgr[(channel + 2) % 3] >= 0 && bgr[(channel + 2) % 3] < 90;
}

inline QString pictureText(const StreamProbe& probe)
{
    return QStringLiteral("BGR %1 %2 %3")
        .arg(probe.lastPicture[0])
        .arg(probe.lastPicture[1])
        .arg(probe.lastPicture[2]);
}

// The mean colour of a YUV 4:2:0 picture (BT.601, studio range) as B, G, R.
inline void meanColour(const AVFrame* frame, double* bgr)
{
    double sums[3] = {0, 0, 0};
    qint64 counts[3] = {0, 0, 0};
    for (int plane = 0; plane < 3; ++plane) {
        const int width = plane == 0 ? frame->width : (frame->width + 1) / 2;
        const int height = plane == 0 ? frame->height : (frame->height + 1) / 2;
        for (int y = 0; y < height; y += 2) {
            for (int x = 0; x < width; x += 2) {
                // Rows lie linesize bytes apart, which may be more than the width. Steps of two in
                // both directions read about a quarter of each plane, enough for a mean.
                sums[plane] += frame->data[plane][qsizetype(y) * frame->linesize[plane] + x];
                ++counts[plane];
            }
        }
    }
    // Red at Y 81, Cb 90, Cr 240 gives luma 75.7, cb -38 and cr 112, so blue comes to -1.0, green
    // to -0.5 and red to 254.4. The bounds lift the first two to 0; left negative, they would fail
    // the lower limit in pictureDominatedBy. qMax keeps an empty plane from dividing by zero.
    const double luma = (sums[0] / double(qMax<qint64>(counts[0], 1)) - 16) * 1.164;
    const double cb = sums[1] / double(qMax<qint64>(counts[1], 1)) - 128;
    const double cr = sums[2] / double(qMax<qint64>(counts[2], 1)) - 128;
    bgr[0] = qBound(0.0, luma + 2.017 * cb, 255.0);
    bgr[1] = qBound(0.0, luma - 0.392 * cb - 0.813 * cr, 255.0);
    bgr[2] = qBound(0.0, luma + 1.596 * cr, 255.0);
}

inline QList<StreamProbe> probeMediaFile(const QString& path)
{
    QList<StreamProbe> streams;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) {
        return streams;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return streams;
    }
    // These lists share their index with streams, so the loop appends to each of them for every
    // stream, with a null decoder where none is in use.
    QList<AVCodecContext*> decoders;
    QList<qint64> first;
    QList<qint64> last;
    QList<qint64> previous;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* parameters = format->streams[i]->codecpar;
        StreamProbe probe;
        probe.codec = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
        probe.type = parameters->codec_type;
        probe.sampleRate = parameters->sample_rate;
        probe.width = parameters->width;
        probe.height = parameters->height;
        streams.append(probe);
        AVCodecContext* decoder = nullptr;
        if (parameters->codec_type == AVMEDIA_TYPE_AUDIO || parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
            const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
            decoder = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(decoder, parameters);
            // Without a decoder for the codec, codec is null and opening fails. Freeing also sets
            // decoder to null, and the stream's packets are still counted.
            if (avcodec_open2(decoder, codec, nullptr) < 0) {
                avcodec_free_context(&decoder);
            }
        }
        decoders.append(decoder);
        first.append(AV_NOPTS_VALUE);
        last.append(0);
        previous.append(AV_NOPTS_VALUE);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&](int index) {
        while (avcodec_receive_frame(decoders[index], frame) == 0) {
            streams[index].decodedSamples += frame->nb_samples;
            // Pictures in other pixel formats leave lastPicture as it was.
            if (streams[index].type == AVMEDIA_TYPE_VIDEO && frame->format == AV_PIX_FMT_YUV420P) {
                meanColour(frame, streams[index].lastPicture);
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        const int index = packet->stream_index;
        const AVRational base = format->streams[index]->time_base;
        StreamProbe& probe = streams[index];
        ++probe.packets;
        // Packets arrive in decoding order, so a video stream with B-frames may rightly step back
        // in presentation time; only audio is held to the order. Equal timestamps pass, and a
        // missing one fails a stream of either type.
        if (packet->pts == AV_NOPTS_VALUE ||
            (previous[index] != AV_NOPTS_VALUE && packet->pts < previous[index] &&
             probe.type == AVMEDIA_TYPE_AUDIO)) {
            probe.timestampsInOrder = false;
        }
        if (packet->pts != AV_NOPTS_VALUE) {
            previous[index] = packet->pts;
            // In a time base of 1/48000, a packet at 960 lasting 960 runs from 20 to 40 ms. The
            // smallest start and the largest end are kept because video packets may come out of
            // order.
            const qint64 startMs = av_rescale_q(packet->pts, base, AVRational{1, 1000});
            const qint64 endMs = av_rescale_q(packet->pts + packet->duration, base, AVRational{1, 1000});
            if (first[index] == AV_NOPTS_VALUE || startMs < first[index]) {
                first[index] = startMs;
            }
            last[index] = qMax(last[index], endMs);
        }
        if (decoders[index] != nullptr && avcodec_send_packet(decoders[index], packet) == 0) {
            drain(index);
        }
        av_packet_unref(packet);
    }
    for (int i = 0; i < streams.size(); ++i) {
        if (first[i] != AV_NOPTS_VALUE) {
            streams[i].spanMs = last[i] - first[i];
        }
        if (decoders[i] != nullptr) {
            // A null packet marks the end of input and makes the decoder give up the frames it
            // still holds; without it the last picture and the final samples could be missing.
            avcodec_send_packet(decoders[i], nullptr);
            drain(i);
            avcodec_free_context(&decoders[i]);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return streams;
}

inline QList<StreamProbe> probeMediaData(const QByteArray& data)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("probe.media"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        return {};
    }
    // Closing flushes the buffered bytes to disk before FFmpeg opens the file by its path.
    file.close();
    return probeMediaFile(path);
}

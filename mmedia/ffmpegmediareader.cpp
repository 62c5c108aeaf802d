#include "mmedia/ffmpegmediareader.h"

#include "mmedia/ffmpegreaderimpl.h"

namespace cvd::mmedia {

FFmpegMediaReader::FFmpegMediaReader(const QByteArray& data)
    : m_impl(std::make_unique<Impl>(data))
{}

FFmpegMediaReader::FFmpegMediaReader(QIODevice* device)
    : m_impl(std::make_unique<Impl>(device))
{}

FFmpegMediaReader::~FFmpegMediaReader() = default;

bool FFmpegMediaReader::open()
{
    return m_impl->open();
}

void FFmpegMediaReader::close()
{
    m_impl->close();
}

qint64 FFmpegMediaReader::duration() const
{
    return m_impl->duration();
}

void FFmpegMediaReader::setPosition(qint64 positionMs)
{
    m_impl->setPosition(positionMs);
}

QImage FFmpegMediaReader::previewImage()
{
    return m_impl->previewImage();
}

qint32 FFmpegMediaReader::rotation() const
{
    return m_impl->rotation();
}

bool FFmpegMediaReader::isAnimation() const
{
    return m_impl->isAnimation();
}

bool FFmpegMediaReader::hasVideo() const
{
    return m_impl->hasVideo();
}

bool FFmpegMediaReader::hasAudio() const
{
    return m_impl->hasAudio();
}

quint32 FFmpegMediaReader::audioFormat() const
{
    return m_impl->audioFormat();
}

qint32 FFmpegMediaReader::sampleRate() const
{
    return m_impl->sampleRate();
}

qint64 FFmpegMediaReader::durationInSamples() const
{
    return m_impl->durationInSamples();
}

double FFmpegMediaReader::audioClock() const
{
    return m_impl->audioClock();
}

MediaReader::ReadResult FFmpegMediaReader::readAudio(QByteArray& pcm, qint64& samples)
{
    return m_impl->readAudio(pcm, samples);
}

MediaReader::ReadResult FFmpegMediaReader::readVideoFrame(VideoFrame* frame, bool fromQueue)
{
    return m_impl->readVideoFrame(frame, fromQueue);
}

} // namespace cvd::mmedia

/*
 * Forwards the reader interface to a reader made by the FFmpeg module and kept in m_impl, which
 * only the constructors set. When the module is unavailable m_impl stays null: open() logs and
 * returns false, reads return NotOpened, queries give zero, false or empty values, and the
 * remaining calls do nothing to a reader.
 */
#include "mmedia/ffmpegmediareader.h"

#include "core/applog.h"
#include "mmedia/ffmpegmodule.h"
#include "mmedia/ffmpegmoduleentry.h"
#include "mmedia/logcategories.h"

#include <QFile>

namespace cvd::mmedia {

FFmpegMediaReader::FFmpegMediaReader(const QByteArray& data)
{
    // entry() opens the module on first need, so constructing a reader can be what loads FFmpeg's
    // libraries.
    if (const FFmpegModuleEntry* module = FFmpegModule::instance().entry()) {
        m_impl.reset(module->createReaderOfData(data));
    }
}

FFmpegMediaReader::FFmpegMediaReader(QIODevice* device)
{
    if (const FFmpegModuleEntry* module = FFmpegModule::instance().entry()) {
        m_impl.reset(module->createReaderOfDevice(device));
    }
}

FFmpegMediaReader::FFmpegMediaReader(const QString& path)
    : m_file(std::make_unique<QFile>(path))
{
    if (const FFmpegModuleEntry* module = FFmpegModule::instance().entry()) {
        // The file is not open yet at this point. The module's reader gets a bare pointer, and
        // ownership stays with m_file.
        m_impl.reset(module->createReaderOfDevice(m_file.get()));
    }
}

// Defined here because the header only forward-declares QFile, and unique_ptr needs the complete
// type to delete it.
FFmpegMediaReader::~FFmpegMediaReader() = default;

bool FFmpegMediaReader::open()
{
    if (!m_impl) {
        // Calling open() again cannot help in this case, as nothing fills m_impl after
        // construction.
        log(logcat::Media, LogLevel::Error, 0, "FFmpeg: no decoders");
        return false;
    }
    return m_impl->open();
}

void FFmpegMediaReader::close()
{
    if (m_impl) {
        // The module's reader closes first, while the file under it has not yet been closed here.
        m_impl->close();
    }
    // The file of its own opens again with the reader.
    if (m_file) {
        m_file->close();
    }
}

qint64 FFmpegMediaReader::duration() const
{
    return m_impl ? m_impl->duration() : 0;
}

void FFmpegMediaReader::setPosition(qint64 positionMs)
{
    if (m_impl) {
        m_impl->setPosition(positionMs);
    }
}

QImage FFmpegMediaReader::previewImage()
{
    return m_impl ? m_impl->previewImage() : QImage();
}

qint32 FFmpegMediaReader::rotation() const
{
    return m_impl ? m_impl->rotation() : 0;
}

bool FFmpegMediaReader::isAnimation() const
{
    return m_impl && m_impl->isAnimation();
}

bool FFmpegMediaReader::hasVideo() const
{
    return m_impl && m_impl->hasVideo();
}

bool FFmpegMediaReader::hasAudio() const
{
    return m_impl && m_impl->hasAudio();
}

quint32 FFmpegMediaReader::audioFormat() const
{
    return m_impl ? m_impl->audioFormat() : 0;
}

qint32 FFmpegMediaReader::sampleRate() const
{
    return m_impl ? m_impl->sampleRate() : 0;
}

qint64 FFmpegMediaReader::durationInSamples() const
{
    return m_impl ? m_impl->durationInSamples() : 0;
}

double FFmpegMediaReader::audioClock() const
{
    return m_impl ? m_impl->audioClock() : 0.0;
}

MediaReader::ReadResult FFmpegMediaReader::readAudio(QByteArray& pcm, qint64& samples)
{
    // Without a reader, pcm and samples keep what the caller had in them.
    return m_impl ? m_impl->readAudio(pcm, samples) : NotOpened;
}

MediaReader::ReadResult FFmpegMediaReader::readVideoFrame(VideoFrame* frame, bool fromQueue)
{
    return m_impl ? m_impl->readVideoFrame(frame, fromQueue) : NotOpened;
}

void FFmpegMediaReader::setFrameSize(const QSize& size)
{
    if (m_impl) {
        m_impl->setFrameSize(size);
    }
}

void FFmpegMediaReader::interrupt()
{
    if (m_impl) {
        m_impl->interrupt();
    }
}

QSize FFmpegMediaReader::decodedSize() const
{
    // A default QSize is -1 by -1, so test it with isValid() or isEmpty() rather than against
    // zero.
    return m_impl ? m_impl->decodedSize() : QSize();
}

} // namespace cvd::mmedia

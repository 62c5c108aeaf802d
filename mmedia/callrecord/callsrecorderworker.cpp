/*
 * Turns queued call records into a Matroska file through a memory window that lies over the end of
 * the file. Each wake-up drains the recorder's queue: streams are added until the header can be
 * written, then video goes to the writer and audio through the mixer and encoder. The muxer's
 * output returns through static callbacks, which change the window and move its older half to
 * disk. Everything before m_fileDataPos is on disk and everything after it is in memory. stop ends
 * the thread first, then finishes the file and appends the rest of the window.
 */
#include "mmedia/callrecord/callsrecorderworker.h"

#include "core/applog.h"
#include "mmedia/callrecord/callsaudiomixer.h"
#include "mmedia/callrecord/callsrecorder.h"
#include "mmedia/callrecord/logcategories.h"
#include "mmedia/callrecord/videobitrate.h"
#include "mmedia/callrecord/webmwriter.h"
#include "mmedia/ffmpegmodule.h"
#include "mmedia/ffmpegmoduleentry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cvd::calls {

CallsRecorderWorker::CallsRecorderWorker(CallsRecorder* recorder)
    : m_recorder(recorder)
    , m_audioMixer(std::make_unique<CallsAudioMixer>())
{}

CallsRecorderWorker::~CallsRecorderWorker()
{
    stop();
    // stop ends the thread but keeps the QThread object, which is freed here. Quitting and waiting
    // again on an ended thread returns at once.
    if (m_thread != nullptr) {
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

bool CallsRecorderWorker::isExternalAudio() const
{
    return m_recorder->isExternalAudioEncoding();
}

void CallsRecorderWorker::fail()
{
    if (!m_failed.exchange(true)) {
        reportFailure();
    }
}

void CallsRecorderWorker::reportFailure()
{
    // A flag apart from m_failed, because stop also reports a failed last write without setting
    // m_failed. Whichever comes first, the recorder hears of it once.
    if (m_recorder != nullptr && !m_failureReported.exchange(true)) {
        m_recorder->reportFailure(m_filePath);
    }
}

bool CallsRecorderWorker::init(const QString& locationPath)
{
    if (!m_stopped.load()) {
        return true;
    }
    if (locationPath.isEmpty() || (!QDir(locationPath).exists() && !QDir().mkpath(locationPath))) {
        log(logcat::RecorderWorker, LogLevel::Error, 0, "failed to init location path = ", locationPath);
        return false;
    }
    QString label;
    switch (m_recorder->index()) {
    case 0:
        label = QStringLiteral("Audio only");
        // Threshold for moving data to disk: with 131,072 bytes here, dropDataPartToFile writes
        // 65,536 at a time.
        m_dataPartSize = 0x20000;
        break;
    case 1:
        label = QStringLiteral("Video local");
        m_dataPartSize = 0x100000;
        break;
    case 2:
        label = QStringLiteral("Video remote");
        m_dataPartSize = 0x100000;
        break;
    case 3:
        label = QStringLiteral("Video local+remote");
        m_dataPartSize = 0x200000;
        break;
    default:
        log(logcat::RecorderWorker, LogLevel::Error, 0, "incorrect recorder mode");
        return false;
    }
    QString folder = locationPath;
    if (!folder.endsWith(QDir::separator()) && !folder.endsWith(QLatin1Char('/'))) {
        folder += QDir::separator();
    }
    const QString stem =
        QStringLiteral("Call Record %0 (%1)")
            .replace(QLatin1String("%0"),
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh.mm.ss")))
            .replace(QLatin1String("%1"), label);
    // The file is made here and only here, so that a recording never replaces another one.
    for (int n = 1;; ++n) {
        // Two recordings of one kind started within the same second share a stem. The first gets
        // the plain name, the next ones get " (2)", " (3)" and so on.
        const QString name = n == 1 ? stem : stem + QStringLiteral(" (%1)").arg(n);
        QFile file(folder + name + QStringLiteral(".mkv"));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_filePath = file.fileName();
            break;
        }
        // If the file does not exist, the name was free and opening failed for another reason,
        // such as a folder without write access, so further names would not help.
        if (!file.exists() || n >= 1000) {
            log(logcat::RecorderWorker, LogLevel::Error, 0, "writeFile() failed to open file \"",
                file.fileName(), "\"");
            return false;
        }
    }
    m_fileData.clear();
    m_writePos = 0;
    m_fileDataPos = 0;

    const mmedia::FFmpegModuleEntry* module = mmedia::FFmpegModule::instance().entry();
    if (module == nullptr) {
        log(logcat::RecorderWorker, LogLevel::Error, 0, "no WebM muxer");
        QFile::remove(m_filePath);
        return false;
    }
    WebmWriterHost host;
    host.opaque = this;
    host.read = &CallsRecorderWorker::readPacket;
    host.write = &CallsRecorderWorker::writePacket;
    host.seek = &CallsRecorderWorker::seek;
    host.muxerMutex = &m_muxerMutex;
    host.fail = [this] { fail(); };
    host.isFailed = [this] { return m_failed.load(); };
    host.isExternalAudio = [this] { return isExternalAudio(); };
    m_writer.reset(module->createWebmWriter(host));
    if (!m_writer) {
        QFile::remove(m_filePath);
        return false;
    }
    // Cleared only when the file and the writer are ready, since processRecords runs only while
    // this is false.
    m_stopped.store(false);
    if (m_thread == nullptr) {
        m_thread = new QThread();
        moveToThread(m_thread);
        m_thread->start(QThread::InheritPriority);
    }
    return true;
}

void CallsRecorderWorker::processRecords()
{
    // One signal may drain many records, and the signals left over then find the queue empty. The
    // flag is read between records, so stop waits for the current record at most and the rest are
    // not written.
    while (!m_stopped.load()) {
        if (!m_recorder->takeRecord([this](const CallRecord& record) { processRecord(record); })) {
            break;
        }
    }
}

void CallsRecorderWorker::processRecord(const CallRecord& record)
{
    // Returning still lets takeRecord release the record, so the queue keeps emptying after a
    // failure.
    if (m_failed.load() || !m_writer) {
        return;
    }
    if (record.kind == CallRecord::VideoBreak) {
        m_writer->requestKeyFrame(record.payload.trackType);
        return;
    }
    if (record.kind > CallRecord::VideoBreak || record.kind < 0) {
        return;
    }
    const bool video = record.kind == CallRecord::RawVideo || record.kind == CallRecord::EncodedVideo;
    // For an audio record this value means nothing; it is used only together with the video test.
    const qint32 track =
        record.kind == CallRecord::RawVideo ? record.payload.raw.trackType : record.payload.encoded.trackType;
    if (!m_writer->isHeaderWritten()) {
        if (!m_writer->hasAudioStream() && !m_writer->addAudioStream(2, 48000, 2)) {
            return;
        }
        bool due = false;
        const qint32 index = m_recorder->index();
        // The header needs its streams first. Recorder 0 waits for audio alone, recorder 1 also
        // for video track 0, recorder 2 for track 1 and recorder 3 for both tracks.
        if (index == 0) {
            due = m_writer->hasAudioStream();
        } else if (index == 1 || index == 2 || index == 3) {
            const bool wanted = index == 3 || track == index - 1;
            if (video && wanted && !m_writer->hasVideoStream(track) && !addVideoStreamFor(record)) {
                fail();
                return;
            }
            due = m_writer->hasAudioStream() &&
                  (index == 3 ? m_writer->hasVideoStream(0) && m_writer->hasVideoStream(1)
                              : m_writer->hasVideoStream(index - 1));
        } else {
            return;
        }
        if (due && m_writer->streamCount() > 0 && !m_failed.load()) {
            m_writer->writeHeader();
        }
        // Records that come before the header are dropped. The one that completes the set of
        // streams goes on and is written.
        if (!m_writer->isHeaderWritten()) {
            return;
        }
    }
    const bool external = isExternalAudio();
    if (!external) {
        // A lost block still moves the audio on by its own length, so what follows is not pulled
        // forward.
        if (record.kind == CallRecord::AudioLost) {
            m_writer->skipAudio(record.payload.audio.samples, record.payload.audio.sampleRate);
        } else if (record.kind == CallRecord::Audio && !m_audioMixer->addAudioFrame(record.payload.audio)) {
            log(logcat::RecorderWorker, LogLevel::Error, 0,
                "CallsRecorderWorker::processRecord() call _audioMixer->addAudioFrame() failed");
        }
    }
    if (record.kind == CallRecord::RawVideo) {
        m_writer->writeVideoFrame(record.payload.raw);
    } else if (record.kind == CallRecord::EncodedVideo && !m_failed.load()) {
        m_writer->writeVideoFrame(record.payload.encoded);
    }
    if (!external) {
        mixAudio(record.payload.audio);
    }
}

void CallsRecorderWorker::mixAudio(const AudioData& current)
{
    // One record can complete several mixed blocks, so mixing repeats until the mixer wants more
    // data or fails. The other results go round again.
    for (;;) {
        AudioData mixed;
        const CallsAudioMixer::MixResult result = m_audioMixer->mix(mixed);
        if (result == CallsAudioMixer::NeedMoreData) {
            return;
        }
        if (result == CallsAudioMixer::Failed) {
            fail();
            return;
        }
        if (result == CallsAudioMixer::Discarded) {
            m_writer->skipAudio(current.samples, current.sampleRate);
            continue;
        }
        if (!isValidAudioData(mixed)) {
            log(logcat::RecorderWorker, LogLevel::Error, 0,
                "CallsRecorderWorker::processRecord() audioDataMix is not valid");
            continue;
        }
        if (!m_writer->isHeaderWritten() || m_failed.load()) {
            continue;
        }
        // Both recorders are offered each packet. One that is not running, or not in external
        // audio mode, refuses it, and the result is ignored.
        m_writer->encodeAudio(mixed, [](const AVPacket* packet) {
            for (qint32 index = 1; index <= 2; ++index) {
                if (CallsRecorder* target = CallsRecorder::instance(index)) {
                    target->writeExternalAudioPacket(packet);
                }
            }
        });
    }
}

bool CallsRecorderWorker::writeAudioPacket(const AVPacket* packet)
{
    // Called from another recorder's worker thread, so the lock keeps the packet apart from stop,
    // which finishes and frees the writer under the same mutex.
    QMutexLocker locker(&m_muxerMutex);
    return m_writer && m_writer->writeAudioPacket(packet);
}

qint64 CallsRecorderWorker::videoBitRate(qint32 width, qint32 height, qint32 fps)
{
    // The qualifier selects the free function; without it the name would mean this method, which
    // would call itself without end.
    return calls::videoBitRate(width, height, fps);
}

bool CallsRecorderWorker::addVideoStreamFor(const CallRecord& record)
{
    if (record.kind == CallRecord::RawVideo) {
        const RawVideoFrame& frame = record.payload.raw;
        return m_writer->addVideoStream(0, frame.width, frame.height, frame.trackType);
    }
    const EncodedVideoFrame& frame = record.payload.encoded;
    // While the header is pending, false here makes processRecord fail the recording.
    if (!frame.keyFrame) {
        return false;
    }
    return m_writer->addVideoStream(frame.codec, frame.width, frame.height, frame.trackType);
}

void CallsRecorderWorker::stop()
{
    // Only the first call after a successful init does the work. It must not run on the worker's
    // own thread, which cannot wait for itself.
    if (m_stopped.exchange(true)) {
        return;
    }
    if (m_thread != nullptr) {
        // Nothing the thread may still use is freed before it has ended.
        m_thread->quit();
        m_thread->wait();
    }
    QMutexLocker locker(&m_muxerMutex);
    // The muxer mutex is held from here to the end and is not recursive, so nothing called below
    // may lock it again.
    const bool header = m_writer && m_writer->isHeaderWritten();
    if (header) {
        m_writer->finish();
        // finish may leave the write position anywhere, but appending ignores it: the window
        // begins exactly where the data on disk ends.
        if (!writeFile(m_fileData.constData(), m_fileData.size(), true)) {
            reportFailure();
        }
    }
    // What holds no recording is not left among the recordings.
    if (!m_filePath.isEmpty() && (!header || QFileInfo(m_filePath).size() == 0) &&
        !QFile::remove(m_filePath)) {
        log(logcat::RecorderWorker, LogLevel::Error, 0, "stop() failed to remove empty file \"", m_filePath,
            "\"");
    }
    m_writer.reset();
    m_audioMixer->reset();
    m_fileData.clear();
    m_writePos = 0;
    m_fileDataPos = 0;
    m_failed.store(false);
    m_failureReported.store(false);
}

// Starts neither writer nor thread and leaves m_stopped set, so a later stop does nothing and the
// file stays.
void CallsRecorderWorker::openWindow(const QString& filePath, quint32 dataPartSize)
{
    m_filePath = filePath;
    m_dataPartSize = dataPartSize;
    m_fileData.clear();
    m_writePos = 0;
    m_fileDataPos = 0;
}

int CallsRecorderWorker::writePacket(void* opaque, uint8_t* data, int length)
{
    auto* worker = static_cast<CallsRecorderWorker*>(opaque);
    if (length <= 0) {
        return 0;
    }
    const char* bytes = reinterpret_cast<const char*>(data);
    qint64 remaining = length;
    // Example with m_fileDataPos 65,536: ten bytes written at 65,530 put six on disk, and the
    // other four go to the start of the window.
    if (worker->m_writePos < worker->m_fileDataPos) {
        // Bytes already on disk are rewritten in place; a rewrite reaching into the window goes on there.
        const qint64 onDisk = qMin<qint64>(remaining, worker->m_fileDataPos - worker->m_writePos);
        if (!worker->writeFile(bytes, onDisk, false)) {
            worker->fail();
            return -EIO;
        }
        worker->m_writePos += onDisk;
        bytes += onDisk;
        remaining -= onDisk;
        if (remaining == 0) {
            return length;
        }
    }
    const qint64 offset = worker->m_writePos - worker->m_fileDataPos;
    // The window grows only when the write passes its end: 50 bytes at offset 100 extend 120 bytes
    // to 150. No gap can form, because seek refuses positions beyond the end.
    if (worker->m_fileData.size() < offset + remaining) {
        worker->m_fileData.resize(offset + remaining);
    }
    std::memcpy(worker->m_fileData.data() + offset, bytes, size_t(remaining));
    worker->m_writePos += remaining;
    // false alone also means that there was too little to move, so m_failed tells an error apart
    // from that.
    if (!worker->dropDataPartToFile() && worker->m_failed.load()) {
        return -EIO;
    }
    return length;
}

int CallsRecorderWorker::readPacket(void* opaque, uint8_t* data, int length)
{
    auto* worker = static_cast<CallsRecorderWorker*>(opaque);
    const qint64 offset = worker->m_writePos - worker->m_fileDataPos;
    // Only the window can be read back; a position already on disk yields no bytes.
    if (offset < 0) {
        return 0;
    }
    const qint64 count = qMin<qint64>(length, worker->m_fileData.size() - offset);
    if (count <= 0) {
        return 0;
    }
    std::memcpy(data, worker->m_fileData.constData() + offset, size_t(count));
    worker->m_writePos += count;
    return int(count);
}

int64_t CallsRecorderWorker::seek(void* opaque, int64_t offset, int whence)
{
    auto* worker = static_cast<CallsRecorderWorker*>(opaque);
    switch (whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += worker->m_writePos;
        break;
    case SEEK_END:
        offset += worker->m_fileDataPos + worker->m_fileData.size();
        break;
    default:
        // FFmpeg's size query, AVSEEK_SIZE, also ends up here and gets -1.
        offset = -1;
        break;
    }
    // The end itself is allowed, since that is where appending goes on. With 65,536 bytes on disk
    // and 1,000 in the window, 66,536 is accepted and 66,537 refused.
    if (offset < 0 || offset > worker->m_fileDataPos + worker->m_fileData.size()) {
        log(logcat::RecorderWorker, LogLevel::Error, 0, "seek() out of range with pos =", qint64(offset));
        return -1;
    }
    worker->m_writePos = offset;
    return offset;
}

bool CallsRecorderWorker::dropDataPartToFile()
{
    const qint64 half = m_dataPartSize / 2;
    // The position must have left the first half, or the muxer could still be writing there. With
    // a part of 131,072, a window of 140,000 and the position at offset 70,000, 65,536 bytes go to
    // disk and 74,464 stay.
    if (m_fileData.size() < qint64(m_dataPartSize) || m_writePos - m_fileDataPos < half) {
        return false;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::ExistingOnly)) {
        log(logcat::RecorderWorker, LogLevel::Error, 0, "dropDataPartToFile() failed to open file \"",
            m_filePath, "\"");
        fail();
        return false;
    }
    qint64 done = 0;
    while (done < half) {
        const qint64 written = file.write(m_fileData.constData() + done, half - done);
        if (written <= 0) {
            log(logcat::RecorderWorker, LogLevel::Error, 0, "dropDataPartToFile() failed writing to \"",
                m_filePath, "\"");
            fail();
            return false;
        }
        done += written;
    }
    // QFile buffers its writes, so an error such as a full disk may show only here, before the
    // window gives up its copy.
    if (!file.flush()) {
        log(logcat::RecorderWorker, LogLevel::Error, 0, "dropDataPartToFile() failed writing to \"",
            m_filePath, "\"");
        fail();
        return false;
    }
    m_fileData.remove(0, half);
    m_fileDataPos += half;
    file.close();
    return true;
}

// Only returns false on failure; the caller decides what follows. writePacket marks the recording
// as failed, while stop just reports it.
bool CallsRecorderWorker::writeFile(const char* data, qint64 length, bool append)
{
    // A rewrite in place must end within the part on disk. Going further would lengthen the file,
    // and the next append would land in the wrong place.
    if (!append && m_writePos + length > m_fileDataPos) {
        log(logcat::RecorderWorker, LogLevel::Error, 0, "writeFile() incorrect write position for \"",
            m_filePath, "\"");
        return false;
    }
    QFile file(m_filePath);
    const QIODevice::OpenMode mode =
        append ? QIODevice::ReadWrite | QIODevice::Append : QIODevice::ReadWrite | QIODevice::ExistingOnly;
    if (!file.open(mode)) {
        log(logcat::RecorderWorker, LogLevel::Error, 0, "writeFile() failed to open file \"", m_filePath,
            "\"");
        return false;
    }
    if (!append && !file.seek(m_writePos)) {
        log(logcat::RecorderWorker, LogLevel::Error, 0, "writeFile() failed seek in \"", m_filePath, "\"");
        return false;
    }
    qint64 done = 0;
    while (done < length) {
        // A write may take fewer bytes than asked, so it goes on from done. Zero counts as an
        // error, or the loop might never end.
        const qint64 written = file.write(data + done, length - done);
        if (written <= 0) {
            log(logcat::RecorderWorker, LogLevel::Error, 0, "writeFile() failed writing to \"", m_filePath,
                "\"");
            return false;
        }
        done += written;
    }
    if (!file.flush()) {
        log(logcat::RecorderWorker, LogLevel::Error, 0, "writeFile() failed writing to \"", m_filePath, "\"");
        return false;
    }
    file.close();
    return true;
}

} // namespace cvd::calls

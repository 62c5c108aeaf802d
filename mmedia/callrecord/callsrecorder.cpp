/*
 * Queues audio blocks and video frames from producer threads and feeds them one at a time to a
 * worker on its own thread. The record functions copy each item into a buffer queue, append a
 * record that points at the copy and emit a signal; the worker then pulls records through
 * takeRecord. The queue lock guards the record list, and a separate buffers lock keeps the copies
 * alive while one is read, so producers can go on queueing. Nothing is accepted before init
 * succeeds, and reset ends the worker before it frees what the worker reads.
 */
#include "mmedia/callrecord/callsrecorder.h"

#include "core/applog.h"
#include "mmedia/callrecord/buffersqueue.h"
#include "mmedia/callrecord/callsrecorderworker.h"
#include "mmedia/callrecord/logcategories.h"

#include <QMutexLocker>

#include <array>

namespace cvd::calls {

namespace {

// Payload room: 128 × 3840 = 491,520 bytes for audio and 16 × 524,288 = 8,388,608 for encoded
// video. Raw video also uses 16 buffers, but sizes them by the frame.
constexpr quint32 AudioBuffers = 128;
constexpr quint32 AudioBufferSize = 3840;
constexpr quint32 VideoBuffers = 16;
constexpr quint32 EncodedVideoBufferSize = 0x80000;

struct Instances
{
    std::array<std::atomic<CallsRecorder*>, CallsRecorder::Count> recorders{};
    std::atomic<bool> deleted{false};
};

Instances& instances()
{
    static Instances table;
    return table;
}

} // namespace

CallsRecorder::CallsRecorder(qint32 index)
    : m_index(index)
{}

CallsRecorder::~CallsRecorder()
{
    reset();
    // reset returns early when init never completed, for example because the worker could not
    // create its file, and then the worker is still here. After a full reset the pointer is null
    // and this does nothing.
    delete m_worker;
}

CallsRecorder* CallsRecorder::instance(qint32 index)
{
    if (index < 0 || index >= Count) {
        return nullptr;
    }
    // All four are made together, once, by whichever thread comes first.
    static const bool created = [] {
        for (qint32 i = 0; i < Count; ++i) {
            instances().recorders[size_t(i)].store(new CallsRecorder(i));
        }
        return true;
    }();
    Q_UNUSED(created);
    return instances().recorders[size_t(index)].load();
}

void CallsRecorder::deleteInstances()
{
    for (auto& slot : instances().recorders) {
        // The slot is emptied first, so a lookup during the deletion gets null. Index order
        // matters too: resetting recorder 0 ends its thread, which passes encoded packets to
        // recorders 1 and 2, before those two are deleted.
        if (CallsRecorder* recorder = slot.exchange(nullptr)) {
            recorder->reset();
            delete recorder;
        }
    }
}

CallsRecorderWorker* CallsRecorder::worker() const
{
    QMutexLocker locker(&m_workerMutex);
    return m_worker;
}

// Counts the record being consumed as well, since takeRecord removes it only after the consumer
// returns.
qsizetype CallsRecorder::queuedRecords() const
{
    QMutexLocker locker(&m_queueMutex);
    return m_records.size();
}

bool CallsRecorder::init(const QString& locationPath, const RtcProxy* owner, bool externalAudioEncoding)
{
    if (locationPath.isEmpty()) {
        log(logcat::Recorder, LogLevel::Error, 1, "init() locationPath is empty");
        return false;
    }
    if (m_index > 3) {
        log(logcat::Recorder, LogLevel::Error, 1, "init() incorrect mode =", m_index);
        return false;
    }
    if (m_index == 0 && externalAudioEncoding) {
        log(logcat::Recorder, LogLevel::Error, 1,
            "init() external audio encoding mode is incompatible with audio only mode");
        return false;
    }
    if (m_initialized.load()) {
        log(logcat::Recorder, LogLevel::Error, 1, "init() already initialized");
        return false;
    }
    m_owner.store(owner);
    m_externalAudioEncoding.store(externalAudioEncoding);
    CallsRecorderWorker* worker = nullptr;
    {
        // Queue lock before worker lock, as in reset; the opposite order in one place could
        // deadlock. Because m_worker changes only under both, a reader needs to hold just one of
        // them.
        QMutexLocker queueLocker(&m_queueMutex);
        QMutexLocker workerLocker(&m_workerMutex);
        if (m_worker == nullptr) {
            m_worker = new CallsRecorderWorker(this);
            connect(this, &CallsRecorder::recordAdded, m_worker, &CallsRecorderWorker::processRecords,
                    Qt::QueuedConnection);
        }
        worker = m_worker;
    }
    if (!worker->init(locationPath)) {
        return false;
    }
    m_locationPath = locationPath;
    // Set last, so that no record is accepted before the file and the thread exist.
    m_initialized.store(true);
    log(logcat::Recorder, LogLevel::Info, 1, "inititalized");
    return true;
}

void CallsRecorder::reset()
{
    if (!m_initialized.load()) {
        return;
    }
    CallsRecorderWorker* worker = nullptr;
    {
        // With both locks held, no producer or external packet is using the worker at this moment,
        // and whoever comes later finds the flag cleared and the pointer null.
        QMutexLocker queueLocker(&m_queueMutex);
        QMutexLocker workerLocker(&m_workerMutex);
        m_initialized.store(false);
        worker = m_worker;
        m_worker = nullptr;
    }
    if (worker != nullptr) {
        // Called with no lock held: stop waits for the worker's thread, and that thread needs the
        // queue lock to finish takeRecord.
        worker->stop();
        // Its thread has ended: nothing else uses it.
        delete worker;
    }
    {
        // The buffers before the queue, as the worker takes them; producers only try the buffers.
        QMutexLocker buffersLocker(&m_buffersMutex);
        QMutexLocker queueLocker(&m_queueMutex);
        m_videoBuffersQueue.reset();
        m_audioBuffersQueue.reset();
        m_records.clear();
        m_owner.store(nullptr);
        m_externalAudioEncoding.store(false);
    }
    log(logcat::Recorder, LogLevel::Info, 1, "reset");
}

void CallsRecorder::reportFailure(const QString& filePath)
{
    log(logcat::Recorder, LogLevel::Error, 0, "recording failed:", filePath);
    emit recordingFailed(filePath);
}

bool CallsRecorder::writeExternalAudioPacket(const AVPacket* packet)
{
    // Held for the whole write, not just for the check, so reset cannot detach and delete the
    // worker in the middle of it.
    QMutexLocker locker(&m_workerMutex);
    if (m_worker == nullptr || !m_initialized.load() || !m_externalAudioEncoding.load()) {
        return false;
    }
    return m_worker->writeAudioPacket(packet);
}

bool CallsRecorder::recordAudioData(const AudioData& block)
{
    bool appended = false;
    {
        QMutexLocker locker(&m_queueMutex);
        if (!m_initialized.load() || m_worker == nullptr) {
            log(logcat::Recorder, LogLevel::Error, 0, "recordAudioData() recorder is not initialized");
            return false;
        }
        if (m_externalAudioEncoding.load()) {
            log(logcat::Recorder, LogLevel::Error, 0,
                "recordAudioData() failed since recorder is in external audio encoding mode");
            return false;
        }
        if (!isValidAudioData(block)) {
            return false;
        }
        if (!m_audioBuffersQueue) {
            m_audioBuffersQueue = std::make_unique<BuffersQueue>();
            m_audioBuffersQueue->init(AudioBuffers, AudioBufferSize);
        }
        // A longer block is passed on as 3841 bytes, one more than a buffer holds. Plain narrowing
        // could hide the excess: a length of 4,294,967,396 would become 100.
        const quint32 length =
            block.length > qint64(AudioBufferSize) ? AudioBufferSize + 1 : quint32(block.length);
        CallRecord record;
        record.payload.audio = block;
        if (const BuffersQueue::Buffer* buffer = m_audioBuffersQueue->push(block.data, length)) {
            record.kind = CallRecord::Audio;
            record.payload.audio.data = buffer->data.get();
        } else if (m_audioBuffersQueue->isFull()) {
            log(logcat::Recorder, LogLevel::Warn, 1,
                "CallsRecorder::recordAudioData() audio buffers queue is full");
            // The record keeps the block's sample count and rate but no data, so the worker can
            // skip the same stretch of audio. It takes no buffer, and the call still returns true.
            record.kind = CallRecord::AudioLost;
            record.payload.audio.data = nullptr;
        } else {
            log(logcat::Recorder, LogLevel::Error, 0,
                "CallsRecorder::recordAudioData() audio data enqueue is failed");
            return false;
        }
        m_records.append(record);
        appended = true;
    }
    if (appended) {
        // Emitted after the lock is released, because a directly connected slot that called
        // queuedRecords would block on the non-recursive mutex.
        emit recordAdded();
    }
    return true;
}

bool CallsRecorder::recordVideoFrame(const EncodedVideoFrame& frame)
{
    if (m_externalAudioEncoding.load()) {
        log(logcat::Recorder, LogLevel::Error, 0,
            "CallsRecorder::recordVideoFrame() failed since external audio encoding mode is incompatible "
            "with "
            "encoded video recording (only raw video)");
        return false;
    }
    CallRecord record;
    record.kind = CallRecord::EncodedVideo;
    record.payload.encoded = frame;
    return enqueueVideoRecord(record);
}

bool CallsRecorder::recordRawVideoFrame(const RawVideoFrame& frame)
{
    CallRecord record;
    record.kind = CallRecord::RawVideo;
    record.payload.raw = frame;
    return enqueueVideoRecord(record);
}

// The caller holds both the queue lock and the buffers lock. Assigning the new queue frees the old
// buffers, so the video records pointing into them must go too; otherwise they would dangle, and
// takeRecord would pop buffers that were never pushed. Audio and break records stay.
void CallsRecorder::replaceVideoQueue(quint32 bufferSize)
{
    m_videoBuffersQueue = std::make_unique<BuffersQueue>();
    m_videoBuffersQueue->init(VideoBuffers, bufferSize);
    m_records.removeIf([](const CallRecord& record) {
        return record.kind == CallRecord::RawVideo || record.kind == CallRecord::EncodedVideo;
    });
    log(logcat::Recorder, LogLevel::Info, 1, "CallsRecorder::enqueueVideoRecord() video buffers resized to",
        bufferSize, "bytes");
}

bool CallsRecorder::enqueueVideoRecord(CallRecord record)
{
    const bool raw = record.kind == CallRecord::RawVideo;
    const qint32 track = raw ? record.payload.raw.trackType : record.payload.encoded.trackType;
    bool result = false;
    {
        QMutexLocker locker(&m_queueMutex);
        if (!m_initialized.load() || m_worker == nullptr) {
            log(logcat::Recorder, LogLevel::Error, 0, "recordVideoFrame() recorder is not initialized");
            return false;
        }
        if (m_worker->isFailed()) {
            return false;
        }
        if ((m_index == 1 && track != 0) || (m_index == 2 && track != 1)) {
            log(logcat::Recorder, LogLevel::Error, 0, "recordVideoFrame() incorrect record mode");
            return false;
        }
        // The size is checked before it is narrowed to 32 bits below, where 4,294,967,312 would
        // otherwise pass as 16.
        const bool valid =
            raw ? isValidRawVideoFrame(record.payload.raw) && record.payload.raw.size <= 0xffffffffu
                : isValidEncodedVideoFrame(record.payload.encoded) &&
                      quint64(record.payload.encoded.size) <= 0xffffffffu;
        bool lost = false;
        if (!valid) {
            log(logcat::Recorder, LogLevel::Error, 0,
                "CallsRecorder::enqueueVideoRecord() invalid video frame");
            lost = true;
        } else {
            const quint32 size =
                raw ? quint32(record.payload.raw.size) : quint32(record.payload.encoded.size);
            // Raw frames need buffers of exactly their own size: after frames of 460,800 bytes,
            // one of 1,382,400 replaces the queue and drops the video still waiting in it. Encoded
            // frames vary in size and use whatever queue exists.
            const bool replace = !m_videoBuffersQueue || (raw && size != m_videoBuffersQueue->bufferSize());
            bool full = false;
            if (replace) {
                // The worker holds the buffers while it reads a record: a frame that meets it then is
                // lost like one that finds the queue full, and nobody waits under the queue lock.
                if (m_buffersMutex.tryLock()) {
                    replaceVideoQueue(raw ? size : EncodedVideoBufferSize);
                    m_buffersMutex.unlock();
                } else {
                    full = true;
                }
            }
            const BuffersQueue::Buffer* buffer =
                full ? nullptr
                     : m_videoBuffersQueue->push(raw ? static_cast<const void*>(record.payload.raw.data)
                                                     : static_cast<const void*>(record.payload.encoded.data),
                                                 size);
            if (buffer != nullptr) {
                if (raw) {
                    record.payload.raw.data = buffer->data.get();
                } else {
                    record.payload.encoded.data = buffer->data.get();
                }
                m_records.append(record);
                // full is tested first because the queue may still be null when the very first
                // frame could not get the buffers lock.
                result = true;
            } else if (full || m_videoBuffersQueue->isFull()) {
                log(logcat::Recorder, LogLevel::Warn, 1,
                    "CallsRecorder::enqueueVideoRecord() video buffers queue is full");
                lost = true;
            } else {
                log(logcat::Recorder, LogLevel::Error, 0,
                    "CallsRecorder::enqueueVideoRecord() video frame enqueue is failed");
            }
        }
        // Encoded frames build on earlier ones, so a gap has to be known to the worker: the break
        // record makes it ask for a key frame. A lost raw frame leaves no trace and the call
        // returns false.
        if (lost && !raw) {
            if (m_records.isEmpty() || m_records.last().kind != CallRecord::VideoBreak) {
                CallRecord pause;
                pause.kind = CallRecord::VideoBreak;
                pause.payload.trackType = track;
                m_records.append(pause);
            }
            result = true;
        }
    }
    if (result) {
        emit recordAdded();
    }
    return result;
}

bool CallsRecorder::takeRecord(const std::function<void(const CallRecord&)>& consumer)
{
    m_queueMutex.lock();
    // Only a try, because reset takes the buffers first and then waits for the queue; waiting here
    // with the queue held could deadlock.
    if (m_records.isEmpty() || !m_buffersMutex.tryLock()) {
        m_queueMutex.unlock();
        return false;
    }
    if (consumer) {
        // Copied, since producers may append during the consumer's call and make the list move its
        // elements. The buffers lock stays held, so the data the copy points to is not freed
        // meanwhile.
        const CallRecord front = m_records.first();
        m_queueMutex.unlock();
        consumer(front);
        // Producers never wait for the buffers while they hold the queue, so taking the queue
        // while holding the buffers cannot deadlock.
        m_queueMutex.lock();
    }
    // Still the record just consumed: producers append at the end, and whatever removes records
    // needs the buffers lock held here. Popping only now keeps producers from overwriting the data
    // while it is read.
    const CallRecord& front = m_records.first();
    if (front.kind == CallRecord::RawVideo || front.kind == CallRecord::EncodedVideo) {
        if (m_videoBuffersQueue) {
            m_videoBuffersQueue->pop();
        } else {
            log(logcat::Recorder, LogLevel::Error, 0, "videoBuffersQueue is null");
        }
    } else if (front.kind == CallRecord::Audio) {
        if (m_audioBuffersQueue) {
            m_audioBuffersQueue->pop();
        } else {
            log(logcat::Recorder, LogLevel::Error, 0, "audioBuffersQueue is null");
        }
    }
    m_records.removeFirst();
    m_buffersMutex.unlock();
    m_queueMutex.unlock();
    return true;
}

void CallsRecorder::onCallStateChanged(CallStates state)
{
    if (state == CallStates::DISCONNECTING) {
        reset();
    }
}

} // namespace cvd::calls

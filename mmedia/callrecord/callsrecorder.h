#pragma once

#include "base/calls/callwatcher.h"
#include "mmedia/callrecord/callrecord.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

struct AVPacket;

namespace cvd::calls {

class BuffersQueue;
class CallsRecorderWorker;
class RtcProxy;

// The front end of one of the four call recordings (index 0 "Audio only", 1 "Video local",
// 2 "Video remote", 3 "Video local+remote"): producers on any thread hand it audio blocks and
// video frames, it copies them into buffers allocated in advance and queues one record per item
// for its worker. init and reset run on the GUI thread.
class CallsRecorder : public QObject, public CallWatcher
{
    Q_OBJECT

public:
    static constexpr qint32 Count = 4;

    ~CallsRecorder() override;

    // The recorder of index 0 to 3; null for any other index and after deleteInstances. The first
    // call makes all four; the application makes it on the GUI thread at start-up.
    static CallsRecorder* instance(qint32 index);
    // Resets and deletes every recorder (the application's clean-up).
    static void deleteInstances();

    bool init(const QString& locationPath, const RtcProxy* owner, bool externalAudioEncoding);
    void reset();

    bool recordAudioData(const AudioData& block);
    bool recordVideoFrame(const EncodedVideoFrame& frame);
    bool recordRawVideoFrame(const RawVideoFrame& frame);
    // The worker's thread: hands the oldest record to the consumer, then releases it; false when
    // the queue is empty or a buffer queue is being replaced.
    bool takeRecord(const std::function<void(const CallRecord&)>& consumer);
    // Writes an Opus packet of recorder 0 into this recording when it takes its audio from there.
    bool writeExternalAudioPacket(const AVPacket* packet);

    bool isInitialized() const { return m_initialized.load(); }
    bool isExternalAudioEncoding() const { return m_externalAudioEncoding.load(); }
    const RtcProxy* owner() const { return m_owner.load(); }
    qint32 index() const { return m_index; }
    CallsRecorderWorker* worker() const;
    QString locationPath() const { return m_locationPath; }
    // Records queued and not yet taken.
    qsizetype queuedRecords() const;

    void onCallStateChanged(CallStates state) override;

    // The worker's thread or the GUI thread: the recording of the file failed, during the
    // recording or at its end; said once a recording.
    void reportFailure(const QString& filePath);

signals:
    void recordAdded();
    // Emitted on the thread that met the failure.
    void recordingFailed(const QString& filePath);

private:
    explicit CallsRecorder(qint32 index);

    bool enqueueVideoRecord(CallRecord record);
    void replaceVideoQueue(quint32 bufferSize);

    const qint32 m_index;
    std::atomic<const RtcProxy*> m_owner{nullptr};
    QString m_locationPath;
    std::atomic<bool> m_initialized{false};
    std::atomic<bool> m_externalAudioEncoding{false};
    std::unique_ptr<BuffersQueue> m_videoBuffersQueue;
    std::unique_ptr<BuffersQueue> m_audioBuffersQueue;
    QList<CallRecord> m_records;
    CallsRecorderWorker* m_worker = nullptr;
    mutable QMutex m_queueMutex;
    QMutex m_buffersMutex;
    // Keeps the worker from being deleted while recorder 0's worker writes into it.
    mutable QMutex m_workerMutex;
};

} // namespace cvd::calls

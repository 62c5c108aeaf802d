#pragma once

#include "mmedia/callrecord/callrecord.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

struct AVPacket;
class QThread;

namespace cvd::calls {

class CallsAudioMixer;
class CallsRecorder;
class WebmWriter;

// Turns one recorder's records into a WebM file on a thread of its own: streams, header, mixed and
// Opus-encoded audio, VP8-encoded or copied video, through an in-memory window that moves to disk
// half a part at a time. One worker writes one file.
class CallsRecorderWorker : public QObject
{
    Q_OBJECT

public:
    explicit CallsRecorderWorker(CallsRecorder* recorder);
    ~CallsRecorderWorker() override;
    CallsRecorderWorker(const CallsRecorderWorker&) = delete;
    CallsRecorderWorker& operator=(const CallsRecorderWorker&) = delete;

    // GUI thread: prepares the file and starts the thread; stop finishes the file after the thread
    // has ended and releases everything. A file that never got a header is removed; a failure,
    // also of the last write, is reported to the recorder.
    bool init(const QString& locationPath);
    void stop();

    bool isFailed() const { return m_failed.load(); }
    QString filePath() const { return m_filePath; }
    // Writes a copy of an Opus packet of recorder 0 into this file; false without a header.
    // The packet's time base is the one its timestamps are in.
    bool writeAudioPacket(const AVPacket* packet);

    static qint64 videoBitRate(qint32 width, qint32 height, qint32 fps);

    // The file window, FFmpeg's custom output over it (also called directly by tests).
    static int writePacket(void* opaque, uint8_t* data, int length);
    static int readPacket(void* opaque, uint8_t* data, int length);
    static int64_t seek(void* opaque, int64_t offset, int whence);
    bool dropDataPartToFile();
    bool writeFile(const char* data, qint64 length, bool append);
    // Prepares the window alone, for a file of the given part size (tests).
    void openWindow(const QString& filePath, quint32 dataPartSize);
    qint64 writePosition() const { return m_writePos; }
    qint64 fileDataPosition() const { return m_fileDataPos; }
    qint64 windowSize() const { return m_fileData.size(); }

public slots:
    void processRecords();

private:
    void processRecord(const CallRecord& record);
    bool addVideoStreamFor(const CallRecord& record);
    void mixAudio(const AudioData& current);
    bool isExternalAudio() const;
    void fail();
    void reportFailure();

    CallsRecorder* m_recorder;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_stopped{true};
    QString m_filePath;
    quint32 m_dataPartSize = 0;
    std::unique_ptr<WebmWriter> m_writer;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_failureReported{false};
    std::unique_ptr<CallsAudioMixer> m_audioMixer;
    QByteArray m_fileData;
    qint64 m_writePos = 0;
    qint64 m_fileDataPos = 0;
    QMutex m_muxerMutex;
};

} // namespace cvd::calls

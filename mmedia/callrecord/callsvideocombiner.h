#pragma once

#include "base/calls/callwatcher.h"
#include "mmedia/callrecord/callrecordtypes.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace cvd::mmedia {
class FrameScaler;
}

namespace cvd::calls {

class RecordingCallScreen;
class RecordingSurface;

// Records what the call looks like: while on, a hidden copy of the call's video surface follows
// the user's choice of the central video and is drawn five times a second into a 1280 x 720
// picture, which goes to recorder 2 as a remote raw frame. GUI thread only.
class CallsVideoCombiner : public QObject, public CallWatcher
{
    Q_OBJECT

public:
    static constexpr qint32 Width = 1280;
    static constexpr qint32 Height = 720;
    static constexpr int IntervalMs = 200;

    using SurfaceFactory = std::function<std::unique_ptr<RecordingSurface>()>;
    using CallScreenLookup = std::function<RecordingCallScreen*()>;

    ~CallsVideoCombiner() override;

    // The process-wide combiner, made on first use and never deleted.
    static CallsVideoCombiner* instance();
    // Installed by the program's windows at start-up.
    static void setSurfaceFactory(SurfaceFactory factory);
    static void setCallScreenLookup(CallScreenLookup lookup);

    void setRecordingEnabled(bool enabled, const QString& locationPath);
    bool isRecordingEnabled() const { return m_recordingEnabled; }
    void onCallStateChanged(CallStates state) override;

public slots:
    void onTimer();

private:
    CallsVideoCombiner();

    void init();
    void releaseResources();
    void switchOff();

    std::unique_ptr<RecordingSurface> m_surface;
    QTimer m_timer;
    bool m_recordingEnabled = false;
    std::unique_ptr<QImage> m_picture;
    std::unique_ptr<RawVideoFrame> m_frame;
    std::vector<quint8> m_frameBuffer;
    std::unique_ptr<mmedia::FrameScaler> m_scaler;
    bool m_syncCentralVideo = false;
    qint64 m_startTime = 0;
    QList<QMetaObject::Connection> m_screenConnections;
};

} // namespace cvd::calls

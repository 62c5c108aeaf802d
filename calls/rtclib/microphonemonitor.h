#pragma once

#include <gst/gst.h>

#include <functional>

namespace cvd::rtclib::detail {

// A pipeline of its own that captures a microphone only to hand on its peak level, 0 to 1, on
// the streaming thread.
class MicrophoneMonitor
{
public:
    using LevelSink = std::function<void(float level)>;

    explicit MicrophoneMonitor(LevelSink sink);
    ~MicrophoneMonitor();
    MicrophoneMonitor(const MicrophoneMonitor&) = delete;
    MicrophoneMonitor& operator=(const MicrophoneMonitor&) = delete;

    // Takes the floating source; false when the pipeline does not start.
    bool start(GstElement* source);
    void stop();
    bool isRunning() const { return m_pipeline != nullptr; }

private:
    static GstPadProbeReturn onBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer self);

    LevelSink m_sink;
    GstElement* m_pipeline = nullptr;
};

} // namespace cvd::rtclib::detail

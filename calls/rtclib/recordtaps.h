#pragma once

#include "calls/rtclib/eventgate.h"

#include <gst/gst.h>

#include <atomic>

namespace cvd::rtclib::detail {

// The copies of a connection's media for the call recorder: audio on both sides, this side's
// camera decoded (stream 0) and the peer's camera encoded or decoded (stream 1), handed out
// through the connection's events while a mode is set.
class RecordTaps
{
public:
    explicit RecordTaps(EventGatePtr gate);

    void setMode(int32_t mode, bool encoded);

    // Probes on pads of signed 16-bit audio (source 0 the microphone, 1 the peer) and of VP8
    // frames; the taps must outlive the pads' data flow.
    void tapAudio(GstPad* pad, int32_t source);
    void tapEncodedVideo(GstPad* pad, int32_t stream);
    // Whether decoded frames of the stream are recorded now.
    bool wantsVideoFrames(int32_t stream) const;
    // A decoded frame of the stream, B, G, R, unused, shown at the time given; one out of range
    // is dropped, and the first such is logged.
    void videoFrame(int32_t stream, const uint8_t* data, int32_t width, int32_t height, int32_t stride,
                    int64_t timestampUs);

private:
    static GstPadProbeReturn onAudio(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onEncodedVideo(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    bool recording(int32_t stream) const;

    const EventGatePtr m_gate;
    std::atomic<int32_t> m_mode{-1};
    std::atomic<bool> m_encoded{false};
    std::atomic<bool> m_sizeRefused{false};
};

} // namespace cvd::rtclib::detail

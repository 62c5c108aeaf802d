#pragma once

#include "calls/rtclib/rtctypes.h"

#include <gst/gst.h>

#include <string>

namespace cvd::rtclib::detail {

class DeviceManager;
class RecordTaps;

// The audio of one connection's pipeline: the microphone with its processing, level and mute,
// and the peer's audio through the echo probe to the speaker.
class AudioBranches
{
public:
    AudioBranches(const ConnectionOptions& options, DeviceManager& devices, RecordTaps& records);

    void setPipeline(GstElement* pipeline) { m_pipeline = pipeline; }
    // Before buildCapture, so the echo canceller finds the probe.
    void buildPlayback();
    // The Opus payloader of the microphone, null without a microphone.
    GstElement* buildCapture();
    // A stream of the peer's Opus audio; one is played, a second one dropped.
    void receive(GstPad* pad);
    void mute(bool muted);
    // The pipeline has stopped.
    void stopped();

private:
    static GstPadProbeReturn onMicrophoneLevel(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onSentLevel(GstPad* pad, GstPadProbeInfo* info, gpointer unused);
    GstElement* buildProcessing();

    const ConnectionOptions& m_options;
    DeviceManager& m_devices;
    RecordTaps& m_records;
    GstElement* m_pipeline = nullptr;
    GstElement* m_volume = nullptr;
    GstElement* m_playbackStart = nullptr;
    GstElement* m_playbackEnd = nullptr;
    std::string m_echoProbeName;
    bool m_capturing = false;
};

} // namespace cvd::rtclib::detail

#pragma once

#include <gst/gst.h>

namespace cvd::rtclib::detail {

inline constexpr int OpusPayload = 111;
inline constexpr int Vp8Payload = 96;
// The microphone's level in each audio packet (RFC 6464), which media servers read to tell who
// speaks.
inline constexpr int AudioLevelExtensionId = 1;
inline constexpr const char* AudioLevelExtensionUri = "urn:ietf:params:rtp-hdrext:ssrc-audio-level";

// A new element of the factory in the bin; null (logged) when the factory is missing.
GstElement* make(GstElement* bin, const char* factory);
// Sets the filter's caps and drops the given reference.
void setCaps(GstElement* filter, GstCaps* caps);
// Signed 16-bit mono audio at 48000 Hz, the form of the audio played and of the monitored
// microphone.
GstCaps* audioCaps();
// The microphone's voice as a call processes and sends it: signed 16-bit mono at 16000 Hz, the
// wideband rate speech needs, where the echo canceller, noise suppression and gain control work on
// one band instead of splitting three.
GstCaps* voiceCaps();
// A buffer's presentation time in microseconds, 0 when it has none.
int64_t timestampUs(GstBuffer* buffer);
// The clock's time a buffer of the element is shown at, in microseconds: its presentation time after
// the element's base time, so that it goes on growing in the pipeline built anew after a restart;
// 0 when it has none.
int64_t clockTimeUs(GstElement* element, GstBuffer* buffer);
// The peak of a buffer of signed 16-bit samples, 0 to 1; negative when it cannot be read.
float peakLevel(GstBuffer* buffer);
// Links the pads; a failure is logged with both pads' names and the reason.
bool linkPads(GstPad* source, GstPad* sink);
// Puts the bin, its sink pad the ghost of first's, into the pipeline at the pipeline's state and
// links pad, when given, to it.
void addReceiveBin(GstElement* pipeline, GstPad* pad, GstElement* bin, GstElement* first);

} // namespace cvd::rtclib::detail

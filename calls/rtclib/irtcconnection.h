#pragma once

#include "base/calls/ivideorenderer.h"
#include "calls/rtclib/rtctypes.h"

namespace cvd::rtclib {

// One media connection (one pipeline). Called on the program's thread; the results come as
// events.
class IRtcConnection
{
public:
    virtual ~IRtcConnection() = default;
    // Builds the media of the flags (namespace media) and starts capturing; once only.
    virtual void setup(int32_t mediaFlags) = 0;
    virtual void setTurnConfiguration(TurnConfigurationPtr configuration) = 0;
    // Stops the media; onClosed follows. The connection stays until it is released.
    virtual void close() = 0;
    virtual void createOffer(const OfferOptions& options) = 0;
    virtual void createAnswer() = 0;
    virtual void setRemoteDescription(const std::string& sdp, bool isOffer) = 0;
    virtual void addIceCandidate(const std::string& candidate, int32_t mediaIndex) = 0;
    // Asks for a new offer through onRenegotiationNeeded (iceRestart set).
    virtual void renegotiate() = 0;
    // A muted microphone sends silence; a muted camera or screen sends black frames, and its
    // local renderer shows them.
    virtual void muteAudio(bool muted) = 0;
    virtual void muteCamera(bool muted) = 0;
    virtual void muteScreen(bool muted) = 0;
    virtual VideoRendererPtr renderer(VideoRendererType type) = 0;
    // Captures the source (X11 only) on a screen track of its own, once per connection; on a
    // negotiated connection the new track asks for a renegotiation (onConnectionEvent).
    // excludedWindow is not left out: a screen capture shows the screen as it is. No source stops
    // sharing: the screen track sends black frames.
    virtual void startDesktopCapture(const DesktopCaptureSourceId& source, int64_t excludedWindow) = 0;
    // Enabling a track unmutes it.
    virtual void setScreenTrackEnabled(bool enabled) = 0;
    virtual void setCameraTrackEnabled(bool enabled) = 0;
    // mode from namespace record; encoded picks onRecordEvent over onVideoFrame.
    virtual void setRecordMode(int32_t mode, bool encoded) = 0;
};

} // namespace cvd::rtclib

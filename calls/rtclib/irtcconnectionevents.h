#pragma once

#include "calls/rtclib/rtctypes.h"

namespace cvd::rtclib {

// The program's sink of one connection's events. Events come on the library's threads, one at a
// time per connection, and never after IRtcManager::releaseConnection has returned.
class IRtcConnectionEvents
{
public:
    virtual ~IRtcConnectionEvents() = default;
    virtual void onOfferReady(const std::string& sdp) = 0;
    virtual void onAnswerReady(const std::string& sdp) = 0;
    // mid is the media line's identification, for information.
    virtual void onLocalCandidate(int32_t mediaIndex, const std::string& mid,
                                  const std::string& candidate) = 0;
    virtual void onRendererChanged(VideoRendererPtr renderer, VideoRendererType type) = 0;
    virtual void onConnected() = 0;
    virtual void onDisconnected() = 0;
    virtual void onError(const std::string& text) = 0;
    // The connection needs a new negotiation: it failed after it was up, or a track was added to
    // it once negotiated; the answer is renegotiate. A renegotiation of a connection that is up
    // ends with onConnected once the remote description is applied.
    virtual void onConnectionEvent() = 0;
    virtual void onRenegotiationNeeded(const OfferOptions& options) = 0;
    virtual void onClosed() = 0;
    virtual void onStatsReport(const std::string& text) = 0;
    virtual void onRecordEvent(VideoRecordPtr record) = 0;
    virtual void onVideoFrame(VideoFramePtr frame) = 0;
    virtual void onAudioData(AudioDataPtr data) = 0;
};

} // namespace cvd::rtclib

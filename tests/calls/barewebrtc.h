#pragma once

#include "calls/signalingpayloads.h"

#include <QString>

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

// The exchange of a bare webrtcbin that stands in for a media server or a hostile peer in a test.

// Sets the other side's offer or answer as the remote description, waiting until it is set.
inline void setRemoteDescription(GstElement* webrtc, GstWebRTCSDPType type, const QString& sdp)
{
    GstSDPMessage* message = nullptr;
    gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &message);
    GstWebRTCSessionDescription* remote = gst_webrtc_session_description_new(type, message);
    GstPromise* set = gst_promise_new();
    g_signal_emit_by_name(webrtc, "set-remote-description", remote, set);
    gst_promise_wait(set);
    gst_promise_unref(set);
    gst_webrtc_session_description_free(remote);
}

// Makes an offer or an answer, sets it as the local description and returns its text; empty when
// it could not be made.
inline QString setLocalDescription(GstElement* webrtc, GstWebRTCSDPType type)
{
    const bool offer = type == GST_WEBRTC_SDP_TYPE_OFFER;
    GstPromise* made = gst_promise_new();
    g_signal_emit_by_name(webrtc, offer ? "create-offer" : "create-answer", nullptr, made);
    if (gst_promise_wait(made) != GST_PROMISE_RESULT_REPLIED) {
        gst_promise_unref(made);
        return {};
    }
    GstWebRTCSessionDescription* local = nullptr;
    gst_structure_get(gst_promise_get_reply(made), offer ? "offer" : "answer",
                      GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &local, nullptr);
    gst_promise_unref(made);
    if (local == nullptr) {
        return {};
    }
    g_signal_emit_by_name(webrtc, "set-local-description", local, nullptr);
    gchar* text = gst_sdp_message_as_text(local->sdp);
    const QString result = QString::fromUtf8(text);
    g_free(text);
    gst_webrtc_session_description_free(local);
    return result;
}

inline void addIceCandidate(GstElement* webrtc, const cvd::calls::payload::Candidate& candidate)
{
    g_signal_emit_by_name(webrtc, "add-ice-candidate", guint(candidate.mediaIndex),
                          candidate.attribute.toUtf8().constData());
}

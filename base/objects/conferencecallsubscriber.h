/*
 * Base for objects that follow one conference call at a time. setConferenceCall registers the
 * object with the call, which then runs the hooks, and the destructor takes it out again; derived
 * classes override just the hooks they need.
 */
#pragma once

#include <QSharedPointer>

namespace cvd::base {

class ConferenceCall;
class ConferenceCallParticipant;

// Hears of the changes of one conference call; every hook does nothing by default.
class ConferenceCallSubscriber
{
public:
    using Participant = QSharedPointer<ConferenceCallParticipant>;

    ConferenceCallSubscriber() = default;
    virtual ~ConferenceCallSubscriber();

    // A copy would point to the call without being in its subscriber set.
    ConferenceCallSubscriber(const ConferenceCallSubscriber&) = delete;
    ConferenceCallSubscriber& operator=(const ConferenceCallSubscriber&) = delete;

    ConferenceCall* conferenceCall() const { return m_conferenceCall; }
    // Moves to another call (or to none) and tells itself with onConferenceCallChanged.
    void setConferenceCall(ConferenceCall* call);

    virtual void onParticipantConnected(const Participant&) {}
    // Raised when the leaving flag is set, not when it is cleared.
    virtual void onParticipantLeaving(const Participant&) {}
    virtual void onParticipantDisconnected(const Participant&) {}
    virtual void onVideoPublishedChanged(const Participant&) {}
    // Follows both onCameraMutedChanged and onScreenMutedChanged, so overriding all three handles
    // one change twice.
    virtual void onMediaMutedChanged(const Participant&) {}
    virtual void onAudioMutedChanged(const Participant&) {}
    virtual void onCameraMutedChanged(const Participant&) {}
    virtual void onScreenMutedChanged(const Participant&) {}
    virtual void onRequestedToSpeakChanged(const Participant&) {}
    virtual void onAllowedToSpeakChanged(const Participant&) {}
    virtual void onSpeakingChanged(const Participant&) {}
    virtual void onParticipantChanged(const Participant&) {}
    virtual void onParticipantsChanged() {}
    virtual void onConferenceCallDestroyed() {}
    virtual void onConferenceCallChanged() {}

private:
    // Not owned; null means that no call is followed.
    ConferenceCall* m_conferenceCall = nullptr;
};

} // namespace cvd::base

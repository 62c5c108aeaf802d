#pragma once

#include "base/objects/callparticipantid.h"
#include "base/objects/conferencecallsubscriber.h"
#include "gui/widgets/menutoolbox.h"

#include <functional>

namespace cvd::gui {

// The moderation actions for one participant of the conference: allow to speak, decline the
// request, mute, a snapshot of the video a tile shows, remove from the call, each offered only as
// the call and the user's rights allow.
class CallParticipantMenu : public MenuToolBox, public base::ConferenceCallSubscriber
{
    Q_OBJECT

public:
    enum Item : int
    {
        AllowToSpeak = 0,
        DeclineRequest = 1,
        Mute = 2,
        Snapshot = 3,
        Remove = 4,
    };

    explicit CallParticipantMenu(QWidget* parent);

    // Null clears the participant and hides the menu.
    void setParticipant(const ConferenceCallSubscriber::Participant& participant);
    const base::CallParticipantId& participantId() const { return m_participantId; }
    void refresh(const ConferenceCallSubscriber::Participant& participant);
    // The subscription whose tile shows a participant, 0 for none.
    using SubscriptionLookup = std::function<qint32(const base::CallParticipantId&)>;
    void setSubscriptionLookup(SubscriptionLookup lookup) { m_subscriptionOf = std::move(lookup); }
    qint32 subscriptionOf(const base::CallParticipantId& participant) const;

protected:
    void onVideoPublishedChanged(const Participant& participant) override;
    void onCameraMutedChanged(const Participant& participant) override;
    void onScreenMutedChanged(const Participant& participant) override;
    void onAllowedToSpeakChanged(const Participant& participant) override;
    void onRequestedToSpeakChanged(const Participant& participant) override;
    void onParticipantLeaving(const Participant& participant) override;
    void onParticipantDisconnected(const Participant& participant) override;

private:
    bool isShown(const Participant& participant) const;
    void refreshShown(const Participant& participant);

    base::CallParticipantId m_participantId;
    SubscriptionLookup m_subscriptionOf;
};

} // namespace cvd::gui

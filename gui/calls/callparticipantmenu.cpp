/*
 * Decides which actions the menu offers for one participant and keeps them current while the call
 * changes. setParticipant stores the participant's id and refresh works out each item's visibility
 * from the call, the conversation and the participant. Call events pass through isShown, so only
 * those about the stored participant refresh or hide the menu. The id is dropped when the menu has
 * faded out.
 */
#include "gui/calls/callparticipantmenu.h"

#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/cvconversationpeer.h"
#include "core/globalconfig.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

CallParticipantMenu::CallParticipantMenu(QWidget* parent)
    : MenuToolBox(parent, QSize(px(150), px(30)))
{
    setItemFont(StyleFont(px(13), 0, 0));
    setItemColor(StyleColor(Qt::black));
    // The items are added once, in a fixed order; refresh only switches their visibility.
    addItem(AllowToSpeak, tr("Allow to speak"), guiStyle().iconOrEmpty(IconSlot::SpeakerSmallBlack), px(36));
    addItem(DeclineRequest, tr("Decline request"), guiStyle().iconOrEmpty(IconSlot::CallAudioOffSmallBlack),
            px(36));
    addItem(Mute, tr("Mute"), guiStyle().iconOrEmpty(IconSlot::CallAudioOffSmallBlack), px(36));
    addItem(Snapshot, tr("Snapshot"), guiStyle().iconOrEmpty(IconSlot::SnapshotMenu), px(36));
    addItem(Remove, tr("Remove from call"), guiStyle().iconOrEmpty(IconSlot::RemoveParticipant), px(36));
    setAccessibleName(tr("Participant actions"));
    // A menu that has faded out must not react to later events of its last participant.
    connect(this, &ToolBox::fadedOut, this, [this] { m_participantId = base::CallParticipantId(); });
}

// Sets the content only; showing the menu is left to the caller. For null the id is cleared at
// once, before the fade ends, so events arriving meanwhile match nobody.
void CallParticipantMenu::setParticipant(const Participant& participant)
{
    if (participant.isNull()) {
        m_participantId = base::CallParticipantId();
        hideAfter(0);
        return;
    }
    m_participantId = participant->id();
    refresh(participant);
}

// The participant must not be null, which refreshShown ensures through isShown. Without a call the
// peer and conversation are null too, so no item is offered.
void CallParticipantMenu::refresh(const Participant& participant)
{
    const base::ConferenceCall* call = conferenceCall();
    const bool moderated = call != nullptr && call->isModerated();
    const base::CVPeerData* peer = call != nullptr ? call->peer() : nullptr;
    const base::CVConversationPeer* conversation = peer != nullptr ? peer->asConversation() : nullptr;
    // Speaking rights are managed only by the creator of a moderated call; a null call gives
    // moderated as false, so it is not dereferenced here.
    const bool manager = moderated && call->isCreatedBySelf();
    setItemVisible(AllowToSpeak, manager && participant->isRequestedToSpeak());
    setItemVisible(DeclineRequest, manager && participant->isRequestedToSpeak());
    setItemVisible(Mute, manager && participant->isAllowedToSpeak());
    // A snapshot needs the feature, published video, the creator's role in the conversation and a
    // tile showing the participant. A subscription of 0 means no such tile and hides the item.
    setItemVisible(Snapshot, config::hasFeature(config::Feature::CallSnapshots) &&
                                 participant->isVideoPublished() && conversation != nullptr &&
                                 conversation->role() == base::CVConversationPeer::Creator &&
                                 subscriptionOf(participant->id()) != 0);
    // Removal follows the conversation's rights alone, so it can be offered in a call that is not
    // moderated.
    setItemVisible(Remove, conversation != nullptr && conversation->canRemoveCallParticipants());
    // The last action can disappear while the menu is open, for instance when a request to speak
    // is withdrawn.
    if (isEmpty()) {
        hideAfter(0);
    }
}

// Without a lookup the answer is 0, the same as for a participant without a tile, so Snapshot
// stays hidden.
qint32 CallParticipantMenu::subscriptionOf(const base::CallParticipantId& participant) const
{
    return m_subscriptionOf ? m_subscriptionOf(participant) : 0;
}

// The null id is tested separately, so a menu without a participant matches nobody, not even a
// participant whose own id is null.
bool CallParticipantMenu::isShown(const Participant& participant) const
{
    return !participant.isNull() && !m_participantId.isNull() && participant->id() == m_participantId;
}

void CallParticipantMenu::refreshShown(const Participant& participant)
{
    if (isShown(participant)) {
        refresh(participant);
    }
}

// This and the next four handlers recompute all items, since one change can affect several:
// permission to speak shows Mute, and a request to speak shows both the allow and decline items.
void CallParticipantMenu::onVideoPublishedChanged(const Participant& participant)
{
    refreshShown(participant);
}

void CallParticipantMenu::onCameraMutedChanged(const Participant& participant)
{
    refreshShown(participant);
}

void CallParticipantMenu::onScreenMutedChanged(const Participant& participant)
{
    refreshShown(participant);
}

void CallParticipantMenu::onAllowedToSpeakChanged(const Participant& participant)
{
    refreshShown(participant);
}

void CallParticipantMenu::onRequestedToSpeakChanged(const Participant& participant)
{
    refreshShown(participant);
}

// The id stays set until the fade ends, so a following disconnect event for the same participant
// may ask to hide again.
void CallParticipantMenu::onParticipantLeaving(const Participant& participant)
{
    if (isShown(participant)) {
        hideAfter(0);
    }
}

void CallParticipantMenu::onParticipantDisconnected(const Participant& participant)
{
    if (isShown(participant)) {
        hideAfter(0);
    }
}

} // namespace cvd::gui

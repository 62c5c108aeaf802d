// The conversation list, the notification settings and the media trimming of the registry.

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/logcategories.h"
#include "base/history/draft.h"
#include "base/history/history.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvwebpagemedia.h"
#include "base/objects/peerchangeflags.h"
#include "core/applog.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/conversation.h"
#include "tl/generated/tl.h"

namespace cvd::base {

// The users are filed first, so they are registered by the time the participants are set. A null
// basicInfo, a chat the registry doesn't know or an update() that returns false leaves the
// participants as they were, but the users stay filed.
void ContextModel::applyConversationFull(const tl::conversation::TLConversationFull& full)
{
    switch (full.typeId()) {
    case tl::conversation::TL_conversationFullChat::TypeId: {
        const auto& answer = static_cast<const tl::conversation::TL_conversationFullChat&>(full);
        addUsers(answer.users, false);
        CVChat* c = answer.basicInfo ? chat(answer.basicInfo->id.value) : nullptr;
        if (c != nullptr && c->update(answer.basicInfo, true)) {
            c->setParticipants(answer.participants);
        }
        break;
    }
    case tl::conversation::TL_conversationFullChannel::TypeId: {
        const auto& answer = static_cast<const tl::conversation::TL_conversationFullChannel&>(full);
        addUsers(answer.users, false);
        CVChannel* c = answer.basicInfo ? channel(answer.basicInfo->id.value) : nullptr;
        if (c != nullptr && c->update(answer.basicInfo, true)) {
            c->setParticipants(answer.participants, answer.admins);
        }
        break;
    }
    case tl::conversation::TL_conversationFullAnonymousChat::TypeId: {
        const auto& answer = static_cast<const tl::conversation::TL_conversationFullAnonymousChat&>(full);
        addAnonymousUsers(answer.users);
        anonymous::CVAnonymousChat* c =
            answer.basicInfo ? anonymousChat(answer.basicInfo->id.value) : nullptr;
        if (c != nullptr && c->update(answer.basicInfo, true)) {
            c->setParticipants(answer.participants);
        }
        break;
    }
    default:
        break;
    }
}

// Files one page of conversations; list selects the m_dialogsOldestDate entry that the page may
// lower. A null or unknown entry is logged and skipped, so the rest of the page is still taken.
void ContextModel::parseConversations(const QList<tl::Ptr<tl::conversation::TLConversation>>& conversations,
                                      int list)
{
    for (const auto& object : conversations) {
        const auto* conversation = object ? object->asConversation() : nullptr;
        if (conversation == nullptr) {
            log(logcat::Model, LogLevel::Error, 0, "parseConversations() unknown conversation type");
            continue;
        }
        const PeerId key = PeerId::fromTLPeer(conversation->peer);
        // Done before the history lookup, so a conversation that gets no history still counts.
        // With 500 stored, dates of 400, 300 and 450 leave 300.
        m_dialogsOldestDate[list] = std::min(m_dialogsOldestDate[list], conversation->topMessageDate.value);
        // The top message, draft and date are set before addToDialogs(), so the history joins the
        // list with its current values.
        if (History* h = history(key, true)) {
            h->setTopMessage(conversation->topMessage.value, conversation->unreadCount.value);
            h->setCloudDraft(Draft::fromTL(conversation->draft, m_context));
            h->setTopMessageDate(conversation->topMessageDate.value);
            h->addToDialogs();
        }
        if (key.kind == PeerId::User) {
            if (CVUser* u = user(key.id)) {
                u->setHasConversation(true);
            }
        }
    }
}

// Settings for a whole kind of peer go to the shared store, and those for a single peer go to that
// peer. The object, its state and its peer are checked together because state and peer are both
// dereferenced below.
void ContextModel::setNotifySettings(const tl::Ptr<tl::TL_userNotifySettings>& settings)
{
    if (settings.isNull() || settings->state.isNull() || settings->peer.isNull()) {
        return;
    }
    const NotifySettingState state = NotifySettingState::fromTL(*settings->state);
    tl::TLNotifyPeer& peer = *settings->peer;
    if (peer.asNotifyPeerUsers() != nullptr) {
        m_notificationsSettings.setSettingsFor(PeerId::User, state);
    } else if (peer.asNotifyPeerChats() != nullptr) {
        m_notificationsSettings.setSettingsFor(PeerId::Chat, state);
    } else if (peer.asNotifyPeerChannels() != nullptr) {
        m_notificationsSettings.setSettingsFor(PeerId::Channel, state);
    } else if (peer.asNotifyPeerEmails() != nullptr) {
        m_notificationsSettings.setSettingsFor(PeerId::ExternalUser, state);
    } else if (peer.asNotifyPeerAll() != nullptr) {
        m_notificationsSettings.setGeneral(state);
    } else if (const auto* one = peer.asNotifyPeer()) {
        // The this-> is needed because the local peer hides the method of that name. An update is
        // queued when the peer is known and its setter returns true.
        CVPeerData* found = this->peer(PeerId::fromTLPeer(one->peer));
        if (found != nullptr && found->setNotifySettings(state)) {
            m_context->queuePeerUpdate(found, PeerChange::NotifySettings);
        }
    }
}

// Resets the shared settings, then gives each registered peer a default-constructed state; a peer
// whose setter returns false queues no update.
void ContextModel::resetNotifySettings()
{
    m_notificationsSettings.reset();
    for (CVPeerData* peer : std::as_const(m_peers)) {
        if (peer->setNotifySettings(NotifySettingState())) {
            m_context->queuePeerUpdate(peer, PeerChange::NotifySettings);
        }
    }
}

// Photos and avatars are unloaded but stay registered, while link previews that no message shows
// are deleted outright. A CVWebpageMedia pointer kept across this call stays valid if a message is
// attached to the page in m_mediaMessages.
void ContextModel::trimMedia()
{
    for (CVPhotoMedia* photo : std::as_const(m_photos)) {
        photo->unloadPixmaps();
    }
    for (CVPeerData* peer : std::as_const(m_peers)) {
        if (const QSharedPointer<AbstractPhoto>& avatar = peer->avatarPhoto()) {
            avatar->unload();
        }
    }
    // The loop header has no step: a kept page advances the iterator, and after a deleted one the
    // walk goes on from what erase() returns. The delete comes before erase(), while it.value()
    // can still be read.
    for (auto it = m_webpages.begin(); it != m_webpages.end();) {
        if (m_mediaMessages.contains(it.value())) {
            ++it;
        } else {
            delete it.value();
            it = m_webpages.erase(it);
        }
    }
}

} // namespace cvd::base

// The actions of service messages: conversations, members and roles change here before the
// message joins its history.

#include "base/updates/userupdateshandler.h"

#include "base/calls/callscontroller.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/appmanagerhost.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/tl.h"

namespace cvd::base {

void UserUpdatesHandler::loadConferenceCalls()
{
    if (calls::CallsController* controller = ContextMember::context()->callsController()) {
        controller->loadConferenceCalls();
    }
}

// Returns true when the action is one of the call kinds, even if nothing had to be done: a
// CallCreate with no installed call still gives true. False tells messageAction that the kind is
// unknown here too, and it logs that.
bool UserUpdatesHandler::callAction(const PeerId& peerId, tl::TLMessageAction& action)
{
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    const qint64 organizationId = ContextMember::context()->organizationId();
    const auto trace = [this](const char* text) {
        writeLog(LogLevel::Info, 1, QStringLiteral("[messageAction] %1").arg(QLatin1String(text)));
    };
    // Ends the call known by this peer and callId. An empty target is a plain end; only the
    // upgrade names a chat as target. Without a signaling instance nothing happens, yet the action
    // still counts as handled.
    const auto stop = [&](qint64 callId, const PeerId& target) {
        if (calls::CallSignaling* signaling = calls::CallSignaling::instance()) {
            signaling->stopCall({{organizationId, peerId}, callId}, {organizationId, target});
        }
    };
    if (const auto* create = action.asMessageActionCallCreate()) {
        trace("CallCreate");
        // Answered on another device: the ringing here ends.
        if (call != nullptr && call->state() == CallStates::CONNECTING && call->isIncoming()) {
            // An outgoing call, or an incoming one past CONNECTING, is left alone. The id passed
            // on is the action's, not the installed call's.
            stop(create->callId, PeerId());
        }
    } else if (const auto* cancel = action.asMessageActionCallCancel()) {
        trace("CallCancel");
        stop(cancel->callId, PeerId());
    } else if (const auto* finish = action.asMessageActionCallFinish()) {
        trace("CallFinish");
        stop(finish->callId, PeerId());
    } else if (const auto* upgraded = action.asMessageActionCallUpgraded()) {
        trace("CallUpgraded");
        // The chat the call was upgraded to becomes the target, while the call itself is still
        // looked up under the peer of this message.
        stop(upgraded->callId, PeerId(PeerId::Chat, upgraded->chatId.value));
    } else if (const auto* finished = action.asMessageActionConferenceCallFinished()) {
        trace("GroupCallFinished");
        endConferenceCall(peerId, finished->callId);
    } else if (const auto* cancelled = action.asMessageActionConferenceCallCancelled()) {
        trace("GroupCallCanceled");
        endConferenceCall(peerId, cancelled->callId);
    } else if (auto* created = action.asMessageActionConferenceCallCreated()) {
        trace("ConferenceCallCreated");
        conferenceCallCreated(peerId, *created);
    } else {
        return false;
    }
    return true;
}

// Shared by the finished and cancelled actions. The registry entry and the invitation go even when
// there is no signaling instance to stop the call. model() is used unchecked because messageAction
// has already returned on a null one.
void UserUpdatesHandler::endConferenceCall(const PeerId& peerId, qint64 callId)
{
    const qint64 organizationId = ContextMember::context()->organizationId();
    if (calls::CallSignaling* signaling = calls::CallSignaling::instance()) {
        signaling->stopCall({{organizationId, peerId}, callId}, {organizationId, PeerId()});
    }
    model()->removeConferenceCall(peerId);
    if (AppManagerHost* host = appManagerHost()) {
        host->closeConferenceInvitation();
    }
}

// Registers the new conference, then picks one of three outcomes: move the running call into it,
// show an invitation, or stay quiet. The order of the tests matters, as the quick call case has to
// be settled before the general invitation rule at the end.
void UserUpdatesHandler::conferenceCallCreated(const PeerId& peerId,
                                               tl::TL_messageActionConferenceCallCreated& created)
{
    ContextModel* registry = model();
    Context* owner = ContextMember::context();
    calls::CallSignaling* signaling = calls::CallSignaling::instance();
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    CVPeerData* peer = registry->peer(peerId);
    if (peer == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("[messageAction] ConferenceCallCreated, peer not found"));
        return;
    }
    if (!peer->isGroupCallPeer()) {
        // An upgrading call only suppresses the error line; a peer that is no group call peer gets
        // no conference in either case.
        if (call == nullptr || !call->isUpgrading()) {
            writeLog(
                LogLevel::Error, 0,
                QStringLiteral("[messageAction] ConferenceCallCreated, peer don't support conference calls"));
        }
        return;
    }
    // Added before any choice about joining or inviting, so the registry knows the conference even
    // when the silent setting or a missing host means that nothing is shown.
    ConferenceCall* conference =
        registry->addConferenceCall(peerId, created.callId, CallParticipantId::fromTL(created.createdBy),
                                    ConferenceCallType::fromTL(created.type));
    AppManagerHost* host = appManagerHost();
    if (conference == nullptr) {
        return;
    }
    const bool silent = peer->isCallRingSilent();
    // True only when the installed call is with this very peer in this organization; the same peer
    // id under another organization does not match.
    const bool ownCall =
        call != nullptr && call->participantId().peer == OrgPeerId{owner->organizationId(), peerId};
    const auto join = [&] { signaling->moveIntoConference(conference); };
    if (conference->isCreatedBySelf() && ownCall && call->hasFlag(calls::CallEntity::QuickCall)) {
        // The own call of this chat moves into its conference.
        if (silent) {
            // With ringing silenced there is no invitation to answer, so the quick call is moved
            // over at once.
            join();
        } else if (host != nullptr) {
            host->showConferenceInvitation(owner, peerId, false);
        }
        // Returns even when no host could show the invitation, so a quick call never falls through
        // to the upgrade or the general invitation below.
        return;
    }
    // A call being upgraded in this chat joins without asking, whoever created the conference and
    // whether or not ringing is silent.
    if (ownCall && call->isUpgrading()) {
        join();
        return;
    }
    // A conference created by this account is not announced back to it, unless the system started
    // it. Example: created by self with isStartedBySystem set, ringing not silent and a host
    // present, the test is false and the invitation is shown.
    if ((!created.isStartedBySystem && conference->isCreatedBySelf()) || silent || host == nullptr) {
        return;
    }
    host->showConferenceInvitation(owner, peerId, true);
}

// Gate for the versioned actions: gives the conversation back only if it exists and is still below
// the action's version, otherwise logs the reason and gives null. It just tests the version and
// stores nothing. Being a template defined in this source file, it can't be used from another one
// unless the same type is instantiated here.
template <typename Conversation>
Conversation* UserUpdatesHandler::actionTarget(Conversation* conversation, qint32 version, const char* action,
                                               const char* notFound) const
{
    if (conversation == nullptr) {
        writeLog(
            LogLevel::Error, 0,
            QStringLiteral("[messageAction] %1: %2").arg(QLatin1String(action), QLatin1String(notFound)));
        return nullptr;
    }
    // Keeps an action that arrives again, or late, from undoing newer state. Example: a
    // conversation at version 7 refuses an action of version 7 and takes one of version 8.
    if (!conversation->isVersionBelow(version)) {
        writeLog(LogLevel::Info, 1,
                 QStringLiteral("[messageAction] %1: old version").arg(QLatin1String(action)));
        return nullptr;
    }
    return conversation;
}

// Tries the action kinds one after another and changes the matching conversation, member list or
// user. Kinds not known here go to callAction, and what that refuses is logged as unknown. The
// version check sits in each branch, so steps outside actionTarget also run for old or unmatched
// actions.
void UserUpdatesHandler::messageAction(tl::TL_messageService& message)
{
    ContextModel* registry = model();
    // The helpers called from here use model() without a check of their own, so this test has to
    // stay ahead of them.
    if (registry == nullptr || message.action.isNull()) {
        return;
    }
    const PeerId peerId = PeerId::fromTLPeer(message.toId);
    tl::TLMessageAction& action = *message.action;
    if (const auto* create = action.asMessageActionChatCreate()) {
        if (CVChat* chat =
                actionTarget(registry->chat(peerId.id), create->version, "ChatCreate", "chat not found")) {
            chat->setTitle(create->title.toQString());
            chat->setParticipants(create->participants);
            if (Context* owner = ContextMember::context()) {
                owner->queueFullChatUpdate(chat);
            }
        }
    } else if (const auto* add = action.asMessageActionChatAddUsers()) {
        // A channel's new members come as the same action; a channel keeps no list of them here.
        if (peerId.kind != PeerId::Channel) {
            // The kind is tested before the lookup, so a channel's id is never searched for among
            // the chats and logs no missing chat.
            if (CVChat* chat =
                    actionTarget(registry->chat(peerId.id), add->version, "ChatAddUsers", "chat not found")) {
                chat->addParticipants(add->participants);
            }
        }
        // Stands outside the version check and the channel test: when this account is among the
        // added, the conference calls are loaded even if the chat is missing or already up to
        // date. One match is enough; for the ids 5, self, 9 the loop loads once and stops at the
        // second.
        for (const tl::Ptr<tl::TLChatParticipant>& participant : add->participants) {
            if (!participant.isNull() && qint64(participant->userId.value) == registry->selfId()) {
                loadConferenceCalls();
                break;
            }
        }
    } else if (const auto* remove = action.asMessageActionChatDeleteUsers()) {
        // A missing chat or an old version arrives in deleteChatUsers as null and ends there, so
        // the conference call stays untouched as well.
        deleteChatUsers(
            actionTarget(registry->chat(peerId.id), remove->version, "ChatDeleteUsers", "chat not found"),
            remove->participants);
    } else if (const auto* democracy = action.asMessageActionChatEditDemocracy()) {
        if (CVChat* chat = actionTarget(registry->chat(peerId.id), democracy->version, "ChatEditDemocracy",
                                        "chat not found")) {
            chat->setDemocracy(democracy->democracy, true);
            if (Context* owner = ContextMember::context()) {
                owner->queueFullChatUpdate(chat);
            }
        }
    } else if (const auto* admins = action.asMessageActionConversationAddAdmins()) {
        if (CVChat* chat = actionTarget(registry->chat(peerId.id), admins->version, "ConversationAddAdmins",
                                        "chat not found")) {
            // Adding and deleting admins make the same call. The kind of the action is not passed
            // on, so the resulting roles must come from the participants it carries.
            chat->updateParticipantRoles(admins->participants);
        }
    } else if (const auto* admins = action.asMessageActionConversationDeleteAdmins()) {
        if (CVChat* chat = actionTarget(registry->chat(peerId.id), admins->version,
                                        "ConversationDeleteAdmins", "chat not found")) {
            chat->updateParticipantRoles(admins->participants);
        }
    } else if (const auto* title = action.asMessageActionConversationEditTitle()) {
        // This lookup covers every conversation kind, not just chats. A missing peer and one that
        // is no conversation both become null and are logged alike.
        CVPeerData* peer = registry->peer(peerId);
        if (CVConversationPeer* conversation =
                actionTarget(peer != nullptr ? peer->asConversation() : nullptr, title->version,
                             "ConversationEditTitle", "conversation not found")) {
            conversation->setTitle(title->title.toQString());
            queuePeerUpdate(conversation, PeerChange::Name);
        }
    } else if (const auto* photo = action.asMessageActionConversationEditPhoto()) {
        CVPeerData* peer = registry->peer(peerId);
        if (CVConversationPeer* conversation =
                actionTarget(peer != nullptr ? peer->asConversation() : nullptr, photo->version,
                             "ConversationEditPhoto", "conversation not found")) {
            // The photo goes through the registry first, and the conversation is given what
            // addPhoto() returns rather than the received object.
            conversation->setPhoto(registry->addPhoto(photo->photo));
            queuePeerUpdate(conversation, PeerChange::Photo);
        }
    } else if (const auto* create = action.asMessageActionAnonymousChatCreate()) {
        // Anonymous chats have their own lookup in the registry, apart from registry->chat(), and
        // their own full update queue.
        if (anonymous::CVAnonymousChat* chat =
                actionTarget(registry->anonymousChat(peerId.id), create->version, "AnonymousChatCreate",
                             "anonymous chat not found")) {
            chat->setTitle(create->title.toQString());
            chat->setParticipants(create->participants);
            if (Context* owner = ContextMember::context()) {
                owner->queueFullAnonymousChatUpdate(chat);
            }
        }
    } else if (const auto* add = action.asMessageActionAnonymousConversationAddParticipants()) {
        if (anonymous::CVAnonymousChat* chat =
                actionTarget(registry->anonymousChat(peerId.id), add->version,
                             "AnonymousConversationAddParticipants", "chat not found")) {
            chat->addParticipants(add->participants);
        }
        // Self is recognised here by the type of the participant id, not by comparing with
        // selfId(). As with ordinary chats, this runs whatever the version check decided.
        for (const auto& participant : add->participants) {
            if (!participant.isNull() && !participant->participantId.isNull() &&
                participant->participantId->asAnonymousParticipantIdSelf() != nullptr) {
                loadConferenceCalls();
                break;
            }
        }
    } else if (const auto* remove = action.asMessageActionAnonymousConversationDeleteParticipants()) {
        deleteAnonymousParticipants(actionTarget(registry->anonymousChat(peerId.id), remove->version,
                                                 "AnonymousConversationDeleteParticipants", "chat not found"),
                                    remove->participants);
    } else if (const auto* admins = action.asMessageActionAnonymousConversationAddAdmins()) {
        if (anonymous::CVAnonymousChat* chat =
                actionTarget(registry->anonymousChat(peerId.id), admins->version,
                             "AnonymousConversationAddAdmins", "chat not found")) {
            chat->changeParticipantRoles(admins->participants);
        }
    } else if (const auto* admins = action.asMessageActionAnonymousConversationDeleteAdmins()) {
        if (anonymous::CVAnonymousChat* chat =
                actionTarget(registry->anonymousChat(peerId.id), admins->version,
                             "AnonymousConversationDeleteAdmins", "chat not found")) {
            chat->changeParticipantRoles(admins->participants);
        }
    } else if (action.asMessageActionContactJoined() != nullptr) {
        // Here the peer id names a user. There is no version to compare, and an unknown user is
        // passed over without a log line.
        if (CVUser* user = registry->user(peerId.id)) {
            user->setEmpty(false);
            queuePeerUpdate(user, PeerChange::UserJoined);
        }
    } else if (action.asMessageActionChannelCreate() == nullptr && !callAction(peerId, action)) {
        // A ChannelCreate never gets this far: it fails the first half of the condition, so it is
        // accepted without any change. The type id is padded to eight hex digits, so 0x1a2b is
        // logged as 0x00001a2b.
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("[messageAction] unknown action id(0x%1)")
                     .arg(action.typeId(), 8, 16, QLatin1Char('0')));
    }
}

// Takes the removed members out of the chat and out of its conference call. A null chat means that
// actionTarget turned the action down.
void UserUpdatesHandler::deleteChatUsers(CVChat* chat, const QList<tl::Ptr<tl::TLChatParticipant>>& removed)
{
    if (chat == nullptr) {
        return;
    }
    ContextModel* registry = model();
    QList<qint64> ids;
    bool self = false;
    for (const tl::Ptr<tl::TLChatParticipant>& participant : removed) {
        if (!participant.isNull()) {
            ids.append(participant->userId.value);
            // Once true it stays true, so the position of this account in the list does not
            // matter. Null entries are skipped and add no id.
            self = self || ids.last() == registry->selfId();
        }
    }
    chat->removeParticipants(ids);
    if (ConferenceCall* call = registry->conferenceCall(chat->peerId())) {
        for (qint64 id : std::as_const(ids)) {
            call->removeParticipant(CallParticipantId(CallParticipantId::User, id));
        }
        if (self) {
            // Comes after the loop because call belongs to the entry being removed and must not be
            // used afterwards. When only others were removed, the conference stays registered
            // without them.
            registry->removeConferenceCall(chat->peerId());
        }
    }
}

// The anonymous counterpart of deleteChatUsers. It builds two lists from one pass, since the chat
// takes the received id objects and the conference takes CallParticipantId values.
void UserUpdatesHandler::deleteAnonymousParticipants(
    anonymous::CVAnonymousChat* chat,
    const QList<tl::Ptr<tl::anonymous::TLAnonymousConversationParticipant>>& removed)
{
    if (chat == nullptr) {
        return;
    }
    ContextModel* registry = model();
    QList<tl::Ptr<tl::TLAnonymousParticipantId>> ids;
    QList<CallParticipantId> callIds;
    bool self = false;
    for (const auto& participant : removed) {
        if (participant.isNull() || participant->participantId.isNull()) {
            continue;
        }
        ids.append(participant->participantId);
        // The self kind keeps its own call id type. Example: self with id 4 and another with id 9
        // give AnonymousSelf 4 and Anonymous 9, and self becomes true. An id of neither kind still
        // leaves the chat but adds nothing to callIds.
        if (const auto* own = participant->participantId->asAnonymousParticipantIdSelf()) {
            self = true;
            callIds.append(CallParticipantId(CallParticipantId::AnonymousSelf, own->anonUserId.value));
        } else if (const auto* other = participant->participantId->asAnonymousParticipantId()) {
            callIds.append(CallParticipantId(CallParticipantId::Anonymous, other->anonUserId.value));
        }
    }
    chat->removeParticipants(ids);
    if (ConferenceCall* call = registry->conferenceCall(chat->peerId())) {
        for (const CallParticipantId& id : std::as_const(callIds)) {
            call->removeParticipant(id);
        }
        if (self) {
            // Last for the same reason as in deleteChatUsers: call is not touched once its entry
            // is gone.
            registry->removeConferenceCall(chat->peerId());
        }
    }
}

} // namespace cvd::base

/*
 * Keeps one object per id for peers, anonymous users, photos, histories and conference calls, and
 * fills them from schema objects. The add methods share one path: look the id up, make and
 * register the object if it is absent, then copy the received fields into it, so pointers held
 * elsewhere see the new data. Peers come first, because a history is made just for a registered
 * peer, and senders resolve to registered peers before placeholders are considered. Changes to
 * users and calls are passed to the Context, which must outlive this object because even the
 * destructor calls it. Teardown runs in a fixed order through clear(), and reset() also restores
 * the scalar start values.
 */
#include "base/context/contextmodel.h"

#include "base/context/context.h"
#include "base/context/logcategories.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvaudiomedia.h"
#include "base/objects/cvbookmarks.h"
#include "base/objects/cvbotinfo.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvexternaluser.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvsenderunknownuser.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvwebpagemedia.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/recentcall.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "core/applog.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/bot.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/contacts.h"
#include "tl/generated/tl.h"

#include <algorithm>

namespace cvd::base {

namespace {

// The largest qint32, so the first real date compared with it is smaller and becomes the oldest
// date: of 0x7FFFFFFF and 1700000000 the minimum is 1700000000.
constexpr qint32 NoDate = 0x7FFFFFFF;
constexpr qint64 NoStart = 0x7FFFFFFFFFFFFFFFLL;
// The largest signed 64-bit value, although the type is unsigned: it stays positive if converted
// to qint64.
constexpr quint64 NoCallId = 0x7FFFFFFFFFFFFFFFULL;
// Status time given to the own user, real or placeholder; as the largest qint32 it is not below
// any other status time.
constexpr qint32 SelfStatusTime = 0x7FFFFFFF;
// Cannot clash with a user from the server: addUser() reads ids into a qint32, which cannot hold
// this value.
constexpr qint64 TemporarySelfId = 0x7FFFFFFFFFFFFFFFLL;

// An access hash of 0 is passed for the own user and for empty users, whose objects are not asked
// for one.
tl::Ptr<tl::TLInputPeer> inputPeerUser(qint32 id, qint64 accessHash)
{
    auto peer = tl::Ptr<tl::TL_inputPeerUser>::create();
    peer->userId = id;
    peer->accessHash = accessHash;
    return peer;
}

// Maps the schema type to the stored number: 1 for contacts, 2 for nobody, 0 for a null pointer or
// any other type.
qint32 statusPrivacyOf(const tl::Ptr<tl::TLUserStatusPrivacy>& privacy)
{
    if (privacy && privacy->asUserStatusPrivacyForContacts()) {
        return 1;
    }
    if (privacy && privacy->asUserStatusPrivacyForNobody()) {
        return 2;
    }
    return 0;
}

} // namespace

// The arrays and the lowest call id have no initializers in the class, so they must be set here
// before anything reads them. Minimums start at the largest value and maximums at 0; reset()
// repeats the same values and has to be kept in step.
ContextModel::ContextModel(Context* context)
    : m_context(context)
{
    std::fill(std::begin(m_dialogsOldestDate), std::end(m_dialogsOldestDate), NoDate);
    std::fill(std::begin(m_unreadCounters), std::end(m_unreadCounters), 0);
    std::fill(std::begin(m_scheduledCallsLatestStart), std::end(m_scheduledCallsLatestStart), 0);
    m_lowestRecentCallId = NoCallId;
    std::fill(std::begin(m_meetingsEarliestStart), std::end(m_meetingsEarliestStart), NoStart);
    std::fill(std::begin(m_meetingsLatestStart), std::end(m_meetingsLatestStart), 0);
}

ContextModel::~ContextModel()
{
    // Uses m_context to drop queued updates, so the Context must still be usable when the model is
    // destroyed.
    clear();
}

CVPeerData* ContextModel::peer(const PeerId& peerId) const
{
    // A missing key yields null and, unlike operator[], adds no entry to the map.
    return m_peers.value(peerId);
}

CVUser* ContextModel::user(qint64 id) const
{
    CVPeerData* found = peer(PeerId(PeerId::User, id));
    // The kind is part of the key, so a chat with the same number is a different entry and is not
    // found here.
    return found != nullptr ? found->asUser() : nullptr;
}

CVChat* ContextModel::chat(qint64 id) const
{
    CVPeerData* found = peer(PeerId(PeerId::Chat, id));
    return found != nullptr ? found->asChat() : nullptr;
}

CVChannel* ContextModel::channel(qint64 id) const
{
    CVPeerData* found = peer(PeerId(PeerId::Channel, id));
    return found != nullptr ? found->asChannel() : nullptr;
}

anonymous::CVAnonymousChat* ContextModel::anonymousChat(qint64 id) const
{
    CVPeerData* found = peer(PeerId(PeerId::AnonymousChat, id));
    return found != nullptr ? found->asAnonymousChat() : nullptr;
}

anonymous::CVAnonymousUser* ContextModel::anonymousUser(qint64 id) const
{
    // Anonymous users live in a map of their own, so peer() does not find them.
    return m_anonymousUsers.value(id);
}

// Makes a bare object holding little more than its key; the add methods fill it afterwards. Nobody
// is told from here: addUser() announces new users itself.
CVPeerData* ContextModel::peerOrCreate(const PeerId& peerId)
{
    if (CVPeerData* found = peer(peerId)) {
        return found;
    }
    CVPeerData* created = nullptr;
    switch (peerId.kind) {
    case PeerId::User:
        created = new CVUser(this, peerId);
        break;
    case PeerId::Chat:
        created = new CVChat(this, peerId);
        break;
    case PeerId::Channel:
        created = new CVChannel(this, peerId);
        break;
    case PeerId::ExternalUser:
        created = new CVExternalUser(this, peerId);
        break;
    case PeerId::Bookmarks:
        // The constructor takes no key, so the object is registered under the one the caller
        // passed; initSelf() passes CVBookmarks::Key.
        created = new CVBookmarks(this);
        break;
    case PeerId::AnonymousChat:
        created = new anonymous::CVAnonymousChat(this, peerId);
        break;
    // Nothing is registered for an unhandled kind. Callers that use the result without a null
    // check rely on passing one of the kinds above.
    default:
        return nullptr;
    }
    m_peers.insert(peerId, created);
    return created;
}

CVSenderUnknownUser* ContextModel::senderUnknownUser(qint64 id)
{
    // operator[] inserts a null entry for a new id, and the reference lets the new placeholder be
    // stored in that slot without a second lookup.
    CVSenderUnknownUser*& placeholder = m_senderPlaceholders[id];
    if (placeholder == nullptr) {
        placeholder = new CVSenderUnknownUser(id);
    }
    return placeholder;
}

QList<CVUser*> ContextModel::users() const
{
    // Filters all peers by type, so the cost grows with every registered peer; the order is that
    // of the map's keys.
    QList<CVUser*> result;
    for (CVPeerData* peer : m_peers) {
        if (CVUser* u = peer->asUser()) {
            result.append(u);
        }
    }
    return result;
}

// The create flag matters just when no history exists yet. Creating needs the peer to be
// registered already; otherwise an error is logged and null is returned.
History* ContextModel::history(const PeerId& peerId, bool create)
{
    if (History* found = m_histories.value(peerId)) {
        return found;
    }
    if (!create) {
        return nullptr;
    }
    CVPeerData* owner = peer(peerId);
    if (owner == nullptr) {
        log(logcat::Model, LogLevel::Error, 0, "history() => null peer");
        return nullptr;
    }
    auto* created = new History(this, owner);
    m_histories.insert(peerId, created);
    // Picks one of the DialogListCount lists, so the index for the owner must be 0, 1 or 2.
    DialogList& list = m_dialogLists[dialogsListIndex(owner)];
    // The size is read before appending, so the stored index equals the position: in a list of 4
    // the new history gets index 4 and then sits at [4]. Swapping these two lines would make it 5.
    created->setDialogsIndex(qint32(list.size()));
    list.append(created);
    // Sent last, so a listener can already find the history by its peer id and in its dialog list.
    m_context->notifyHistoryCreated(created);
    return created;
}

void ContextModel::initSelf()
{
    if (!m_context->isTemporary()) {
        // The bookmarks peer has to exist before its history can. The own user is not made here
        // for an account: it arrives later through addUser() as a TL self object, and selfUser()
        // is null until then.
        history(peerOrCreate(CVBookmarks::Key)->peerId(), true);
        return;
    }
    // A guest has no account user: a placeholder stands for it, announced to nobody.
    CVUser* self = peerOrCreate(PeerId(PeerId::User, TemporarySelfId))->asUser();
    self->setFirstName(QStringLiteral("???"));
    self->setSelf(true);
    self->setMyContact(false);
    self->setStatusTime(SelfStatusTime);
    m_selfId = TemporarySelfId;
    m_selfUser = self;
}

void ContextModel::setStatusPrivacy(qint32 privacy)
{
    // An unchanged value causes no notification. addUser() writes the field directly for the own
    // user, so a value arriving that way is stored without this notification.
    if (privacy == m_statusPrivacy) {
        return;
    }
    m_statusPrivacy = privacy;
    m_context->notifyStatusPrivacyChanged();
}

qint64 ContextModel::unreadTotal() const
{
    // The first counter is widened so the whole sum is done in 64 bits: three counters of
    // 2000000000 give 6000000000, beyond the qint32 range. The indices are written out and must
    // follow DialogListCount.
    return qint64(m_unreadCounters[0]) + m_unreadCounters[1] + m_unreadCounters[2];
}

void ContextModel::applyPhoto(CVPeerData* peer, const tl::Ptr<tl::TLPhoto>& photo)
{
    // addPhoto() answers null for a missing or empty photo, so such an object clears the peer's
    // current picture. The peer does not own the photo; m_photos does.
    peer->setPhoto(addPhoto(photo));
}

// Finds or makes the user, then fills it according to the concrete schema type. With apply false a
// known user is normally left alone, but a new user, or an empty or deactivated one that comes
// back as a full user, is filled anyway.
CVUser* ContextModel::addUser(const tl::Ptr<tl::TLUser>& object, bool apply)
{
    if (object.isNull()) {
        return nullptr;
    }
    const qint32 id = object->id.value;
    CVUser* u = user(id);
    if (u == nullptr) {
        u = peerOrCreate(PeerId(PeerId::User, id))->asUser();
        // The user is registered but still blank at this moment; its fields are set below. Forcing
        // apply makes sure it does not stay blank when the caller passed false.
        m_context->notifyUserAdded(u);
        apply = true;
    }
    if (auto* self = object->asUserSelf()) {
        if (apply) {
            u->setInputPeer(inputPeerUser(id, 0));
            u->setFirstName(self->firstName.toQString());
            u->setLastName(self->lastName.toQString());
            u->setAlias(self->username.toQString());
            u->setPhone(self->phone.toQString());
            u->setEmail(self->email.toQString());
            u->setSelf(true);
            u->setMyContact(false);
            applyPhoto(u, self->photo);
            u->setStatusTime(SelfStatusTime);
            // The account's own user is recorded here, together with its status privacy and
            // organization token, which exist just on this type of object.
            m_selfId = id;
            m_selfUser = u;
            m_statusPrivacy = statusPrivacyOf(self->statusPrivacy);
            m_context->setOrganizationToken(self->organizationToken.toQString());
        }
    } else if (auto* system = object->asUserSystem()) {
        if (apply) {
            u->setInputPeer(inputPeerUser(id, system->accessHash.value));
            u->setFirstName(system->firstName.toQString());
            u->setLastName(system->lastName.toQString());
            u->setAlias(system->username.toQString());
            u->setAccessHash(system->accessHash.value);
            applyPhoto(u, system->photo);
            u->setSystem(true);
            u->setHasConversation(true);
        }
    } else if (auto* bot = object->asUserBot()) {
        if (apply) {
            u->setInputPeer(inputPeerUser(id, bot->accessHash.value));
            // An answer without bot info leaves the info from an earlier one in place.
            if (const auto* info = bot->info ? bot->info->asBotInfo() : nullptr) {
                u->setBotInfo(CVBotInfo(*info, bot->state));
            }
            u->setFirstName(bot->firstName.toQString());
            u->setLastName(bot->lastName.toQString());
            u->setAlias(bot->alias.toQString());
            u->setAccessHash(bot->accessHash.value);
            applyPhoto(u, bot->photo);
        }
    } else if (object->asUserEmpty() != nullptr) {
        // Runs whatever apply says, so even a plain mention marks a known user as empty. The empty
        // flag is what later lets a full object refill the user without apply.
        u->setInputPeer(inputPeerUser(id, 0));
        u->setFirstName(tr("Deleted"));
        u->setEmpty(true);
    } else if (auto* deactivated = object->asUserDeactivated()) {
        if (apply) {
            u->setInputPeer(inputPeerUser(id, deactivated->accessHash.value));
            u->setFirstName(deactivated->firstName.toQString());
            u->setLastName(deactivated->lastName.toQString());
            u->setAccessHash(deactivated->accessHash.value);
            applyPhoto(u, deactivated->photo);
            u->setBlocked(deactivated->blocked);
            u->setDeactivated(true);
        }
    } else if (auto* deleted = object->asUserDeleted()) {
        if (apply) {
            u->setInputPeer(inputPeerUser(id, deleted->accessHash.value));
            u->setFirstName(deleted->firstName.toQString());
            u->setLastName(deleted->lastName.toQString());
            u->setAccessHash(deleted->accessHash.value);
            // This type brings no picture to apply, so the old one is taken off the user.
            u->setPhoto(nullptr);
            u->setBlocked(deleted->blocked);
        }
    } else if (auto* full = object->asUser()) {
        // A user returning from the empty state holds just a substitute name, so it must be filled
        // even if the caller asked for no update. The deactivated state below is handled the same
        // way.
        if (u->isEmpty()) {
            u->setEmpty(false);
            apply = true;
        }
        if (u->isDeactivated()) {
            u->setDeactivated(false);
            apply = true;
        }
        if (!apply) {
            // Leaves before the common tail, so an untouched user queues no update and gets no
            // history.
            return u;
        }
        u->setInputPeer(inputPeerUser(id, full->accessHash.value));
        u->setFirstName(full->firstName.toQString());
        u->setLastName(full->lastName.toQString());
        u->setAlias(full->username.toQString());
        u->setPhone(full->phone.toQString());
        u->setEmail(full->email.toQString());
        // Without a link object both contact flags become false, which also withdraws flags set by
        // an earlier answer.
        const auto* link = full->link ? full->link->asLink() : nullptr;
        u->setMyContact(link != nullptr && link->myContact);
        u->setPublicContact(link != nullptr && link->publicContact);
        u->setAccessHash(full->accessHash.value);
        applyPhoto(u, full->photo);
        u->setBlocked(full->blocked);
        u->setStatusTime(statusTimeOf(full->status));
        // 1 for a business account, 0 for any other or missing type.
        u->setAccountType(full->accountType && full->accountType->asAccountTypeBusiness() ? 1 : 0);
    } else {
        log(logcat::Model, LogLevel::Critical, 0, "addUser() unknown type id");
    }
    // Comes after the fields are set, since contact status may have just changed. A contact gets a
    // history at once, even without messages, and history() returns the existing one on later
    // calls.
    if (apply) {
        if (u->isContact()) {
            history(u->peerId(), true);
        }
        m_context->queueFullPeerUpdate(u);
    }
    return u;
}

void ContextModel::addUsers(const QList<tl::Ptr<tl::TLUser>>& users, bool apply)
{
    for (const auto& object : users) {
        addUser(object, apply);
    }
}

// There is no apply flag as for users: every object, for a new chat or a known one, is passed to
// update(). Channels and anonymous chats work the same way.
CVChat* ContextModel::addChat(const tl::Ptr<tl::TLChat>& object)
{
    if (object.isNull()) {
        return nullptr;
    }
    CVChat* c = chat(object->id.value);
    if (c == nullptr) {
        c = peerOrCreate(PeerId(PeerId::Chat, object->id.value))->asChat();
    }
    c->update(object, false);
    return c;
}

CVChannel* ContextModel::addChannel(const tl::Ptr<tl::TLChannel>& object)
{
    if (object.isNull()) {
        return nullptr;
    }
    CVChannel* c = channel(object->id.value);
    if (c == nullptr) {
        c = peerOrCreate(PeerId(PeerId::Channel, object->id.value))->asChannel();
    }
    c->update(object, false);
    return c;
}

void ContextModel::addChannels(const QList<tl::Ptr<tl::TLChannel>>& channels)
{
    for (const auto& object : channels) {
        addChannel(object);
    }
}

anonymous::CVAnonymousChat*
ContextModel::addAnonymousChat(const tl::Ptr<tl::anonymous::TLAnonymousChat>& object)
{
    if (object.isNull()) {
        return nullptr;
    }
    anonymous::CVAnonymousChat* c = anonymousChat(object->id.value);
    if (c == nullptr) {
        c = peerOrCreate(PeerId(PeerId::AnonymousChat, object->id.value))->asAnonymousChat();
    }
    c->update(object, false);
    return c;
}

void ContextModel::addAnonymousUsers(const QList<tl::Ptr<tl::anonymous::TLAnonymousUser>>& users)
{
    for (const auto& object : users) {
        // Checked before the lookup below, which reads the id and would insert an entry.
        if (object.isNull()) {
            continue;
        }
        anonymous::CVAnonymousUser*& user = m_anonymousUsers[object->id.value];
        if (user == nullptr) {
            user = new anonymous::CVAnonymousUser(this, object->id.value);
        }
        // Runs for new and known users alike, so a new one is filled right after it is made.
        user->update(object);
    }
}

CVExternalUser* ContextModel::addExternalUser(const tl::Ptr<tl::TLExternalUser>& object)
{
    const auto* email = object ? object->asExternalUserEmail() : nullptr;
    if (email == nullptr) {
        return nullptr;
    }
    // External users have no numeric id in the schema object; the address itself makes the key, so
    // one address maps to one peer.
    const PeerId key = PeerId::forEmail(email->id.toQString());
    if (CVPeerData* found = peer(key)) {
        return found->asExternalUser();
    }
    CVExternalUser* user = peerOrCreate(key)->asExternalUser();
    user->setEmail(email->id.toQString());
    user->setName(email->name.toQString());
    return user;
}

void ContextModel::addPeers(const tl::TL_mentionedUserEntities& entities)
{
    // False keeps the data of known users, while the chats and channels below are updated on each
    // mention.
    addUsers(entities.users, false);
    for (const auto& object : entities.chats) {
        addChat(object);
    }
    addChannels(entities.channels);
    for (const auto& object : entities.extUsers) {
        addExternalUser(object);
    }
    addAnonymousUsers(entities.anonUsers);
    for (const auto& object : entities.anonChats) {
        addAnonymousChat(object);
    }
}

CVPhotoMedia* ContextModel::addPhoto(const tl::Ptr<tl::TLPhoto>& object)
{
    const auto* photo = object ? object->asPhoto() : nullptr;
    if (photo == nullptr) {
        return nullptr;
    }
    // One object per photo id: peers with the same photo share it, and updating it in place keeps
    // their pointers valid.
    CVPhotoMedia*& registered = m_photos[photo->id.value];
    if (registered != nullptr) {
        registered->updateFromTL(*photo);
    } else {
        registered = new CVPhotoMedia(*photo, this);
    }
    return registered;
}

// Resolves in steps: anonymous users and channels are looked up directly, while users and signed
// channel posts go through a composite id. An unregistered user 42 gives null, or with
// createPlaceholder the placeholder of 42; once the user is registered, the same call returns the
// real peer.
CVSender* ContextModel::sender(const tl::Ptr<tl::TLSenderId>& senderId, bool createPlaceholder)
{
    if (senderId.isNull()) {
        return nullptr;
    }
    tl::Ptr<tl::TLCompositeUserId> composite;
    if (const auto* user = senderId->asSenderIdUser()) {
        composite = user->userId;
    } else if (const auto* signedPost = senderId->asSenderIdChannelSigned()) {
        composite = signedPost->userId;
    } else if (const auto* anonymousSender = senderId->asSenderIdAnonymousUser()) {
        return anonymousUser(anonymousSender->anonUserId.value);
    } else if (const auto* channel = senderId->asSenderIdChannel()) {
        CVPeerData* found = peer(PeerId(PeerId::Channel, channel->channelId.value));
        return found != nullptr ? found->asSender() : nullptr;
    } else {
        return nullptr;
    }
    const PeerId key = PeerId::fromCompositeUserId(composite);
    // A composite id that yields no peer key can still carry a temporary id. It gets a placeholder
    // regardless of createPlaceholder, as there is no peer it could be resolved to.
    if (key.isNone()) {
        const auto* quenmark = composite ? composite->asCompositeUserIdQuenmark() : nullptr;
        const auto* temp = quenmark && quenmark->id ? quenmark->id->asQuenmarkUserIdTemp() : nullptr;
        return temp != nullptr ? senderUnknownUser(temp->id.value) : nullptr;
    }
    if (CVPeerData* found = peer(key)) {
        return found->asSender();
    }
    return createPlaceholder ? senderUnknownUser(key.id) : nullptr;
}

// At most one call is kept per conversation. The same call id returns the registered object with
// its type and creator untouched; a different id deletes the old object, so pointers to it must
// not be kept across this call.
ConferenceCall* ContextModel::addConferenceCall(const PeerId& peerId, qint64 callId,
                                                const CallParticipantId& createdBy,
                                                const ConferenceCallType& type)
{
    if (ConferenceCall* found = conferenceCall(peerId)) {
        if (found->callId() == callId) {
            return found;
        }
        removeConferenceCall(peerId);
    }
    auto* call = new ConferenceCall(this, type, callId, peerId, createdBy, 0);
    m_conferenceCalls.insert(peerId, call);
    if (CVPeerData* conversation = call->peer()) {
        m_context->queuePeerUpdate(conversation, PeerChange::ConferenceCall);
    }
    return call;
}

void ContextModel::removeConferenceCall(const PeerId& peerId)
{
    // The id may be the call's own: it is kept past the call's deletion.
    const PeerId id = peerId;
    // Taken out of the map before deletion, so a lookup made while the call is being destroyed
    // finds nothing.
    ConferenceCall* call = m_conferenceCalls.take(id);
    if (call == nullptr) {
        return;
    }
    delete call;
    // The peer is looked up by the saved key because the call is gone; the update is queued after
    // removal, so whoever handles it sees no call.
    if (CVPeerData* conversation = peer(id)) {
        m_context->queuePeerUpdate(conversation, PeerChange::ConferenceCall);
    }
}

PeerId ContextModel::peerOfConference(const tl::Ptr<tl::calls::conference::TLConferencePeer>& peer)
{
    if (const auto* anonymousChat = peer ? peer->asConferencePeerAnonymousChat() : nullptr) {
        return PeerId(PeerId::AnonymousChat, anonymousChat->anonChatId.value);
    }
    if (const auto* chatPeer = peer ? peer->asConferencePeerChat() : nullptr) {
        return PeerId(PeerId::Chat, chatPeer->chatId.value);
    }
    // A null peer or one of another type gives an empty key.
    return {};
}

// Adds first, then removes what was not listed. With calls registered for A and B and a list of B
// and C, B is kept if its call id matches and replaced if not, C is made, and A is removed.
void ContextModel::syncConferenceCalls(const tl::calls::conference::TL_getConferenceCallsResponse& response)
{
    QSet<PeerId> listed;
    for (const auto& object : response.calls) {
        const auto* call = object ? object->asConferenceCall() : nullptr;
        if (call == nullptr) {
            // A skipped entry is not marked as listed, so it does not keep a registered call
            // alive.
            continue;
        }
        const PeerId peerId = peerOfConference(call->peer);
        addConferenceCall(peerId, call->callId.value, CallParticipantId::fromTL(call->createdBy),
                          ConferenceCallType::fromTL(call->type));
        listed.insert(peerId);
    }
    // A copy of the keys, because removeConferenceCall() changes the map during the loop.
    const QList<PeerId> registered = m_conferenceCalls.keys();
    for (const PeerId& peerId : registered) {
        if (!listed.contains(peerId)) {
            removeConferenceCall(peerId);
        }
    }
}

void ContextModel::applyConferenceCallFullInfo(const tl::calls::conference::TL_conferenceCallFullInfo& info)
{
    const auto* basic = info.basicInfo ? info.basicInfo->asConferenceCall() : nullptr;
    if (basic == nullptr) {
        return;
    }
    ConferenceCall* call = conferenceCall(peerOfConference(basic->peer));
    // Matching the conversation is not enough, since its call may have been replaced: info about
    // call 7 is dropped once call 8 is registered there.
    if (call != nullptr && call->callId() == basic->callId.value) {
        call->applyFullInfo(info, info.version.value);
    }
}

// The way to reuse the model, since clear() alone leaves the own id, counters, dates and start
// bounds as they were. The own user stays null until initSelf() or a self object sets it again.
void ContextModel::reset()
{
    m_selfUser = nullptr;
    m_selfId = 0;
    m_lowestRecentCallId = NoCallId;
    std::fill(std::begin(m_scheduledCallsLatestStart), std::end(m_scheduledCallsLatestStart), 0);
    std::fill(std::begin(m_dialogsOldestDate), std::end(m_dialogsOldestDate), NoDate);
    std::fill(std::begin(m_unreadCounters), std::end(m_unreadCounters), 0);
    std::fill(std::begin(m_meetingsEarliestStart), std::end(m_meetingsEarliestStart), NoStart);
    std::fill(std::begin(m_meetingsLatestStart), std::end(m_meetingsLatestStart), 0);
    m_calendarRange = TimeRange();
    clear();
}

// Every pointer handed out earlier is invalid afterwards. The maps end up empty, so calling it
// again, as the destructor does after a reset(), deletes nothing twice.
void ContextModel::clear()
{
    // Messages point at histories, histories and calls at peers, peers at photos: each goes
    // before what it points at.
    m_context->dropPeerUpdates();
    // These tables hold message pointers without owning them, so they are emptied before the
    // messages are deleted.
    m_mediaMessages.clear();
    m_linkedMessages.clear();
    m_sentMessages.clear();
    // Two levels are owned here: the messages in each chat's table and the heap-allocated table
    // itself. as_const keeps the loop from detaching the map.
    for (QHash<qint32, HistoryMessage*>* table : std::as_const(m_messages)) {
        qDeleteAll(*table);
        delete table;
    }
    m_messages.clear();
    // Queued updates refer to histories, so they are dropped before the histories are deleted.
    m_context->dropHistoryUpdates();
    qDeleteAll(m_histories);
    m_histories.clear();
    // The lists merely borrow the histories, which were deleted through m_histories above;
    // clearing them removes the stale pointers.
    for (DialogList& list : m_dialogLists) {
        list.clear();
    }
    qDeleteAll(m_conferenceCalls);
    m_conferenceCalls.clear();
    qDeleteAll(m_scheduledCalls);
    m_scheduledCalls.clear();
    qDeleteAll(m_recentCalls);
    m_recentCalls.clear();
    qDeleteAll(m_scheduledMeetings);
    m_scheduledMeetings.clear();
    // The own user is one of m_peers and is deleted with them, so the extra pointer is reset
    // first.
    m_selfUser = nullptr;
    qDeleteAll(m_peers);
    m_peers.clear();
    qDeleteAll(m_anonymousUsers);
    m_anonymousUsers.clear();
    qDeleteAll(m_senderPlaceholders);
    m_senderPlaceholders.clear();
    qDeleteAll(m_documents);
    m_documents.clear();
    qDeleteAll(m_audios);
    m_audios.clear();
    qDeleteAll(m_giphies);
    m_giphies.clear();
    // Link previews point at photos.
    qDeleteAll(m_webpages);
    m_webpages.clear();
    // Last among the media, because peers and link previews refer to photos without owning them.
    qDeleteAll(m_photos);
    m_photos.clear();
    m_businessCategories.clear();
}

} // namespace cvd::base

#include "base/updates/userupdateshandler.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvbotinfo.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "base/updates/logcategories.h"
#include "core/applog.h"
#include "core/error.h"
#include "core/errorregistry.h"
#include "rpc/rpcresultcallback.h"
#include "tl/generated/contacts.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "tl/generated/users_availability.h"

namespace cvd::base {

namespace {

constexpr rpc::RpcSendOptions Options{5000, 3};
// What a channel's settings change raises: its name, photo, alias, notification and members.
constexpr quint32 ChannelSettingsChanged = 0x4381F;

} // namespace

UserUpdatesHandler::UserUpdatesHandler(Context* context)
    : ContextMember(context)
{}

UserUpdatesHandler::~UserUpdatesHandler() = default;

IOrganizationContext* UserUpdatesHandler::context() const
{
    return ContextMember::context();
}

void UserUpdatesHandler::writeLog(int level, quint8 verbosity, const QString& text) const
{
    const Context* owner = ContextMember::context();
    const qint32 organizationId = owner != nullptr ? owner->organizationId() : 0;
    AppLog::instance()->write(logcat::UpdatesUser, level, true, verbosity,
                              QStringLiteral("<%1>").arg(organizationId), text);
}

void UserUpdatesHandler::notApplied(const char* kind) const
{
    writeLog(2, 1, QStringLiteral("[update] %1 not applied").arg(QLatin1String(kind)));
}

CVUser* UserUpdatesHandler::findUser(qint32 id, const char* kind) const
{
    ContextModel* registry = model();
    CVUser* user = registry != nullptr ? registry->user(qint64(id)) : nullptr;
    if (user == nullptr && kind != nullptr) {
        writeLog(3, 0, QStringLiteral("%1: user not found").arg(QLatin1String(kind)));
    }
    return user;
}

void UserUpdatesHandler::queuePeerUpdate(CVPeerData* peer, quint32 flags) const
{
    if (Context* owner = ContextMember::context()) {
        owner->queuePeerUpdate(peer, flags);
    }
}

void UserUpdatesHandler::setBotStarted(qint32 botId, bool started, const char* notFound)
{
    ContextModel* registry = model();
    CVUser* user = registry != nullptr ? registry->user(qint64(botId)) : nullptr;
    CVBotInfo* info = user != nullptr ? user->botInfo() : nullptr;
    if (info == nullptr) {
        writeLog(3, 0, QLatin1String(notFound));
        return;
    }
    info->setStarted(started);
    queuePeerUpdate(user, PeerChange::BotState);
}

void UserUpdatesHandler::deleteMessages(const QSharedPointer<tl::TLPeer>& peer,
                                        const tl::core::TLvector<tl::core::TLint>& ids)
{
    ContextModel* registry = model();
    if (registry == nullptr) {
        return;
    }
    QList<qint32> messages;
    messages.reserve(ids.size());
    for (const tl::core::TLint& id : ids) {
        messages.append(id);
    }
    registry->deleteMessages(PeerId::fromTLPeer(peer), messages);
}

void UserUpdatesHandler::resetState()
{
    setLocalSeq(-1);
    if (ContextModel* registry = model()) {
        for (const int list : {0, 2, 1}) {
            registry->setUnreadCounter(list, 0);
        }
    }
}

AsyncOp UserUpdatesHandler::sendStateRequest()
{
    using Callback = rpc::RpcResultCallback<UserUpdatesHandler, void, tl::updates::TLUserState>;
    return send(QSharedPointer<tl::updates::TLPGetUserState>::create(),
                QSharedPointer<Callback>::create(this, &UserUpdatesHandler::onUpdatesState,
                                                 &UserUpdatesHandler::onUpdatesStateError),
                Options, 0);
}

AsyncOp UserUpdatesHandler::sendDifferenceRequest()
{
    using Callback = rpc::RpcResultCallback<UserUpdatesHandler, void, tl::updates::TLUserDifference>;
    return send(QSharedPointer<tl::updates::TLPGetUserDifference>::create(localSeq()),
                QSharedPointer<Callback>::create(this, &UserUpdatesHandler::onUpdatesDifference,
                                                 &UserUpdatesHandler::onUpdatesDifferenceError),
                Options, 0);
}

void UserUpdatesHandler::clearPending()
{
    cancelAll();
    dropPending();
}

void UserUpdatesHandler::addPeers(const QSharedPointer<tl::TLMentionedUserEntities>& peers)
{
    ContextModel* registry = model();
    if (registry == nullptr || peers.isNull()) {
        return;
    }
    if (const tl::TL_mentionedUserEntities* entities = peers->asMentionedUserEntities()) {
        registry->addPeers(*entities);
    }
}

bool UserUpdatesHandler::handleUpdates(const QSharedPointer<tl::core::CVLObject>& container)
{
    switch (container->typeId()) {
    case tl::updates::TL_userUpdates::TypeId: {
        const auto& updates = dynamic_cast<const tl::updates::TL_userUpdates&>(*container);
        // Every peer an update names is known before any update is applied.
        addPeers(updates.mentionedUserEntities);
        for (const QSharedPointer<tl::updates::TLUserUpdate>& update : updates.updates) {
            park(update, update->getSeq());
        }
        break;
    }
    case tl::updates::TL_userUpdatesShort::TypeId: {
        const auto& updates = dynamic_cast<const tl::updates::TL_userUpdatesShort&>(*container);
        park(updates.update, updates.update->getSeq());
        break;
    }
    default:
        writeLog(3, 0,
                 QStringLiteral("handleUpdates() unknown type id (0x%1)")
                     .arg(container->typeId(), 8, 16, QLatin1Char('0')));
        return false;
    }
    processPending(false);
    return true;
}

void UserUpdatesHandler::processUpdate(const QSharedPointer<tl::updates::TLUserUpdate>& update)
{
    AbstractUserUpdatesHandler::process(*update);
}

bool UserUpdatesHandler::applyDifference(const tl::core::TLptrVector<tl::updates::TLUserUpdate>& updates,
                                         const QSharedPointer<tl::TLMentionedUserEntities>& peers,
                                         const tl::updates::TL_userState& state)
{
    if (localSeq() >= state.seq) {
        return false;
    }
    addPeers(peers);
    for (const QSharedPointer<tl::updates::TLUserUpdate>& update : updates) {
        processUpdate(update);
    }
    setLocalSeq(state.seq);
    return true;
}

void UserUpdatesHandler::onUpdatesDifference(const tl::updates::TLUserDifference& difference)
{
    switch (difference.typeId()) {
    case tl::updates::TL_userDifferenceSlice::TypeId: {
        const auto& slice = static_cast<const tl::updates::TL_userDifferenceSlice&>(difference);
        if (applyDifference(slice.updates, slice.mentionedUserEntities,
                            static_cast<const tl::updates::TL_userState&>(*slice.intermediateState))) {
            requestDifference();
            return;
        }
        break;
    }
    case tl::updates::TL_userDifference::TypeId: {
        const auto& full = static_cast<const tl::updates::TL_userDifference&>(difference);
        applyDifference(full.updates, full.mentionedUserEntities,
                        static_cast<const tl::updates::TL_userState&>(*full.state));
        break;
    }
    case tl::updates::TL_userDifferenceEmpty::TypeId:
        break;
    default:
        writeLog(3, 0,
                 QStringLiteral("onUpdatesDifference() unknown type id (0x%1)")
                     .arg(difference.typeId(), 8, 16, QLatin1Char('0')));
        break;
    }
    finishDifference();
}

void UserUpdatesHandler::onUpdatesDifferenceError(const Error& error)
{
    const qint32 missed = errorCodeForTypeId(tl::TL_errorInternalServerErrorMissedUserUpdates::TypeId);
    if (!differenceFailed("TLPGetUserDifference", error, missed)) {
        return;
    }
    AppLog::instance()->write(logcat::UpdatesUser, 4, true, 0, "missed user updates");
    Context* owner = ContextMember::context();
    if (owner == nullptr) {
        return;
    }
    // Not from inside this handler's own callback: the clear resets this handler.
    QMetaObject::invokeMethod(
        owner,
        [owner] {
            owner->clear();
            owner->initialize();
            owner->refresh();
        },
        Qt::QueuedConnection);
}

void UserUpdatesHandler::onUpdatesState(const tl::updates::TLUserState& state)
{
    const auto& userState = static_cast<const tl::updates::TL_userState&>(state);
    logState(userState.seq, localSeq(),
             qint64(userState.dialogsUnreadCount) + userState.channelsUnreadCount +
                 userState.chatsUnreadCount);
    setLocalSeq(userState.seq);
    if (ContextModel* registry = model()) {
        registry->setUnreadCounter(1, userState.channelsUnreadCount);
        registry->setUnreadCounter(2, userState.anonymousChatsUnreadCount);
        registry->setUnreadCounter(0, userState.dialogsUnreadCount + userState.chatsUnreadCount);
    }
    requestDifference();
}

void UserUpdatesHandler::onUpdatesStateError(const Error& error)
{
    stateFailed("TLPGetUserState", error);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAcceptScheduledCallRequest&)
{
    notApplied("AcceptScheduledCallRequest");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAcceptScheduledMeetingRequest&)
{
    notApplied("AcceptScheduledMeetingRequest");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAlias&)
{
    notApplied("Alias");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAnonymousChatMetadataChanged&)
{
    notApplied("AnonymousChatMetadataChanged");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAnonymousChatStateChanged&)
{
    notApplied("AnonymousChatStateChanged");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAnonymousConversationParticipants&)
{
    notApplied("AnonymousConversationParticipants");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAssignContactGroup&) {}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAvailabilityStatus& update)
{
    CVUser* user = findUser(update.userId, nullptr);
    const tl::users::availability::TL_availabilityStatus* status =
        user != nullptr && !update.status.isNull() ? update.status->asAvailabilityStatus() : nullptr;
    if (status != nullptr) {
        user->setAvailabilityStatus(*status);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBotStarted& update)
{
    setBotStarted(update.botId, true, "BotStarted: user not found");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBotStopped& update)
{
    setBotStarted(update.botId, false, "BotStopped: user not found");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessAvailabilityChanged&)
{
    notApplied("BusinessAvailabilityChanged");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessInfoChanged&)
{
    notApplied("BusinessInfoChanged");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessProfileGalleryPhotoAdded&)
{
    notApplied("BusinessProfileGalleryPhotoAdded");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessProfileGalleryPhotoRemoved&)
{
    notApplied("BusinessProfileGalleryPhotoRemoved");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessProfilePhotoChanged&)
{
    notApplied("BusinessProfilePhotoChanged");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateBusinessScheduleChanged&)
{
    notApplied("BusinessScheduleChanged");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateCallAccepted&)
{
    notApplied("CallAccepted");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateCallToken&)
{
    notApplied("CallToken");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateCancelScheduledCall&)
{
    notApplied("CancelScheduledCall");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateCancelScheduledMeeting&)
{
    notApplied("CancelScheduledMeeting");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChangeScheduledMeetingInvitationToken&)
{
    notApplied("ChangeScheduledMeetingInvitationToken");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChannelDeleted&)
{
    notApplied("ChannelDeleted");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChannelFavorite&) {}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChannelLiked&) {}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChannelListed& update)
{
    ContextModel* registry = model();
    CVChannel* channel = registry != nullptr ? registry->channel(qint64(qint32(update.channelId))) : nullptr;
    if (channel == nullptr) {
        writeLog(3, 0, QStringLiteral("ChannelListed: channel not found"));
        return;
    }
    channel->setListed(update.isListed);
    queuePeerUpdate(channel, PeerChange::ChannelListed);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChannelSignatures& update)
{
    ContextModel* registry = model();
    CVChannel* channel = registry != nullptr ? registry->channel(qint64(qint32(update.channelId))) : nullptr;
    if (channel == nullptr) {
        writeLog(3, 0, QStringLiteral("ChannelSignatures: channel not found"));
        return;
    }
    if (!channel->isVersionBelow(update.version)) {
        writeLog(1, 1, QStringLiteral("ChannelSignatures: old version"));
        return;
    }
    channel->setSignatures(update.signatures);
    queuePeerUpdate(channel, ChannelSettingsChanged);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChatHistoryVisibility& update)
{
    ContextModel* registry = model();
    CVChat* chat = registry != nullptr ? registry->chat(qint64(qint32(update.chatId))) : nullptr;
    if (chat == nullptr) {
        writeLog(3, 0, QStringLiteral("ChatHistoryVisibility: chat not found"));
        return;
    }
    if (!chat->isVersionBelow(update.version)) {
        writeLog(1, 1, QStringLiteral("ChatHistoryVisibility: old version"));
        return;
    }
    chat->setHistoryVisible(update.visible);
    queuePeerUpdate(chat, PeerChange::HistoryVisibility);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateContactLink& update)
{
    CVUser* user = findUser(update.userId, "ContactLink");
    const auto* link = user != nullptr ? update.link->asLink() : nullptr;
    if (link == nullptr) {
        return;
    }
    const bool myContact = link->myContact;
    const bool publicContact = link->publicContact;
    if (myContact == user->isMyContact() && publicContact == user->isPublicContact()) {
        return;
    }
    user->setMyContact(myContact);
    user->setPublicContact(publicContact);
    queuePeerUpdate(user, PeerChange::ContactLink);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateConversationParticipants&)
{
    notApplied("ConversationParticipants");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateConversationRole&)
{
    notApplied("ConversationRole");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateConversationToken&)
{
    notApplied("ConversationToken");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDeleteContactGroup&) {}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDeleteConversation&)
{
    notApplied("DeleteConversation");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDeleteHistory&)
{
    notApplied("DeleteHistory");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDeleteMessages& update)
{
    deleteMessages(update.peer, update.messages);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDraftChanged&)
{
    notApplied("DraftChanged");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateEditContact& update)
{
    CVUser* user = findUser(update.userId, "EditContact");
    if (user == nullptr) {
        return;
    }
    const QString first = update.firstName.toQString();
    const QString last = update.lastName.toQString();
    if (user->firstName() != first) {
        user->setFirstName(first);
    }
    if (user->lastName() != last) {
        user->setLastName(last);
    }
    queuePeerUpdate(user, PeerChange::Name);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateEditContactGroup&) {}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateEditMessage&)
{
    notApplied("EditMessage");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateEmpty&)
{
    writeLog(3, 0, QStringLiteral("empty update"));
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateHideMessages& update)
{
    deleteMessages(update.peer, update.messages);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateMessageReactions&)
{
    notApplied("MessageReactions");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNewContactGroup&) {}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNewMessage&)
{
    notApplied("NewMessage");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNewRecentCall&)
{
    notApplied("NewRecentCall");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNotifyScheduledCall&)
{
    notApplied("NotifyScheduledCall");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNotifyScheduledMeeting&)
{
    notApplied("NotifyScheduledMeeting");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNotifySettings& update)
{
    ContextModel* registry = model();
    const auto settings = update.notifySettings.dynamicCast<tl::TL_userNotifySettings>();
    if (registry != nullptr && !settings.isNull()) {
        registry->setNotifySettings(settings);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateReadHistory&)
{
    notApplied("ReadHistory");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateRequestScheduledCall&)
{
    notApplied("RequestScheduledCall");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateRequestScheduledMeeting&)
{
    notApplied("RequestScheduledMeeting");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateResetNotifySettings&)
{
    if (ContextModel* registry = model()) {
        registry->resetNotifySettings();
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateScheduledCallExpired&)
{
    notApplied("ScheduledCallExpired");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateScheduledCallStarted&)
{
    notApplied("ScheduledCallStarted");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateScheduledMeetingStarted&)
{
    notApplied("ScheduledMeetingStarted");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateStatusPrivacyChanged& update)
{
    ContextModel* registry = model();
    if (registry == nullptr) {
        return;
    }
    qint32 privacy = 0;
    if (update.statusPrivacy->typeId() == tl::TL_userStatusPrivacyForContacts::TypeId) {
        privacy = 1;
    } else if (update.statusPrivacy->typeId() == tl::TL_userStatusPrivacyForNobody::TypeId) {
        privacy = 2;
    }
    registry->setStatusPrivacy(privacy);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateUnassignContactGroup&) {}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateUserBlocked& update)
{
    CVUser* user = findUser(update.userId, nullptr);
    if (user == nullptr) {
        return;
    }
    user->setBlocked(update.blocked);
    queuePeerUpdate(user, PeerChange::Blocked);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateUserDeleted& update)
{
    CVUser* user = findUser(update.userId, "UserDeleted");
    if (user == nullptr) {
        return;
    }
    user->setAlias(QString());
    user->setPhoto(nullptr);
    user->setEmpty(true);
    user->setStatusTime(0);
    if (Context* owner = ContextMember::context()) {
        owner->queueFullPeerUpdate(user);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateUserInfo&)
{
    notApplied("UserInfo");
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateUserJoined& update)
{
    CVUser* user = findUser(update.userId, "UserJoined");
    if (user == nullptr) {
        return;
    }
    user->setEmpty(false);
    queuePeerUpdate(user, PeerChange::UserJoined);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateUserPhone& update)
{
    CVUser* user = findUser(update.userId, "UserPhone");
    if (user == nullptr) {
        return;
    }
    user->setPhone(update.phone.toQString().remove(QLatin1Char('+')));
    queuePeerUpdate(user, PeerChange::Phone);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateUserPhoto& update)
{
    CVUser* user = findUser(update.userId, "UserPhoto");
    if (user == nullptr) {
        return;
    }
    user->setPhoto(model()->addPhoto(update.photo));
    queuePeerUpdate(user, PeerChange::Photo);
}

} // namespace cvd::base

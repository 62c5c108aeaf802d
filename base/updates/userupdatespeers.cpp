// The conversation, contact and user kinds of the user stream.

#include "base/updates/userupdateshandler.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuserinfo.h"
#include "base/objects/peerchangeflags.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/contacts.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

namespace cvd::base {

bool UserUpdatesHandler::isNewer(const CVConversationPeer* conversation, qint32 version,
                                 const char* kind) const
{
    if (conversation->isVersionBelow(version)) {
        return true;
    }
    writeLog(LogLevel::Info, 1, QStringLiteral("%1: old version").arg(QLatin1String(kind)));
    return false;
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAlias& update)
{
    ContextModel* registry = model();
    CVPeerData* peer = registry != nullptr ? registry->peer(PeerId::fromTLPeer(update.peer)) : nullptr;
    if (peer == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("UpdateAlias: peer not found"));
        return;
    }
    const QString alias = update.alias.toQString();
    if (CVUser* user = peer->asUser()) {
        user->setAlias(alias);
    } else if (CVConversationPeer* conversation = peer->asConversation()) {
        if (isNewer(conversation, update.version, "UpdateAlias")) {
            conversation->setAlias(alias);
        }
    }
    queuePeerUpdate(peer, PeerChange::Alias);
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAnonymousChatMetadataChanged& update)
{
    ContextModel* registry = model();
    anonymous::CVAnonymousChat* chat =
        registry != nullptr ? registry->anonymousChat(update.anonChatId) : nullptr;
    if (chat == nullptr) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("AnonymousChatMetadataChanged: anonymous chat not found"));
        return;
    }
    if (isNewer(chat, update.version, "AnonymousChatMetadataChanged")) {
        chat->setMetadata(anonymous::CVAnonymousChat::metadataFromTL(update.newMetaData));
        queuePeerUpdate(chat, PeerChange::AnonymousChatMetadata);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAnonymousChatStateChanged& update)
{
    ContextModel* registry = model();
    anonymous::CVAnonymousChat* chat =
        registry != nullptr ? registry->anonymousChat(update.anonChatId) : nullptr;
    if (chat != nullptr && isNewer(chat, update.version, "AnonymousChatStateChanged")) {
        chat->setSuspended(!update.newState.isNull() &&
                           update.newState->asAnonymousChatStateSuspended() != nullptr);
        queuePeerUpdate(chat, PeerChange::AnonymousChatState);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateAnonymousConversationParticipants& update)
{
    ContextModel* registry = model();
    anonymous::CVAnonymousChat* chat =
        registry != nullptr ? registry->anonymousChat(PeerId::fromTLPeer(update.peer).id) : nullptr;
    if (chat == nullptr) {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("AnonymousConversationParticipants: anonymous chat not found"));
        return;
    }
    if (isNewer(chat, update.version, "AnonymousConversationParticipants")) {
        chat->setParticipants(update.participants);
        queuePeerUpdate(chat, PeerChange::Members);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateCallToken& update)
{
    ContextModel* registry = model();
    const auto* chatPeer =
        registry != nullptr && !update.peer.isNull() ? update.peer->asConferencePeerChat() : nullptr;
    // An anonymous chat keeps no call token.
    CVChat* chat = chatPeer != nullptr ? registry->chat(chatPeer->chatId.value) : nullptr;
    if (chat == nullptr) {
        writeLog(LogLevel::Info, 1, QStringLiteral("CallToken: chat not found"));
        return;
    }
    if (isNewer(chat, update.version, "CallToken")) {
        chat->setCallInvitationToken(update.newToken.toQString());
        queuePeerUpdate(chat, PeerChange::CallToken);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChannelListed& update)
{
    ContextModel* registry = model();
    CVChannel* channel = registry != nullptr ? registry->channel(qint64(qint32(update.channelId))) : nullptr;
    if (channel == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("ChannelListed: channel not found"));
        return;
    }
    // An outdated one is dropped without a line.
    if (!channel->isVersionBelow(update.version)) {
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
        writeLog(LogLevel::Error, 0, QStringLiteral("ChannelSignatures: channel not found"));
        return;
    }
    if (!channel->isVersionBelow(update.version)) {
        writeLog(LogLevel::Info, 1, QStringLiteral("ChannelSignatures: old version"));
        return;
    }
    channel->setSignatures(update.signatures);
    if (Context* owner = ContextMember::context()) {
        owner->queueFullChannelUpdate(channel);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChatHistoryVisibility& update)
{
    ContextModel* registry = model();
    CVChat* chat = registry != nullptr ? registry->chat(qint64(qint32(update.chatId))) : nullptr;
    if (chat == nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("ChatHistoryVisibility: chat not found"));
        return;
    }
    if (!chat->isVersionBelow(update.version)) {
        writeLog(LogLevel::Info, 1, QStringLiteral("ChatHistoryVisibility: old version"));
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

void UserUpdatesHandler::process(tl::updates::TL_userUpdateConversationParticipants& update)
{
    ContextModel* registry = model();
    CVChat* chat = registry != nullptr ? registry->chat(PeerId::fromTLPeer(update.peer).id) : nullptr;
    if (chat != nullptr && isNewer(chat, update.version, "ConversationParticipants")) {
        chat->setParticipants(update.participants);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateConversationRole& update)
{
    ContextModel* registry = model();
    CVPeerData* peer = registry != nullptr ? registry->peer(PeerId::fromTLPeer(update.peer)) : nullptr;
    CVConversationPeer* conversation = peer != nullptr ? peer->asConversation() : nullptr;
    if (conversation == nullptr) {
        return;
    }
    // A conversation the account is now part of is listed whatever the version.
    History* history = conversation->history();
    if (history != nullptr && !history->isInDialogs()) {
        history->setOldestLoaded(false);
        history->setLoadState(0);
        history->addToDialogs();
    }
    if (isNewer(conversation, update.version, "ConversationRole")) {
        conversation->setRole(CVConversationPeer::roleFromTL(update.role));
        queuePeerUpdate(conversation, PeerChange::OwnRole);
    }
}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateConversationToken& update)
{
    ContextModel* registry = model();
    CVPeerData* peer = registry != nullptr ? registry->peer(PeerId::fromTLPeer(update.peer)) : nullptr;
    if (peer == nullptr) {
        return;
    }
    CVConversationPeer* conversation = peer->asConversation();
    if (conversation == nullptr) {
        writeLog(LogLevel::Info, 1, QStringLiteral("ConversationToken: peer isn't conversation"));
        return;
    }
    CVChatPeer* chat = peer->kind() != PeerId::Channel ? static_cast<CVChatPeer*>(conversation) : nullptr;
    if (chat == nullptr) {
        writeLog(LogLevel::Info, 1, QStringLiteral("ConversationToken: peer isn't chat conversation"));
        return;
    }
    if (isNewer(chat, update.version, "ConversationToken")) {
        chat->setInviteToken(update.newToken.toQString());
        queuePeerUpdate(chat, PeerChange::InviteToken);
    }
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

void UserUpdatesHandler::process(tl::updates::TL_userUpdateUserInfo& update)
{
    CVUser* user = findUser(update.userId, "UserInfo");
    if (user == nullptr) {
        return;
    }
    if (const tl::TL_userInfo* info = !update.info.isNull() ? update.info->asUserInfo() : nullptr) {
        user->setUserInfo(CVUserInfo(*info));
    } else {
        user->clearExtendedInfo();
    }
    if (Context* owner = ContextMember::context()) {
        owner->queueFullPeerUpdate(user);
    }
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

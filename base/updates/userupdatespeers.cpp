// The conversation, contact and user kinds of the user stream.

#include "base/updates/userupdateshandler.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "tl/generated/contacts.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

namespace cvd::base {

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

void UserUpdatesHandler::process(tl::updates::TL_userUpdateCallToken&)
{
    notApplied("CallToken");
}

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
    queuePeerUpdate(channel, PeerChange::ChannelSettings);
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

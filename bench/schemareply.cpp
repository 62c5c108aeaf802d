/*
 * Builds one fixed, linked message reply in memory for encoding and decoding. Messages come first,
 * then the users and chats they point to, gathered in one entities object that is hung on the
 * result. Nothing is random, so repeated calls give equal content in newly created objects.
 */
#include "schemareply.h"

#include "tl/generated/calls.h"
#include "tl/generated/contacts.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

using namespace tl;

namespace cvd::bench {

namespace {

tl::Ptr<TL_photoEmpty> emptyPhoto()
{
    return tl::Ptr<TL_photoEmpty>::create();
}

} // namespace

QString replyMessageText(int i)
{
    return QStringLiteral("message text number %1, long enough to matter").arg(i);
}

tl::Ptr<messages::TL_messages> schemaReply()
{
    auto result = tl::Ptr<messages::TL_messages>::create();
    for (int i = 0; i < ReplyMessages; ++i) {
        auto message = tl::Ptr<TL_message>::create();
        message->id = 1000 + i;
        message->date = 1700000000 + i;
        // True for 0, 3, 6 up to 99, which marks 34 of the 100 messages as outgoing.
        message->isOutgoing = i % 3 == 0;
        auto userId = tl::Ptr<TL_quenmarkUserId>::create();
        // The remainder keeps the sender among the users appended below, whose ids are 0 to 19:
        // message 45 comes from user 5. Raising ReplyUsers widens both ranges together.
        userId->id = i % ReplyUsers;
        auto composite = tl::Ptr<TL_compositeUserIdQuenmark>::create();
        composite->id = userId;
        auto sender = tl::Ptr<TL_senderIdUser>::create();
        sender->userId = composite;
        message->fromId = sender;
        auto peer = tl::Ptr<TL_peerChat>::create();
        // Chat ids wrap in the same way, at 10: message 45 goes to chat 5, which the last loop
        // creates.
        peer->chatId = i % ReplyChats;
        message->toId = peer;
        auto text = tl::Ptr<messages::TL_richText>::create();
        text->text = core::TLstring(replyMessageText(i));
        message->message = text;
        message->media = tl::Ptr<TL_messageMediaEmpty>::create();
        message->reactions = tl::Ptr<reactions::TL_messageReactions>::create();
        result->messages.append(message);
    }
    auto entities = tl::Ptr<TL_mentionedUserEntities>::create();
    for (int i = 0; i < ReplyUsers; ++i) {
        auto user = tl::Ptr<TL_user>::create();
        user->id = i;
        user->firstName = "First";
        user->lastName = "Last";
        user->username = "user.name";
        user->photo = emptyPhoto();
        user->status = tl::Ptr<TL_userStatusRecently>::create();
        user->link = tl::Ptr<contacts::TL_link>::create();
        user->accountType = tl::Ptr<TL_accountTypeRegular>::create();
        entities->users.append(user);
    }
    for (int i = 0; i < ReplyChats; ++i) {
        auto chat = tl::Ptr<TL_chatPrivate>::create();
        chat->id = i;
        chat->title = "A chat of the organization";
        chat->role = tl::Ptr<TL_roleRegular>::create();
        chat->photo = emptyPhoto();
        chat->callRingPolicy = tl::Ptr<calls::TL_callRingPolicyRegular>::create();
        chat->regularWritePolicy = tl::Ptr<messages::TL_writePolicyAlwaysAllowed>::create();
        entities->chats.append(chat);
    }
    result->mentionedUserEntities = entities;
    return result;
}

} // namespace cvd::bench

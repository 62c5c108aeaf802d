/*
 * Builds ready-filled schema objects that tests put into a model or hand to a test server as its
 * answer. Each builder makes a fresh object per call and fills nested fields such as role, photo
 * or media with concrete empty or regular variants. The builders combine: a server message takes
 * its sender from the user sender builder and its destination from the caller, for which the chat
 * peer builder serves. One helper builds nothing and instead turns an error's type id into the
 * numeric code that a failing answer is set up with.
 */
#pragma once

#include "core/errorregistry.h"
#include "tl/generated/calls.h"
#include "tl/generated/contacts.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

#include <QSharedPointer>
#include <QString>

// Schema objects the controller tests put into the registry or answer with.
namespace fixtures {

// Pairs a regular role with a write policy that always allows writing. The forwarding tests use
// such chats as sources and as writable destinations.
inline tl::Ptr<tl::TL_chatPublic> publicChat(qint32 id)
{
    auto chat = tl::Ptr<tl::TL_chatPublic>::create();
    chat->id = id;
    chat->role = tl::Ptr<tl::TL_roleRegular>::create();
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    chat->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicyRegular>::create();
    return chat;
}

// A channel the user only reads.
inline tl::Ptr<tl::TL_channel> readOnlyChannel(qint32 id)
{
    auto channel = tl::Ptr<tl::TL_channel>::create();
    channel->id = id;
    channel->title = "news";
    channel->accessHash = 0x2020;
    // No field says read-only outright: the forwarding tests rely on a channel with this regular
    // role being refused as a destination.
    channel->role = tl::Ptr<tl::TL_roleRegular>::create();
    channel->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    return channel;
}

// The contact flag ends up in the link object, where sending a contact card depends on it. Names
// and email are fixed because the forwarding tests compare them byte by byte in the sent card, so
// changing them here changes those expectations.
inline tl::Ptr<tl::TL_user> user(qint32 id, bool contact = false, const QString& phone = QString())
{
    auto user = tl::Ptr<tl::TL_user>::create();
    user->id = id;
    user->firstName = QStringLiteral("Ann");
    user->lastName = QStringLiteral("Lee");
    user->phone = phone;
    user->email = QStringLiteral("a@x.org");
    auto link = tl::Ptr<tl::contacts::TL_link>::create();
    link->myContact = contact;
    user->link = link;
    user->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
    user->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    user->accountType = tl::Ptr<tl::TL_accountTypeRegular>::create();
    return user;
}

// Wraps the id three deep: the number goes into the inner id, that into the composite id, and that
// into the sender.
inline tl::Ptr<tl::TLSenderId> userSender(qint32 id)
{
    auto quenmark = tl::Ptr<tl::TL_quenmarkUserId>::create();
    quenmark->id = id;
    auto composite = tl::Ptr<tl::TL_compositeUserIdQuenmark>::create();
    composite->id = quenmark;
    auto sender = tl::Ptr<tl::TL_senderIdUser>::create();
    sender->userId = composite;
    return sender;
}

inline tl::Ptr<tl::TLPeer> chatPeer(qint32 id)
{
    auto peer = tl::Ptr<tl::TL_peerChat>::create();
    peer->chatId = id;
    return peer;
}

// A message of the server from user 5, without media or reactions.
inline tl::Ptr<tl::TL_message> serverMessage(const tl::Ptr<tl::TLPeer>& to, qint32 id,
                                             const QString& text = QString())
{
    auto message = tl::Ptr<tl::TL_message>::create();
    message->isUnread = false;
    message->isOutgoing = false;
    message->isEdited = false;
    message->isBroadcast = false;
    message->id = id;
    // Sender 5 matches AuthorId in the forwarding tests, which add that user to their model.
    message->fromId = userSender(5);
    message->toId = to;
    message->date = 1000;
    auto rich = tl::Ptr<tl::messages::TL_richText>::create();
    rich->text = text;
    // Text is wrapped even when empty, so the message field is never null.
    message->message = rich;
    message->media = tl::Ptr<tl::TL_messageMediaEmpty>::create();
    message->viewsCount = 0;
    message->reactions = tl::Ptr<tl::reactions::TL_messageReactions>::create();
    return message;
}

// A file of the server as the media of a message.
inline tl::Ptr<tl::TL_messageMediaDocument> documentMedia(qint64 id, qint64 accessHash)
{
    auto document = tl::Ptr<tl::TL_document>::create();
    document->id = id;
    document->accessHash = accessHash;
    document->mimeType = "application/pdf";
    document->size = 300;
    document->thumb = tl::Ptr<tl::TL_photoSizeEmpty>::create();
    document->doctype = tl::Ptr<tl::TL_documentTypeFile>::create();
    auto media = tl::Ptr<tl::TL_messageMediaDocument>::create();
    media->document = document;
    return media;
}

// Tests name errors by schema type, while the test server's fail() calls take the code returned
// here.
inline qint32 codeOf(quint32 errorTypeId)
{
    return cvd::errorCodeForTypeId(errorTypeId);
}

} // namespace fixtures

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

inline QSharedPointer<tl::TL_chatPublic> publicChat(qint32 id)
{
    auto chat = QSharedPointer<tl::TL_chatPublic>::create();
    chat->id = id;
    chat->role = QSharedPointer<tl::TL_roleRegular>::create();
    chat->regularWritePolicy = QSharedPointer<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    chat->photo = QSharedPointer<tl::TL_photoEmpty>::create();
    chat->callRingPolicy = QSharedPointer<tl::calls::TL_callRingPolicyRegular>::create();
    return chat;
}

// A channel the user only reads.
inline QSharedPointer<tl::TL_channel> readOnlyChannel(qint32 id)
{
    auto channel = QSharedPointer<tl::TL_channel>::create();
    channel->id = id;
    channel->title = "news";
    channel->accessHash = 0x2020;
    channel->role = QSharedPointer<tl::TL_roleRegular>::create();
    channel->photo = QSharedPointer<tl::TL_photoEmpty>::create();
    return channel;
}

inline QSharedPointer<tl::TL_user> user(qint32 id, bool contact = false, const QString& phone = QString())
{
    auto user = QSharedPointer<tl::TL_user>::create();
    user->id = id;
    user->firstName = QStringLiteral("Ann");
    user->lastName = QStringLiteral("Lee");
    user->phone = phone;
    user->email = QStringLiteral("a@x.org");
    auto link = QSharedPointer<tl::contacts::TL_link>::create();
    link->myContact = contact;
    user->link = link;
    user->status = QSharedPointer<tl::TL_userStatusEmpty>::create();
    user->photo = QSharedPointer<tl::TL_photoEmpty>::create();
    user->accountType = QSharedPointer<tl::TL_accountTypeRegular>::create();
    return user;
}

inline QSharedPointer<tl::TLSenderId> userSender(qint32 id)
{
    auto quenmark = QSharedPointer<tl::TL_quenmarkUserId>::create();
    quenmark->id = id;
    auto composite = QSharedPointer<tl::TL_compositeUserIdQuenmark>::create();
    composite->id = quenmark;
    auto sender = QSharedPointer<tl::TL_senderIdUser>::create();
    sender->userId = composite;
    return sender;
}

inline QSharedPointer<tl::TLPeer> chatPeer(qint32 id)
{
    auto peer = QSharedPointer<tl::TL_peerChat>::create();
    peer->chatId = id;
    return peer;
}

// A message of the server from user 5, without media or reactions.
inline QSharedPointer<tl::TL_message> serverMessage(const QSharedPointer<tl::TLPeer>& to, qint32 id,
                                                    const QString& text = QString())
{
    auto message = QSharedPointer<tl::TL_message>::create();
    message->isUnread = false;
    message->isOutgoing = false;
    message->isEdited = false;
    message->isBroadcast = false;
    message->id = id;
    message->fromId = userSender(5);
    message->toId = to;
    message->date = 1000;
    auto rich = QSharedPointer<tl::messages::TL_richText>::create();
    rich->text = text;
    message->message = rich;
    message->media = QSharedPointer<tl::TL_messageMediaEmpty>::create();
    message->viewsCount = 0;
    message->reactions = QSharedPointer<tl::reactions::TL_messageReactions>::create();
    return message;
}

// A file of the server as the media of a message.
inline QSharedPointer<tl::TL_messageMediaDocument> documentMedia(qint64 id, qint64 accessHash)
{
    auto document = QSharedPointer<tl::TL_document>::create();
    document->id = id;
    document->accessHash = accessHash;
    document->mimeType = "application/pdf";
    document->size = 300;
    document->thumb = QSharedPointer<tl::TL_photoSizeEmpty>::create();
    document->doctype = QSharedPointer<tl::TL_documentTypeFile>::create();
    auto media = QSharedPointer<tl::TL_messageMediaDocument>::create();
    media->document = document;
    return media;
}

inline qint32 codeOf(quint32 errorTypeId)
{
    return cvd::errorCodeForTypeId(errorTypeId);
}

} // namespace fixtures

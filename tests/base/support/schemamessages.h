#pragma once

#include "base/objects/peerid.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

#include <QSharedPointer>

// Schema senders, peers and messages as the server writes them.

inline QSharedPointer<tl::TLSenderId> schemaSender(qint32 userId)
{
    auto quenmark = QSharedPointer<tl::TL_quenmarkUserId>::create();
    quenmark->id = userId;
    auto composite = QSharedPointer<tl::TL_compositeUserIdQuenmark>::create();
    composite->id = quenmark;
    auto sender = QSharedPointer<tl::TL_senderIdUser>::create();
    sender->userId = composite;
    return sender;
}

inline QSharedPointer<tl::TLPeer> schemaPeer(const cvd::base::PeerId& peer)
{
    switch (peer.kind) {
    case cvd::base::PeerId::User: {
        auto p = QSharedPointer<tl::TL_peerUser>::create();
        p->userId = qint32(peer.id);
        return p;
    }
    case cvd::base::PeerId::Chat: {
        auto p = QSharedPointer<tl::TL_peerChat>::create();
        p->chatId = qint32(peer.id);
        return p;
    }
    case cvd::base::PeerId::Channel: {
        auto p = QSharedPointer<tl::TL_peerChannel>::create();
        p->channelId = qint32(peer.id);
        return p;
    }
    case cvd::base::PeerId::AnonymousChat: {
        auto p = QSharedPointer<tl::TL_peerAnonymousChat>::create();
        p->anonChatId = peer.id;
        return p;
    }
    default:
        return {};
    }
}

inline QSharedPointer<tl::messages::TLRichText> schemaText(const QString& text)
{
    auto rich = QSharedPointer<tl::messages::TL_richText>::create();
    rich->text = text;
    return rich;
}

// A text message of the sender to the peer.
inline QSharedPointer<tl::TL_message> schemaMessage(qint32 id, qint32 from, const cvd::base::PeerId& to,
                                                    const QString& text = {})
{
    auto m = QSharedPointer<tl::TL_message>::create();
    m->id = id;
    m->fromId = schemaSender(from);
    m->toId = schemaPeer(to);
    m->message = schemaText(text);
    m->media = QSharedPointer<tl::TL_messageMediaEmpty>::create();
    m->reactions = QSharedPointer<tl::reactions::TL_messageReactions>::create();
    return m;
}

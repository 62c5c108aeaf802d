/*
 * Builds schema objects for tests that feed messages to the client code. schemaMessage() is
 * assembled from the other helpers, which can also be used alone.
 */
#pragma once

#include "base/objects/peerid.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

#include <QSharedPointer>

// Schema senders, peers and messages as the server writes them.

inline tl::Ptr<tl::TLSenderId> schemaSender(qint32 userId)
{
    // The bare id sits two wrappers deep, so it is built from the inside out: the id object, the
    // composite, then the sender.
    auto quenmark = tl::Ptr<tl::TL_quenmarkUserId>::create();
    quenmark->id = userId;
    auto composite = tl::Ptr<tl::TL_compositeUserIdQuenmark>::create();
    composite->id = quenmark;
    auto sender = tl::Ptr<tl::TL_senderIdUser>::create();
    sender->userId = composite;
    return sender;
}

// User, chat and channel ids are narrowed to 32 bits, while an anonymous chat's id is passed on
// without a cast.
inline tl::Ptr<tl::TLPeer> schemaPeer(const cvd::base::PeerId& peer)
{
    switch (peer.kind) {
    case cvd::base::PeerId::User: {
        auto p = tl::Ptr<tl::TL_peerUser>::create();
        p->userId = qint32(peer.id);
        return p;
    }
    case cvd::base::PeerId::Chat: {
        auto p = tl::Ptr<tl::TL_peerChat>::create();
        p->chatId = qint32(peer.id);
        return p;
    }
    case cvd::base::PeerId::Channel: {
        auto p = tl::Ptr<tl::TL_peerChannel>::create();
        p->channelId = qint32(peer.id);
        return p;
    }
    case cvd::base::PeerId::AnonymousChat: {
        auto p = tl::Ptr<tl::TL_peerAnonymousChat>::create();
        p->anonChatId = peer.id;
        return p;
    }
    default:
        // Other kinds give a null pointer, which schemaMessage() would store as toId unchanged.
        return {};
    }
}

inline tl::Ptr<tl::messages::TLRichText> schemaText(const QString& text)
{
    auto rich = tl::Ptr<tl::messages::TL_richText>::create();
    rich->text = text;
    return rich;
}

// A text message of the sender to the peer.
inline tl::Ptr<tl::TL_message> schemaMessage(qint32 id, qint32 from, const cvd::base::PeerId& to,
                                             const QString& text = {})
{
    auto m = tl::Ptr<tl::TL_message>::create();
    m->id = id;
    m->fromId = schemaSender(from);
    m->toId = schemaPeer(to);
    m->message = schemaText(text);
    // Media and reactions get empty objects instead of staying null, so a reader that looks into
    // them finds a valid schema value.
    m->media = tl::Ptr<tl::TL_messageMediaEmpty>::create();
    m->reactions = tl::Ptr<tl::reactions::TL_messageReactions>::create();
    return m;
}

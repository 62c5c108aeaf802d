/*
 * Turns a peer key into the matching schema object by its kind, with the result never null, so
 * callers can pass it on without a check.
 */
#include "gui/profile/peeridtotlpeer.h"

#include "tl/generated/tl.h"

namespace cvd::gui {

tl::Ptr<tl::TLPeer> peerIdToTlPeer(const base::PeerId& peer)
{
    switch (peer.kind) {
    case base::PeerId::Chat: {
        auto chat = tl::Ptr<tl::TL_peerChat>::create();
        // Chat, channel and user ids are narrowed to 32 bits for their schema fields; the
        // anonymous chat's id below is passed without a cast.
        chat->chatId = qint32(peer.id);
        return chat;
    }
    case base::PeerId::Channel: {
        auto channel = tl::Ptr<tl::TL_peerChannel>::create();
        channel->channelId = qint32(peer.id);
        return channel;
    }
    case base::PeerId::ExternalUser: {
        auto email = tl::Ptr<tl::TL_peerEmail>::create();
        // An external user is identified by address, which has to be taken out of the key instead
        // of using its number.
        email->id = base::PeerId::emailAddress(peer);
        return email;
    }
    case base::PeerId::AnonymousChat: {
        auto chat = tl::Ptr<tl::TL_peerAnonymousChat>::create();
        chat->anonChatId = peer.id;
        return chat;
    }
    case base::PeerId::User: {
        auto user = tl::Ptr<tl::TL_peerUser>::create();
        user->userId = qint32(peer.id);
        return user;
    }
    default: {
        auto none = tl::Ptr<tl::TL_peerUser>::create();
        none->userId = 0;
        return none;
    }
    }
}

} // namespace cvd::gui

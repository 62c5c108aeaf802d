/*
 * Translates between the wire objects that name a conference's place and the two-id value the
 * service compares, with of() reading a request's peer and toTL() writing one for an update.
 */
#include "devserver/calls/conferencepeer.h"

#include "tl/generated/calls_conference.h"

namespace cvd::devserver {

ConferencePeer ConferencePeer::of(const tl::Ptr<tl::calls::conference::TLInputConferencePeer>& peer)
{
    if (peer.isNull()) {
        return {};
    }
    if (const auto* chat = peer->asInputConferencePeerChat()) {
        return ConferencePeer::chat(chat->chatId.value);
    }
    if (const auto* group = peer->asInputConferencePeerAnonymousChat()) {
        return ConferencePeer::anonymous(group->anonChatId.value);
    }
    return {};
}

tl::Ptr<tl::calls::conference::TLConferencePeer> ConferencePeer::toTL() const
{
    namespace conference = tl::calls::conference;
    if (isAnonymous()) {
        auto peer = tl::Ptr<conference::TL_conferencePeerAnonymousChat>::create();
        peer->anonChatId = anonymousGroup;
        return peer;
    }
    // A null peer also ends up here, since isAnonymous() is false for it, and becomes chat 0.
    auto peer = tl::Ptr<conference::TL_conferencePeerChat>::create();
    peer->chatId = chatId;
    return peer;
}

} // namespace cvd::devserver

/*
 * Wraps a page of messages in one of two result types, chosen by whether more messages follow.
 */
#include "devserver/dialogs/messagesreply.h"

#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

DevServer::Reply messagesReply(const QList<tl::Ptr<tl::TLMessage>>& page, bool more, qint32 count,
                               const tl::Ptr<tl::TL_mentionedUserEntities>& entities)
{
    // A null argument becomes an empty object, so the field is set in both results.
    const auto named = entities ? entities : tl::Ptr<tl::TL_mentionedUserEntities>::create();
    // Only the slice carries count; without more, the count passed in is ignored.
    if (more) {
        auto reply = tl::Ptr<tl::messages::TL_messagesSlice>::create();
        reply->count = count;
        reply->messages.append(page);
        reply->mentionedUserEntities = named;
        return DevServer::Reply::result(reply);
    }
    auto reply = tl::Ptr<tl::messages::TL_messages>::create();
    reply->messages.append(page);
    reply->mentionedUserEntities = named;
    return DevServer::Reply::result(reply);
}

} // namespace cvd::devserver

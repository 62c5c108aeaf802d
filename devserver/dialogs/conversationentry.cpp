/*
 * Fills one row of the conversation list from a chat's newest message, unread count and draft.
 */
#include "devserver/dialogs/conversationentry.h"

#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

tl::Ptr<tl::conversation::TL_conversation>
conversationEntry(const tl::Ptr<tl::TLPeer>& peer, const tl::Ptr<tl::TLMessage>& newest, qint32 unread,
                  const tl::Ptr<tl::messages::TLMessageDraft>& draft)
{
    auto conversation = tl::Ptr<tl::conversation::TL_conversation>::create();
    conversation->peer = peer;
    // The newest message is read without a null check, so callers must leave out chats that have
    // none.
    conversation->topMessage = newest->id;
    conversation->topMessageDate = newest->date;
    conversation->displayMessageDate = newest->date;
    conversation->unreadCount = unread;
    // A missing draft becomes an explicit empty one, so the field is set either way.
    conversation->draft = draft ? draft : tl::Ptr<tl::messages::TL_messageDraftEmpty>::create();
    return conversation;
}

} // namespace cvd::devserver

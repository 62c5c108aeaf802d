#pragma once

#include "tl/core/tlptr.h"

#include <QtGlobal>

namespace tl {
class TLMessage;
class TLPeer;
namespace conversation {
class TL_conversation;
} // namespace conversation
namespace messages {
class TLMessageDraft;
} // namespace messages
} // namespace tl

namespace cvd::devserver {

// A chat as the conversation list shows it: its newest message, the count the account has not
// read and the account's draft there (none when not given).
tl::Ptr<tl::conversation::TL_conversation>
conversationEntry(const tl::Ptr<tl::TLPeer>& peer, const tl::Ptr<tl::TLMessage>& newest, qint32 unread,
                  const tl::Ptr<tl::messages::TLMessageDraft>& draft = {});

} // namespace cvd::devserver

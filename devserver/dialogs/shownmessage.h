#pragma once

#include "devserver/dialogs/storeddialog.h"
#include "tl/core/tlptr.h"

namespace tl {
class TLMessage;
class TLPeer;
class TLSenderId;
} // namespace tl
namespace tl::reactions {
class TL_messageReactions;
}

namespace cvd::devserver {

// The sender of a message written by the user.
tl::Ptr<tl::TLSenderId> userSender(qint32 userId);

// The reactions of a stored message as the account sees them: the counts, its own choices latest
// first.
tl::Ptr<tl::reactions::TL_messageReactions> reactionsFor(const StoredMessage& stored, qint32 account);

// A stored message with its text and media as the account sees it, sent to the peer: a forwarded
// copy, a reply or a plain message; from the user who wrote it unless another sender is given.
tl::Ptr<tl::TLMessage> userMessage(const StoredMessage& stored, qint32 id, qint32 account,
                                   const tl::Ptr<tl::TLPeer>& to, bool unread,
                                   const tl::Ptr<tl::TLSenderId>& sender = {});

} // namespace cvd::devserver

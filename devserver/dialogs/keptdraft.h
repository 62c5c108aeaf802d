#pragma once

#include "tl/core/tlptr.h"

#include <functional>

namespace tl {
class TLInputPeer;
class TLMessage;
} // namespace tl
namespace tl::messages {
class TLInputMessageDraft;
class TLMessageDraft;
} // namespace tl::messages

namespace cvd::devserver {

// The message of the chat the peer names as the draft's owner sees it; null when that chat holds
// none (or when there is no peer).
using DraftMessageOf = std::function<tl::Ptr<tl::TLMessage>(tl::TLInputPeer* chat, qint32 id)>;

// The draft the chat keeps for one saved there now, with the messages it names: a reply's or an
// edit's message the chat does not hold goes as a deleted one, a forward keeps the originals its
// source holds and, without a source, names the saved messages.
tl::Ptr<tl::messages::TLMessageDraft> keptDraft(const tl::messages::TLInputMessageDraft& draft,
                                                tl::TLInputPeer* chat, const DraftMessageOf& messageOf);

} // namespace cvd::devserver

#pragma once

#include "base/history/history.h"
#include "base/objects/peerchangeflags.h"

#include <QVariant>

namespace cvd {

// What changes a conversation row and its place: of a peer its name, photo, alias, call state,
// online status, contact link and messages; of a history its cloud draft.
inline constexpr quint32 ConversationPeerChanges =
    base::PeerChange::Name | base::PeerChange::Photo | base::PeerChange::Alias | base::PeerChange::CallState |
    base::PeerChange::OnlineStatus | base::PeerChange::ContactLink | base::PeerChange::Messages;
inline constexpr quint32 ConversationHistoryChanges = base::HistoryChange::CloudDraft;

// The roles every conversation row answers, in the conversation list and the overall search:
// key, peer, open, kind, sort key, filter text and the joinable calls. An invalid value for any
// other role, and for a history without a peer.
QVariant conversationRowData(const base::History* history, int role);

// The current call is active and with the peer.
bool isInActiveCallWith(const base::CVPeerData* peer);

} // namespace cvd

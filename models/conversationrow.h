#pragma once

#include <QVariant>

namespace cvd::base {
class CVPeerData;
class History;
} // namespace cvd::base

namespace cvd {

// What changes a conversation row and its place: of a peer its name, photo, alias, call state,
// online status, contact link and messages; of a history its cloud draft.
inline constexpr quint32 ConversationPeerChanges = 0x200DB;
inline constexpr quint32 ConversationHistoryChanges = 0x40;

// The roles every conversation row answers, in the conversation list and the overall search:
// key, peer, open, kind, sort key, filter text and the joinable calls. An invalid value for any
// other role, and for a history without a peer.
QVariant conversationRowData(const base::History* history, int role);

// The current call is active and with the peer.
bool isInActiveCallWith(const base::CVPeerData* peer);

} // namespace cvd

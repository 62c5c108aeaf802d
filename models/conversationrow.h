#pragma once

#include <QVariant>

namespace cvd::base {
class CVPeerData;
class History;
} // namespace cvd::base

namespace cvd {

// The roles every conversation row answers, in the conversation list and the overall search:
// key, peer, open, kind, sort key, filter text and the joinable calls. An invalid value for any
// other role, and for a history without a peer.
QVariant conversationRowData(const base::History* history, int role);

// The current call is active and with the peer.
bool isInActiveCallWith(const base::CVPeerData* peer);

} // namespace cvd

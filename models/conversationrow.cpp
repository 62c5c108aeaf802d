#include "models/conversationrow.h"

#include "base/calls/callsmanager.h"
#include "base/history/history.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "models/dialogscomparator.h"
#include "models/dialogsroles.h"

namespace cvd {

bool isInActiveCallWith(const base::CVPeerData* peer)
{
    const calls::CallsManager* manager = calls::CallsManager::instance();
    if (manager == nullptr || !manager->currentCall().isActive()) {
        return false;
    }
    const base::OrgPeerId& called = manager->currentCall().participantId().peer;
    const base::OrgPeerId own = peer->orgPeerId();
    return quint32(called.organizationId) == quint32(own.organizationId) && called.peerId == own.peerId;
}

QVariant conversationRowData(const base::History* history, int role)
{
    base::CVPeerData* peer = history != nullptr ? history->peer() : nullptr;
    if (peer == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::AccessibleTextRole:
        return peer->displayName();
    case DialogsRoles::PeerIdRole:
        return QVariant::fromValue(peer->peerId());
    case DialogsRoles::PeerRole:
        return QVariant::fromValue(static_cast<void*>(peer));
    case DialogsRoles::CurrentPeerRole:
        return peer->isCurrentPeer();
    case DialogsRoles::PeerKindRole:
        return int(qint8(peer->kind()));
    case DialogsRoles::ComparatorRole:
        return QVariant::fromValue(
            DialogsComparator{peer->peerId(), history->sortDate(), peer->displayName(), 0});
    case DialogsRoles::FilterTextRole:
        if (const base::CVUser* user = peer->asUser()) {
            return user->displayName() + QStringLiteral(" @") + user->alias();
        }
        return peer->displayName();
    case DialogsRoles::CanJoinConferenceRole:
        return peer->canJoinConference() || isInActiveCallWith(peer);
    case DialogsRoles::CanJoinBroadcastRole:
        return peer->canJoinBroadcast() || isInActiveCallWith(peer);
    case DialogsRoles::CallDurationRole:
        // No value, not 0, without an active call with the peer.
        return isInActiveCallWith(peer)
                   ? QVariant(int(calls::CallsManager::instance()->currentCall().duration()))
                   : QVariant();
    default:
        return {};
    }
}

} // namespace cvd

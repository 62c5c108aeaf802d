#pragma once

#include "base/objects/peerid.h"
#include "base/objects/scheduledevent.h"

#include <tuple>

namespace tl::calls::scheduled {
class TLScheduledCall;
}

namespace cvd::base {
class CVPeerData;
}

namespace cvd::base::meetings {

// A call planned with one user or conversation.
class ScheduledCall final : public ScheduledEvent
{
public:
    // Ordered by peer kind, peer id, then call id.
    using Key = std::tuple<quint8, qint64, qint64>;

    ScheduledCall(ContextModel* model, const tl::calls::scheduled::TLScheduledCall& call, bool request);

    int kind() const override { return Call; }
    ScheduledCall* asScheduledCall() override { return this; }

    // None when the registry does not know the peer.
    const PeerId& peerId() const { return m_peerId; }
    qint64 id() const { return m_id; }
    CVPeerData* peer() const { return m_peer; }
    qint64 scheduledBy() const { return m_scheduledBy; }
    bool isAudioOnly() const { return m_audioOnly; }
    Key key() const { return {m_peerId.kind, m_peerId.id, m_id}; }

protected:
    void notifyChanged() override;

private:
    PeerId m_peerId;
    qint64 m_id;
    CVPeerData* m_peer;
    qint64 m_scheduledBy;
    bool m_audioOnly;
};

} // namespace cvd::base::meetings

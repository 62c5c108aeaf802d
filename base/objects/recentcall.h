#pragma once

#include "base/objects/cvmodelobject.h"

#include <QString>

namespace tl::calls::recent {
class TLRecentCall;
}

namespace cvd::base {

class CVPeerData;

// A call of the past, taken place or not, as the call history lists it.
class RecentCall : public CVModelObject
{
public:
    RecentCall(ContextModel* model, const tl::calls::recent::TLRecentCall& call);

    qint64 callId() const { return m_callId; }
    // Null when the registry does not know the peer.
    CVPeerData* peer() const { return m_peer; }
    const QString& title() const { return m_title; }
    // The title, or "---" for a call without one.
    QString displayTitle() const;
    bool isOutgoing() const { return m_isOutgoing; }
    qint64 createdAt() const { return m_createdAt; }
    qint32 duration() const { return m_duration; }
    bool isStarted() const { return m_isStarted; }

private:
    qint64 m_callId;
    CVPeerData* m_peer;
    QString m_title;
    bool m_isOutgoing;
    qint64 m_createdAt;
    qint32 m_duration;
    bool m_isStarted;
};

} // namespace cvd::base

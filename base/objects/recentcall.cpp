/*
 * Copies one call record from the schema into plain fields at construction. The peer is looked up
 * only then, so a null peer stays null, and a missing creation time becomes 0.
 */
#include "base/objects/recentcall.h"

#include "base/context/contextmodel.h"
#include "base/objects/scheduledevent.h"
#include "tl/generated/calls_recent.h"

namespace cvd::base {

RecentCall::RecentCall(ContextModel* model, const tl::calls::recent::TLRecentCall& call)
    : CVModelObject(model)
    , m_callId(call.callId.value)
    , m_peer(model->peer(PeerId::fromTLPeer(call.peer)))
    , m_title(call.title.toQString())
    , m_isOutgoing(call.isOutgoing)
    , m_createdAt(meetings::secondsOf(call.createdAt))
    , m_duration(call.duration.value)
    , m_isStarted(call.isStarted)
{}

QString RecentCall::displayTitle() const
{
    return m_title.isEmpty() ? QStringLiteral("---") : m_title;
}

} // namespace cvd::base

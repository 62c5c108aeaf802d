/*
 * Builds a planned call from its schema record and passes state changes on to the context. The
 * base class calls notifyChanged when setRequest or setClosed alters a value.
 */
#include "base/objects/scheduledcall.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvpeerdata.h"
#include "tl/generated/calls_scheduled.h"

namespace cvd::base::meetings {

ScheduledCall::ScheduledCall(ContextModel* model, const tl::calls::scheduled::TLScheduledCall& call,
                             bool request)
    : ScheduledEvent(model, call.title.toQString(), secondsOf(call.startAt), request)
    , m_id(call.id.value)
    , m_peer(model->peer(PeerId::fromTLPeer(call.peer)))
    , m_scheduledBy(call.scheduledBy.value)
    , m_audioOnly(call.audioOnly)
{
    // Without a known peer m_peerId keeps its default, and key() orders the call by that default
    // and the call id.
    if (m_peer) {
        m_peerId = m_peer->peerId();
    }
}

void ScheduledCall::notifyChanged()
{
    Context* ctx = context();
    ctx->notifyScheduledCallUpdated(this);
    ctx->notifyScheduledCallsChanged();
}

} // namespace cvd::base::meetings

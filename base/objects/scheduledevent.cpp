/*
 * Holds the state shared by planned calls and meetings. The setters compare first and store before
 * calling notifyChanged, so receivers read the new value, and setting the same value twice in a
 * row notifies at most once.
 */
#include "base/objects/scheduledevent.h"

#include "tl/generated/tl.h"

namespace cvd::base::meetings {

qint64 secondsOf(const tl::Ptr<tl::TLRealDateTime>& time)
{
    return time ? time->timestamp.value : 0;
}

ScheduledEvent::ScheduledEvent(ContextModel* model, const QString& title, qint64 startAt, bool request)
    : CVModelObject(model)
    , m_title(title)
    , m_startAt(startAt)
    , m_request(request)
{}

void ScheduledEvent::setRequest(bool request)
{
    if (m_request == request) {
        return;
    }
    m_request = request;
    notifyChanged();
}

void ScheduledEvent::setClosed(bool closed)
{
    if (m_closed == closed) {
        return;
    }
    m_closed = closed;
    notifyChanged();
}

} // namespace cvd::base::meetings

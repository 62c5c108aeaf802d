#pragma once

#include "base/objects/cvmodelobject.h"
#include "tl/core/tlptr.h"

#include <QSharedPointer>
#include <QString>

namespace tl {
class TLRealDateTime;
}

namespace cvd::base::meetings {

class ScheduledCall;
class ScheduledMeeting;

// The seconds since the epoch of a schema time; 0 when it is missing.
qint64 secondsOf(const tl::Ptr<tl::TLRealDateTime>& time);

// A call or meeting planned for later: its title, its start and whether it is an unanswered
// invitation or already over.
class ScheduledEvent : public CVModelObject
{
public:
    enum Kind
    {
        Meeting = 0,
        Call = 1,
    };

    ScheduledEvent(ContextModel* model, const QString& title, qint64 startAt, bool request);
    virtual ~ScheduledEvent() = default;

    ScheduledEvent(const ScheduledEvent&) = delete;
    ScheduledEvent& operator=(const ScheduledEvent&) = delete;

    virtual int kind() const = 0;
    virtual ScheduledCall* asScheduledCall() { return nullptr; }
    virtual ScheduledMeeting* asScheduledMeeting() { return nullptr; }

    const QString& title() const { return m_title; }
    qint64 startAt() const { return m_startAt; }
    bool isClosed() const { return m_closed; }
    bool isPendingRequest() const { return m_request && !m_closed; }
    bool isNotPendingRequest() const { return !isPendingRequest(); }

    // Each changes the state only when the value differs, and then tells the context once.
    void setRequest(bool request);
    void setClosed(bool closed);

protected:
    virtual void notifyChanged() = 0;

private:
    QString m_title;
    qint64 m_startAt;
    bool m_request;
    bool m_closed = false;
};

} // namespace cvd::base::meetings

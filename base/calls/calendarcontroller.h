#pragma once

#include "base/context/contextmember.h"
#include "base/context/timerange.h"
#include "base/manager/retrybackoff.h"
#include "core/asyncop.h"
#include "rpc/rpcsenderincontext.h"

#include <QObject>
#include <QTimer>

namespace cvd {
class Error;
}
namespace tl::calendar {
class TLGetCalendarResponse;
}

namespace cvd::calendar {

// The calendar of one organization: asks the server for the part of a period that the registry
// has not loaded yet and tells the context's members when the period's events are in. Owned by
// the context; one request at most is in flight, a newer period replacing it.
class CalendarController : public QObject, public base::ContextMember, public rpc::RpcSenderInContext
{
    Q_OBJECT

public:
    // Retryable failures of one period asked again before it is given up.
    static constexpr int MaxRetries = 3;

    explicit CalendarController(base::Context* context);
    ~CalendarController() override;

    IOrganizationContext* context() const override;

    // Nothing is sent for an empty period or one the registry covers already.
    void loadCalendar(const base::TimeRange& range);
    // Cancels the request in flight and a pending retry; the loaded range stays the registry's.
    void reset();

private:
    void onGetCalendar(const tl::calendar::TLGetCalendarResponse& answer, const base::TimeRange& range);
    void onGetCalendarError(const Error& error, const base::TimeRange& range);

    AsyncOp m_calendarOp;
    QTimer m_retryTimer;
    base::RetryBackoff m_backoff;
    base::TimeRange m_retryRange;
    int m_retries = 0;
};

} // namespace cvd::calendar

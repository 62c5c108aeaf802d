#include "base/calls/calendarcontroller.h"

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "core/applog.h"
#include "rpc/rpcresultcallbackwithparam.h"
#include "tl/core/error.h"
#include "tl/generated/calendar.h"
#include "tl/generated/tl.h"

namespace cvd::calendar {

namespace {

constexpr const char* LogCategory = "calendar::controller";
constexpr rpc::RpcSendOptions Options{5000, 3};

using Callback = rpc::RpcResultCallbackWithParam<CalendarController, void,
                                                 tl::calendar::TLGetCalendarResponse, base::TimeRange>;

tl::Ptr<tl::TL_realDateTime> dateTime(qint64 seconds)
{
    auto value = tl::Ptr<tl::TL_realDateTime>::create();
    value->timestamp = seconds;
    return value;
}

} // namespace

CalendarController::CalendarController(base::Context* context)
    : base::ContextMember(context)
    , m_retryTimer(this)
{
    m_retryTimer.setObjectName(QStringLiteral("calendarRetryTimer"));
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { loadCalendar(m_retryRange); });
}

CalendarController::~CalendarController() = default;

IOrganizationContext* CalendarController::context() const
{
    return base::ContextMember::context();
}

void CalendarController::loadCalendar(const base::TimeRange& range)
{
    if (range.from >= range.to) {
        return;
    }
    const base::TimeRange loaded = model()->calendarRange();
    if (range.from >= loaded.from && range.to <= loaded.to) {
        return;
    }
    m_retryTimer.stop();
    if (range.from != m_retryRange.from || range.to != m_retryRange.to) {
        m_retries = 0;
        m_backoff.reset();
    }
    base::TimeRange asked = range;
    if (loaded.from != 0 || loaded.to != 0) {
        asked.from = range.from < loaded.from ? range.from : loaded.to;
        asked.to = range.to > loaded.to ? range.to : loaded.from;
    }
    auto request = tl::Ptr<tl::calendar::TLPGetCalendar>::create();
    request->start = dateTime(asked.from);
    request->end = dateTime(asked.to);
    m_calendarOp = send(request,
                        QSharedPointer<Callback>::create(this, &CalendarController::onGetCalendar,
                                                         &CalendarController::onGetCalendarError, range),
                        Options, 0);
}

void CalendarController::reset()
{
    cancelAll();
    m_calendarOp.cancel();
    m_retryTimer.stop();
    m_backoff.reset();
    m_retries = 0;
}

void CalendarController::onGetCalendar(const tl::calendar::TLGetCalendarResponse& answer,
                                       const base::TimeRange& range)
{
    m_backoff.reset();
    m_retries = 0;
    base::ContextModel* registry = model();
    if (const tl::TL_mentionedUserEntities* entities =
            answer.mentionedUserEntities->asMentionedUserEntities()) {
        registry->addPeers(*entities);
    }
    registry->addCalendarEvents(answer.events, range);
    base::ContextMember::context()->notifyCalendarLoaded(range);
}

void CalendarController::onGetCalendarError(const Error& error, const base::TimeRange& range)
{
    // Asked again after the shared back-off, not at once (a flood wait would only be prolonged),
    // and only a few times: a server that keeps failing is reported like any other failure.
    const bool retry = error.isRetryable() && m_retries < MaxRetries;
    log(LogCategory, retry ? LogLevel::Warn : LogLevel::Error, 0, "onGetCalendarError:", error.toString());
    if (retry) {
        ++m_retries;
        m_retryRange = range;
        m_retryTimer.start(m_backoff.nextDelayMs(error));
        return;
    }
    m_backoff.reset();
    m_retries = 0;
    if (base::ApiUi* ui = base::ApiUi::instance()) {
        ui->showErrorMessage(tr("Failed to load calendar."), QString());
    }
}

} // namespace cvd::calendar

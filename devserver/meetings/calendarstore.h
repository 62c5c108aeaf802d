#pragma once

#include "devserver/countedfaults.h"
#include "devserver/fixturetable.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QSharedPointer>
#include <QStringList>

#include <functional>

namespace tl::calendar {
class TLCalendarEvent;
}

namespace cvd::devserver {

// The server's calendar: events kept as data and those of the source as the asker sees them, each
// answered to the periods its start falls in. Faults are data too: the next requests fail with an
// error code a number of times.
class CalendarStore
{
public:
    // Answers the calendar requests of the table.
    explicit CalendarStore(FixtureTable* fixtures);

    void add(const tl::Ptr<tl::calendar::TLCalendarEvent>& event);
    // The events of the asker of the request, beside those added.
    using Source = std::function<QList<tl::Ptr<tl::calendar::TLCalendarEvent>>(const DevServer::Call& call)>;
    void setSource(Source source) { m_source = std::move(source); }
    void fail(qint32 errorCode, int times = 1);

    // The periods asked, "<start> <end>" in the order the requests came, failed ones written
    // "failed <start> <end>".
    const QStringList& periods() const { return m_periods; }

private:
    DevServer::Reply answer(const DevServer::Call& call);

    QList<tl::Ptr<tl::calendar::TLCalendarEvent>> m_events;
    Source m_source;
    CountedFaults<int> m_faults;
    QStringList m_periods;
};

} // namespace cvd::devserver

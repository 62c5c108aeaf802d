#pragma once

#include "devserver/fixturetable.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QSharedPointer>
#include <QStringList>

namespace tl::calls::scheduled {
class TLScheduledCall;
}

namespace cvd::devserver {

// The server's two lists of scheduled calls, kept as data. A page holds the calls of its list
// that start after the request's offset date, earliest first and at most the request's limit; it
// is a slice while later calls remain. Faults are data too: the next requests fail with an error
// code a number of times.
class ScheduledCallStore
{
public:
    enum List
    {
        Requests,
        Calls,
    };

    // Answers the two list requests of the table.
    explicit ScheduledCallStore(FixtureTable* fixtures);

    void add(List list, const tl::Ptr<tl::calls::scheduled::TLScheduledCall>& call);
    void fail(qint32 errorCode, int times = 1);

    // The pages asked, "<list> <offset>" in the order the requests came, failed ones written
    // "failed <list> <offset>".
    const QStringList& pages() const { return m_pages; }

private:
    DevServer::Reply answer(List list, qint64 offset, qint32 limit);

    QList<tl::Ptr<tl::calls::scheduled::TLScheduledCall>> m_calls[2];
    qint32 m_errorCode = 0;
    int m_failures = 0;
    QStringList m_pages;
};

} // namespace cvd::devserver

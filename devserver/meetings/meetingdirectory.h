#pragma once

#include "devserver/fixturetable.h"
#include "devserver/pagedsearch.h"
#include "tl/core/tlptr.h"

namespace tl {
class TL_mentionedUserEntities;
}

namespace tl::calls::scheduled::meeting {
class TLScheduledMeeting;
}

namespace cvd::devserver {

// The server's meetings search: meetings listed with the names they are found by, answered a
// page at a time in the listed order with the count of hits and the peers the test gives.
// Faults are data.
class MeetingDirectory
{
public:
    explicit MeetingDirectory(FixtureTable* fixtures);

    void add(const QString& names, tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeeting> meeting)
    {
        m_meetings.add(names, std::move(meeting));
    }
    // The peers every answer carries.
    void setPeers(tl::Ptr<tl::TL_mentionedUserEntities> peers) { m_peers = std::move(peers); }
    void fail(qint32 errorCode, int times = 1) { m_meetings.fail(errorCode, times); }

    // "<query> <offset> <limit>" of every request in order; failed ones start with "failed ".
    const QStringList& events() const { return m_meetings.events(); }

private:
    PagedSearch<tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeeting>> m_meetings;
    tl::Ptr<tl::TL_mentionedUserEntities> m_peers;
};

} // namespace cvd::devserver

#pragma once

#include "devserver/fixturetable.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>

namespace tl::calls::scheduled::meeting {
class TLScheduledMeeting;
class TLScheduledMeetingParticipant;
} // namespace tl::calls::scheduled::meeting

namespace cvd::devserver {

// The server's three lists of meetings and their participants, kept as data. A page of the
// invitations or the upcoming meetings holds the meetings that start after the request's offset
// date, earliest first; a page of the previous ones those that started before it, latest first;
// at most the request's limit, a slice while more remain. A renewed invitation token is
// "token-<meeting id>-<renewal>". Faults are data too: the next requests of the store fail with an
// error code a number of times.
class ScheduledMeetingStore
{
public:
    enum List
    {
        Requests,
        Upcoming,
        Previous,
    };

    // Answers the list, participants and token requests of the table.
    explicit ScheduledMeetingStore(FixtureTable* fixtures);

    void add(List list, const tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeeting>& meeting);
    void setParticipants(
        qint64 meetingId,
        const QList<tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeetingParticipant>>& participants);
    void fail(qint32 errorCode, int times = 1);
    // A server that pages wrongly answers every page from the list's start.
    void setIgnoresOffset(bool ignores) { m_ignoresOffset = ignores; }

    // The pages asked, "<list> <offset> <limit>" in the order the requests came, failed ones
    // written "failed <list> <offset> <limit>".
    const QStringList& pages() const { return m_pages; }

private:
    DevServer::Reply page(List list, qint64 offset, qint32 limit);
    // True, counting one down, while the next request is to fail.
    bool failing();

    QList<tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeeting>> m_meetings[3];
    QMap<qint64, QList<tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeetingParticipant>>> m_participants;
    QMap<qint64, int> m_renewals;
    qint32 m_errorCode = 0;
    int m_failures = 0;
    bool m_ignoresOffset = false;
    QStringList m_pages;
};

} // namespace cvd::devserver

/*
 * Adds meetings and scheduled calls to a registry at times close to a midnight in Tokyo, and reads
 * a model back as a list of texts. meeting() and call() build the schema object, hand it to the
 * registry and return the registry's own event, which a test can then change or close. Titles come
 * from the ids, M1 or C3, so one list of titles shows both the kind and the order of the rows.
 */
#pragma once

#include "base/context/contextmodel.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/tl.h"

#include <QAbstractItemModel>
#include <QStringList>

// Meetings and scheduled calls in a registry, for the tests of the meeting and calendar lists.
namespace scheduledevents {

namespace sched = tl::calls::scheduled;

// 2027-03-01 00:30 in Tokyo, still 2027-02-28 in UTC.
constexpr qint64 HalfPastMidnight = 1803828600;
// 23:30 on 2027-02-28 in Tokyo, so Now and HalfPastMidnight fall on two different local days.
constexpr qint64 Now = HalfPastMidnight - 3600;

// The texts of one role, row by row.
inline QStringList titles(const QAbstractItemModel& model, int role)
{
    QStringList found;
    for (int row = 0; row < model.rowCount(); ++row) {
        // A row without data for the role still gives an entry, an empty string, so positions in
        // the list match the rows.
        found.append(model.index(row, 0).data(role).toString());
    }
    return found;
}

inline tl::Ptr<tl::TL_realDateTime> at(qint64 seconds)
{
    auto time = tl::Ptr<tl::TL_realDateTime>::create();
    time->timestamp = seconds;
    return time;
}

inline tl::Ptr<sched::meeting::TL_scheduledMeeting> meetingObject(qint64 id, qint64 start, qint32 chatId = 0,
                                                                  qint32 scheduledBy = 0)
{
    auto m = tl::Ptr<sched::meeting::TL_scheduledMeeting>::create();
    m->id = id;
    m->title = QStringLiteral("M%1").arg(id);
    m->startAt = at(start);
    m->chatId = chatId;
    m->scheduledBy = scheduledBy;
    return m;
}

inline cvd::base::meetings::ScheduledMeeting* meeting(cvd::base::ContextModel* model, qint64 id, qint64 start,
                                                      qint32 chatId = 0, qint32 scheduledBy = 0,
                                                      bool request = false)
{
    return model->addScheduledMeeting(*meetingObject(id, start, chatId, scheduledBy), request);
}

inline cvd::base::meetings::ScheduledCall* call(cvd::base::ContextModel* model, qint64 id, qint32 userId,
                                                qint64 start, qint32 scheduledBy = 0)
{
    auto c = tl::Ptr<sched::TL_scheduledCall>::create();
    c->id = id;
    // User 0 asks for a call without a user: its peer is then a chat peer whose id is left as
    // created.
    if (userId != 0) {
        auto peer = tl::Ptr<tl::TL_peerUser>::create();
        peer->userId = userId;
        c->peer = peer;
    } else {
        c->peer = tl::Ptr<tl::TL_peerChat>::create();
    }
    c->title = QStringLiteral("C%1").arg(id);
    c->scheduledBy = scheduledBy;
    c->startAt = at(start);
    // With true the call counts as planned, not as an invitation.
    return model->addScheduledCall(*c, true);
}

} // namespace scheduledevents

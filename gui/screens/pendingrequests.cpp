#include "gui/screens/pendingrequests.h"

#include "base/context/contextmodel.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"

#include <algorithm>

namespace cvd::gui {

int pendingMeetingRequestsCount(const base::ContextModel* model)
{
    if (model == nullptr) {
        return 0;
    }
    const QList<base::meetings::ScheduledMeeting*> meetings = model->scheduledMeetings();
    return int(
        std::count_if(meetings.cbegin(), meetings.cend(),
                      [](const base::meetings::ScheduledMeeting* m) { return m->isPendingRequest(); }));
}

int pendingCallRequestsCount(const base::ContextModel* model)
{
    if (model == nullptr) {
        return 0;
    }
    const QList<base::meetings::ScheduledCall*> calls = model->scheduledCalls();
    return int(std::count_if(calls.cbegin(), calls.cend(),
                             [](const base::meetings::ScheduledCall* c) { return c->isPendingRequest(); }));
}

} // namespace cvd::gui

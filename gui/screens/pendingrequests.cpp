#include "gui/screens/pendingrequests.h"

#include "base/context/contextmodel.h"
#include "base/objects/scheduledmeeting.h"

namespace cvd::gui {

int pendingMeetingRequestsCount(const base::ContextModel* model)
{
    return model != nullptr ? model->scheduledMeetingsCount(base::meetings::ScheduledMeeting::PendingRequest)
                            : 0;
}

int pendingCallRequestsCount(const base::ContextModel* model)
{
    // A scheduled call counts under 0 while it is a pending request.
    return model != nullptr ? model->scheduledCallsCount(0) : 0;
}

} // namespace cvd::gui

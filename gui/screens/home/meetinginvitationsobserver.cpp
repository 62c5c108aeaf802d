#include "gui/screens/home/meetinginvitationsobserver.h"

#include "gui/screens/home/homescreenmenuitem.h"
#include "gui/screens/pendingrequests.h"

namespace cvd::gui {

MeetingInvitationsObserver::MeetingInvitationsObserver(base::Context* context, HomeScreenMenuItem* item)
    : ContextMember(context)
    , m_item(item)
{}

void MeetingInvitationsObserver::onScheduledMeetingsChanged()
{
    m_item->setCounter(pendingMeetingRequestsCount(context() != nullptr ? model() : nullptr));
}

} // namespace cvd::gui

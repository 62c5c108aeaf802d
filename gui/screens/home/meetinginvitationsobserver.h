#pragma once

#include "base/context/contextmember.h"

namespace cvd::gui {

class HomeScreenMenuItem;

// Keeps the Meetings tile's counter at the context's unanswered meeting requests.
class MeetingInvitationsObserver : public base::ContextMember
{
public:
    MeetingInvitationsObserver(base::Context* context, HomeScreenMenuItem* item);

    void onScheduledMeetingsChanged() override;

private:
    HomeScreenMenuItem* m_item;
};

} // namespace cvd::gui

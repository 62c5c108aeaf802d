#pragma once

namespace cvd::base {
class ContextModel;
}

namespace cvd::gui {

// The scheduled meetings and calls of the registry that are unanswered requests to the user and
// not cancelled; 0 without a registry.
int pendingMeetingRequestsCount(const base::ContextModel* model);
int pendingCallRequestsCount(const base::ContextModel* model);

} // namespace cvd::gui

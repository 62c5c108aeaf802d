#pragma once

namespace cvd::base {
class ContextModel;
class CVUser;
} // namespace cvd::base

namespace cvd::search {

// The user already has a chat the user sees: its history is listed among the dialogs or holds a
// message. No history is made by asking.
bool hasExistingChat(base::ContextModel& model, const base::CVUser& user);

} // namespace cvd::search

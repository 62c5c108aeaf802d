#pragma once

namespace cvd::gui {

// The pages of the main screen, one per button of its menu.
enum class PageId : int
{
    Chats = 0,
    // The anonymous chats.
    Visits = 1,
    Channels = 2,
    Calls = 3,
    Meetings = 4,
    Contacts = 5,
    Settings = 6,
    Calendar = 7,
};

} // namespace cvd::gui

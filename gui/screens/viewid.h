#pragma once

namespace cvd::gui {

// The views beside the main screen's page.
enum class ViewId : int
{
    Placeholder = 1,
    History = 2,
    Profile = 3,
    MediaOverview = 4,
    BusinessProfile = 5,
};

} // namespace cvd::gui

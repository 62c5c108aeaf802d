#pragma once

namespace cvd::gui {

// The meetings opener.
void installMeetingsRegistrations();

} // namespace cvd::gui

#pragma once

namespace cvd::gui {

// The business profile view and the business opener.
void installBusinessRegistrations();

} // namespace cvd::gui

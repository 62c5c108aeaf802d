#pragma once

#include <functional>

namespace cvd::base {
class Context;
class History;
} // namespace cvd::base

namespace cvd::gui {

// After a join by link: shows the joined chat, loads the context's conferences and opens the call
// screen on the chat's running one ("Failed to join meeting call" when they cannot be loaded), then
// calls finished, also when the context went meanwhile.
void openJoinedCallScreen(base::Context* context, base::History* history, std::function<void()> finished);

} // namespace cvd::gui

#pragma once

namespace cvd::gui {

// The shared-media overview view and the preview window.
void installMediaRegistrations();

} // namespace cvd::gui

#pragma once

namespace cvd::gui {

// The shared-media overview view, the preview window and the media opener.
void installMediaRegistrations();

} // namespace cvd::gui

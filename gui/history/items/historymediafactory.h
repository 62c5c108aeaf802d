#pragma once

#include <memory>

namespace cvd::base {
class HistoryMessage;
}

namespace cvd::gui {

class HistoryMedia;

// The media item of what the message shows; null for a message without media or with a media
// that has nothing to show.
std::unique_ptr<HistoryMedia> createHistoryMedia(const base::HistoryMessage& message);

} // namespace cvd::gui

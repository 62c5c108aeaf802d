#pragma once

#include "tl/core/tlptr.h"

namespace tl {
class TLMessage;
class TLMessageMedia;
namespace conversation {
class TLInputMediaType;
}
} // namespace tl

namespace cvd::devserver {

// The media a message carries, null for none.
tl::Ptr<tl::TLMessageMedia> mediaOf(const tl::TLMessage& message);
// The media is of the kind a shared-media request asks for; documents by their document type, and
// the photos with the videos.
bool isMediaOfType(const tl::TLMessageMedia* media, const tl::conversation::TLInputMediaType& type);

} // namespace cvd::devserver

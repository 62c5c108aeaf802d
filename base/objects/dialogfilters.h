#pragma once

#include "tl/core/tlptrvector.h"
#include "tl/core/tltypeboxed.h"

namespace tl::conversation {
class TLConversationsFilter;
}
namespace tl::search {
class TLSearchMessagesFilter;
}

namespace cvd::base {

// The schema filters of one dialog category: 0 ordinary dialogs, 1 channels, 2 anonymous chats.
tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::conversation::TLConversationsFilter>>
conversationsFilters(int category);
tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::search::TLSearchMessagesFilter>>
searchMessagesFilters(int category);

} // namespace cvd::base

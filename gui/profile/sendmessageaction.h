#pragma once

namespace cvd::base {
class Context;
class CVPeerData;
} // namespace cvd::base

namespace cvd::gui {

// Opens the chat with the peer in the context's organization.
void openChatWith(base::Context* context, const base::CVPeerData* peer);

} // namespace cvd::gui

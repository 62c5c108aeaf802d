/*
 * Activates the application manager for the context's organization and the peer's id; a null peer
 * is passed as a default PeerId, and without a context or manager nothing happens.
 */
#include "gui/profile/sendmessageaction.h"

#include "base/context/context.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvpeerdata.h"

namespace cvd::gui {

void openChatWith(base::Context* context, const base::CVPeerData* peer)
{
    base::CVAppManager* manager = base::CVAppManager::instance();
    if (context == nullptr || manager == nullptr) {
        return;
    }
    manager->activateContext(context->organizationId(), peer != nullptr ? peer->peerId() : base::PeerId(),
                             true);
}

} // namespace cvd::gui

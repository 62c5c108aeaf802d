/*
 * Shows an external user's page with the shared settings and media sections and one header button
 * that opens a chat.
 */
#include "gui/profile/externaluserprofilecontent.h"

#include "base/objects/cvpeerdata.h"
#include "gui/profile/peerbuttonssection.h"
#include "gui/profile/sendmessageaction.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

ExternalUserProfileContent::ExternalUserProfileContent(ProfileView* view)
    : ProfileContent(view, px(5), px(25))
{
    addSection(settingsSection());
    addSection(mediaSection());
}

void ExternalUserProfileContent::bindPeer(base::CVPeerData* peer)
{
    m_externalUser = peer != nullptr ? peer->asExternalUser() : nullptr;
}

void ExternalUserProfileContent::refresh(quint32)
{
    // The peer is looked up when the button is clicked, so the action follows whichever peer the
    // page then has.
    setPrimaryAction([this] { openChatWith(context(), peer()); }, tr("Send Message"));
    setSecondaryAction({}, QString());
}

} // namespace cvd::gui

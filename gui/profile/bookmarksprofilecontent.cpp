/*
 * Shows the saved messages' profile with only the shared settings and media sections, and keeps
 * the bound peer's bookmarks object, or null without a peer.
 */
#include "gui/profile/bookmarksprofilecontent.h"

#include "base/objects/cvpeerdata.h"
#include "gui/profile/peerbuttonssection.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

BookmarksProfileContent::BookmarksProfileContent(ProfileView* view)
    : ProfileContent(view, px(5), px(25))
{
    addSection(settingsSection());
    addSection(mediaSection());
}

void BookmarksProfileContent::bindPeer(base::CVPeerData* peer)
{
    m_bookmarks = peer != nullptr ? peer->asBookmarks() : nullptr;
}

} // namespace cvd::gui

#pragma once

#include "gui/profile/profilecontent.h"

namespace cvd::base {
class CVBookmarks;
}

namespace cvd::gui {

// The saved messages' profile: the header and the shared sections, no actions of its own.
class BookmarksProfileContent : public ProfileContent
{
    Q_OBJECT

public:
    explicit BookmarksProfileContent(ProfileView* view);

    void loadFullInfo() override {}
    base::CVBookmarks* bookmarks() const { return m_bookmarks; }

protected:
    void bindPeer(base::CVPeerData* peer) override;
    void refresh(quint32) override {}

private:
    base::CVBookmarks* m_bookmarks = nullptr;
};

} // namespace cvd::gui

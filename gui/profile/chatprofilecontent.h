#pragma once

#include "gui/profile/profilecontent.h"

namespace cvd::base {
class CVChat;
}

namespace cvd::gui {

class ChatInfoSection;
class ChatMembersSection;

// A group chat's profile: its link, settings, shared media and members, joining, adding
// members and the photo by the user's rights in it.
class ChatProfileContent : public ProfileContent
{
    Q_OBJECT

public:
    explicit ChatProfileContent(ProfileView* view);

    void loadFullInfo() override;
    base::CVChat* chat() const { return m_chat; }
    ChatInfoSection* infoSection() const { return m_infoSection; }
    ChatMembersSection* membersSection() const { return m_membersSection; }

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;

protected:
    void bindPeer(base::CVPeerData* peer) override;
    void refresh(quint32 flags) override;
    void fillActionsMenu(ContextMenu* menu) override;

private:
    base::CVChat* m_chat = nullptr;
    ChatInfoSection* m_infoSection;
    ChatMembersSection* m_membersSection;
};

} // namespace cvd::gui

/*
 * Declares the profile content for anonymous chats, where a single bound chat drives the sections,
 * the menu and the request for full information.
 */
#pragma once

#include "gui/profile/profilecontent.h"

namespace cvd::base::anonymous {
class CVAnonymousChat;
}

namespace cvd::gui {

class AnonymousChatInfoSection;
class AnonymousChatMembersSection;

// An anonymous chat's profile: its link, settings, shared media and participants.
class AnonymousChatProfileContent : public ProfileContent
{
    Q_OBJECT

public:
    explicit AnonymousChatProfileContent(ProfileView* view);

    void loadFullInfo() override;
    base::anonymous::CVAnonymousChat* anonymousChat() const { return m_anonymousChat; }
    AnonymousChatMembersSection* membersSection() const { return m_membersSection; }

protected:
    // Has to run before refresh, which reads the chat stored here.
    void bindPeer(base::CVPeerData* peer) override;
    void refresh(quint32 flags) override;
    void fillActionsMenu(ContextMenu* menu) override;

private:
    // Null while no chat is bound; refresh, fillActionsMenu and loadFullInfo check for that.
    base::anonymous::CVAnonymousChat* m_anonymousChat = nullptr;
    AnonymousChatInfoSection* m_infoSection;
    AnonymousChatMembersSection* m_membersSection;
};

} // namespace cvd::gui

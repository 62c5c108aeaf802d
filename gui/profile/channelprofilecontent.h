#pragma once

#include "gui/profile/profilecontent.h"

namespace cvd::base {
class CVChannel;
}

namespace cvd::gui {

class ChannelInfoSection;

// A channel's profile: link and "about", signatures, joining, its photo, leaving or deleting it
// by the user's role in it.
class ChannelProfileContent : public ProfileContent
{
    Q_OBJECT

public:
    explicit ChannelProfileContent(ProfileView* view);

    void loadFullInfo() override;
    base::CVChannel* channel() const { return m_channel; }
    ChannelInfoSection* infoSection() const { return m_infoSection; }

public slots:
    void onDeleteConversationConfirmed();

protected:
    void bindPeer(base::CVPeerData* peer) override;
    void refresh(quint32 flags) override;
    void fillActionsMenu(ContextMenu* menu) override;
    void deleteConversation() override;

private:
    // The members list, or the users to add, after asking the server for the current members.
    void showMembers(bool addMode);

    base::CVChannel* m_channel = nullptr;
    ChannelInfoSection* m_infoSection;
};

} // namespace cvd::gui

#pragma once

#include "base/context/contextmember.h"
#include "gui/widgets/toolbox.h"

namespace cvd {
class ModelConversationMembers;
}

namespace cvd::base {
class CVConversationPeer;
}

namespace cvd::gui {

class UsersList;

// The members of a group chat, dropped down from the chat's title bar: up to five rows at a time,
// a click opens the member's profile.
class ChatMembersSelector : public ToolBox, public base::ContextMember
{
    Q_OBJECT

public:
    static constexpr int Width = 250;
    static constexpr int RowHeight = 55;
    static constexpr int ShownRows = 5;

    ChatMembersSelector(QWidget* parent, base::Context* context);
    ~ChatMembersSelector() override;

    // Null shows nothing; the list keeps following the context for the next chat.
    void setConversation(base::CVConversationPeer* conversation);
    base::CVConversationPeer* conversation() const { return m_conversation; }
    UsersList* list() const { return m_list; }

    int contentWidth() const override;
    int contentHeight() const override;

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onContextCleared() override;

protected:
    void prepareToShow() override;
    void layoutContent() override;

private:
    base::CVConversationPeer* m_conversation = nullptr;
    ModelConversationMembers* m_model;
    UsersList* m_list;
};

} // namespace cvd::gui

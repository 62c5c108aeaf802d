#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd {
class ModelConversationAddMembers;
class ModelConversationMembers;
} // namespace cvd

namespace cvd::base {
class CVConversationPeer;
struct PeerId;
} // namespace cvd::base

namespace cvd::gui {

class UsersList;

// A conversation's members to look at, or the users to pick and add to it. Adding stays open,
// busy, until the server took the new members.
class ConversationMembersDialog : public ContextDialog
{
    Q_OBJECT

public:
    ConversationMembersDialog(base::CVConversationPeer* conversation, bool addMode);
    ~ConversationMembersDialog() override;

    bool isAddMode() const { return m_addMode; }
    UsersList* list() const { return m_list; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    void onPeerClicked(const base::PeerId& peer);

    base::CVConversationPeer* m_conversation;
    bool m_addMode;
    ModelConversationMembers* m_members;
    ModelConversationAddMembers* m_candidates;
    UsersList* m_list;
};

} // namespace cvd::gui

#pragma once

#include "base/context/contextmember.h"
#include "gui/profile/peersection.h"

#include <QModelIndex>

namespace cvd::base {
class CVChat;
struct PeerId;
} // namespace cvd::base

namespace cvd {
class ModelConversationMembers;
}

namespace cvd::gui {

class UsersList;

// A group chat's members: a click opens the member's profile, and those who may remove members
// get "Remove" on every row, asked first.
class ChatMembersSection : public PeerSection, public base::ContextMember
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 55;
    static constexpr int MaxWidth = 300;

    ChatMembersSection(QWidget* parent, base::Context* context);
    ~ChatMembersSection() override;

    void setChat(base::CVPeerData* chat);
    base::CVChat* chat() const { return m_chat; }
    UsersList* list() const { return m_list; }
    ModelConversationMembers* model() const { return m_model; }

    bool isEmpty() const override;

public slots:
    void onUserRemoveClicked(const QModelIndex& index);
    void onUserClicked(const cvd::base::PeerId& pid);
    void deleteMember();

protected:
    void applyPeer(base::CVPeerData* peer) override;
    QSize layoutBody(int width, int left, int top) override;

private:
    base::CVChat* m_chat = nullptr;
    ModelConversationMembers* m_model;
    UsersList* m_list;
};

} // namespace cvd::gui

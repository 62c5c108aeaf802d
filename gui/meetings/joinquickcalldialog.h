#pragma once

#include "base/context/contextmember.h"
#include "base/objects/invitationinfo.h"
#include "core/asyncop.h"
#include "gui/widgets/messagebox.h"

#include <QTimer>

namespace cvd::gui {

// Asks whether to join the quick meeting of an invite link; on yes it joins its chat by the token,
// opens the chat once the context has its history and then the call screen of its conference.
class JoinQuickCallDialog : public MessageBox, public base::ContextMember
{
    Q_OBJECT

public:
    // How long the chat may take to arrive after the join.
    static constexpr int ChatWaitMs = 15000;

    JoinQuickCallDialog(const base::InvitationInfo& invitation, base::Context* context);
    ~JoinQuickCallDialog() override;

    const base::InvitationInfo& invitation() const { return m_invitation; }
    QTimer& chatWait() { return m_chatWait; }

    bool apply() override;
    bool isHistoriesListener() const override { return true; }
    void onHistoryCreated(base::History* history) override;

private:
    void onJoined();
    void onChatLate();
    // Opens the chat and then its call; once.
    void openChat(base::History* history);

    base::InvitationInfo m_invitation;
    AsyncOp m_request;
    QTimer m_chatWait;
    bool m_waiting = false;
};

} // namespace cvd::gui

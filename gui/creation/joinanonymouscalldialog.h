#pragma once

#include "base/objects/invitationinfo.h"
#include "gui/widgets/contextdialog.h"

#include <QTimer>

namespace cvd::gui {

class LineInput;

// Joins the anonymous group of a call invitation under a name of the user's choice, first the
// user's own, after leaving any running call; once the group's chat arrives it opens and then the
// group's running conference call.
class JoinAnonymousCallDialog : public ContextDialog
{
    Q_OBJECT

public:
    // How long the group's chat may take to arrive after the join.
    static constexpr int ChatWaitMs = 15000;

    JoinAnonymousCallDialog(const base::InvitationInfo& invitation, base::Context* context);

    const base::InvitationInfo& invitation() const { return m_invitation; }
    LineInput* nameInput() const { return m_name; }
    QTimer& chatWait() { return m_chatWait; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

    bool isHistoriesListener() const override { return true; }
    void onHistoryCreated(base::History* history) override;

private:
    void onJoined();
    void onChatLate();
    // Opens the chat and then its call; once.
    void openChat(base::History* history);

    base::InvitationInfo m_invitation;
    LineInput* m_name;
    QTimer m_chatWait;
    bool m_joining = false;
    bool m_waiting = false;
};

} // namespace cvd::gui

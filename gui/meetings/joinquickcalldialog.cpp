/*
 * Carries a join through three waits: the server's answer, the arrival of the chat's history and
 * the loading of its call. The dialog stays open and busy during them and closes itself only at
 * the end. m_waiting marks the stretch between the answer and the history, so that a history
 * created at another time is ignored. A timer bounds that stretch.
 */
#include "gui/meetings/joinquickcalldialog.h"

#include "base/api/apiwrapper.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "core/applog.h"
#include "core/inlinecommands.h"
#include "gui/meetings/joinedcallscreen.h"
#include "gui/screens/uifacade.h"
#include "tl/core/error.h"

#include <QPointer>

namespace cvd::gui {

// The title is escaped before it is put into the question, so that it cannot act as inline
// commands there.
JoinQuickCallDialog::JoinQuickCallDialog(const base::InvitationInfo& invitation, base::Context* context)
    : MessageBox(tr("Do you want to join meeting '%0'?")
                     .replace(QLatin1String("%0"), escapeCommands(invitation.title())),
                 MessageBox::YesNo, false)
    , ContextMember(context)
    , m_invitation(invitation)
{
    m_chatWait.setSingleShot(true);
    m_chatWait.setInterval(ChatWaitMs);
    connect(&m_chatWait, &QTimer::timeout, this, &JoinQuickCallDialog::onChatLate);
}

JoinQuickCallDialog::~JoinQuickCallDialog()
{
    // The request's callbacks capture this object, so the request must not outlive it.
    m_request.cancel();
}

bool JoinQuickCallDialog::apply()
{
    base::Context* own = context();
    if (own == nullptr) {
        return true;
    }
    if (calls::CallControl* control = calls::CallControl::instance()) {
        // Left, not ended: the call goes on for the others, also a meeting the user leads.
        control->dropCall(CallDropType::Leave);
    }
    setBusy(true);
    m_request = own->apiWrapper()->joinConversationByToken(
        m_invitation.token(), [this] { onJoined(); },
        [this](const Error& error) {
            log(nullptr, LogLevel::Error, 0, "joinConversationByToken", error.toString());
            setBusy(false);
            UiFacade::instance()->showMessage(tr("Failed to join meeting"), QString());
        });
    // False keeps the dialog open; openChat's callback finishes it later, and after a failure the
    // user can try again.
    return false;
}

void JoinQuickCallDialog::onJoined()
{
    m_waiting = true;
    // The chat may be known already, and then no history is created for it.
    base::History* history = context() != nullptr ? model()->history(m_invitation.peer(), false) : nullptr;
    if (history != nullptr) {
        openChat(history);
    } else {
        // Without a context the history also counts as missing, so this wait ends in onChatLate.
        m_chatWait.start();
    }
}

void JoinQuickCallDialog::onChatLate()
{
    // A history created after this point no longer opens the chat.
    m_waiting = false;
    setBusy(false);
    UiFacade::instance()->showMessage(tr("Failed to join meeting"), QString());
}

void JoinQuickCallDialog::onHistoryCreated(base::History* history)
{
    if (m_waiting && history != nullptr && history->peerId() == m_invitation.peer()) {
        openChat(history);
    }
}

void JoinQuickCallDialog::openChat(base::History* history)
{
    // Cleared before anything else, so a further onHistoryCreated or the timer cannot start a
    // second opening.
    m_waiting = false;
    m_chatWait.stop();
    base::Context* own = context();
    if (own == nullptr) {
        return;
    }
    // The calls may finish loading after the dialog has been closed, hence the weak pointer.
    const QPointer<JoinQuickCallDialog> self(this);
    openJoinedCallScreen(own, history, [self] {
        if (self != nullptr) {
            self->finish();
        }
    });
}

} // namespace cvd::gui

/*
 * Joins a group by the invitation's token and then waits for its chat, since a successful answer
 * does not bring the history with it. onJoined takes a history that exists already or starts the
 * timer, after which either onHistoryCreated or onChatLate ends the wait. m_joining covers the
 * request and m_waiting the time after it. openChat hands the history to the call screen, whose
 * callback finishes the dialog.
 */
#include "gui/creation/joinanonymouscalldialog.h"

#include "base/api/apiwrapper.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/creation/joinanonymouschatdialog.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/meetings/joinedcallscreen.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"

#include <QPointer>

namespace cvd::gui {

JoinAnonymousCallDialog::JoinAnonymousCallDialog(const base::InvitationInfo& invitation,
                                                 base::Context* context)
    : ContextDialog(context, tr("Join the anonymous call"), tr("Join"), tr("Cancel"),
                    makeDialogStyle(guiStyle(), 300, 0, 30, 30))
    , m_invitation(invitation)
    , m_name(makeDialogInput(this, tr("Your name"), false, config::serverConfig().maxFirstNameLength))
{
    m_name->setMandatory(true);
    m_name->setText(JoinAnonymousChatDialog::ownName(context));
    connect(m_name, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    setFocusProxy(m_name);
    m_chatWait.setSingleShot(true);
    m_chatWait.setInterval(ChatWaitMs);
    connect(&m_chatWait, &QTimer::timeout, this, &JoinAnonymousCallDialog::onChatLate);
}

bool JoinAnonymousCallDialog::validate()
{
    // Both flags are needed: m_joining is cleared when the answer arrives, and without m_waiting
    // the user could join again while the chat is still awaited.
    return !m_name->text().isEmpty() && !m_joining && !m_waiting;
}

bool JoinAnonymousCallDialog::apply()
{
    // No control means there is no call to leave, and the join goes on.
    if (calls::CallControl* control = calls::CallControl::instance()) {
        // Left, not ended: the call goes on for the others, also a meeting the user leads.
        control->dropCall(CallDropType::Leave);
    }
    base::Context* own = base::ContextMember::context();
    if (own == nullptr) {
        return false;
    }
    setBusy(true);
    m_joining = true;
    // The request belongs to the context's wrapper and not to this dialog, so its answer may come
    // after the dialog was deleted. The QPointer is null then and the answer is dropped.
    QPointer<JoinAnonymousCallDialog> self(this);
    own->apiWrapper()->joinAnonymousConversationByToken(
        m_invitation.token(), m_name->text(), [self](bool joined) {
            if (self.isNull()) {
                return;
            }
            self->m_joining = false;
            if (joined) {
                self->onJoined();
                return;
            }
            UiFacade::instance()->showErrorMessage(tr("An error occured. Please try again."), QString());
            self->setBusy(false);
        });
    return false;
}

void JoinAnonymousCallDialog::onJoined()
{
    m_waiting = true;
    // A chat the context held already gets no new history.
    base::ContextModel* registry =
        base::ContextMember::context() != nullptr ? base::ContextMember::model() : nullptr;
    // Without this lookup a chat held already would never be noticed, as onHistoryCreated would
    // not be called for it, and the timer would report a failure after 15 seconds.
    base::History* history = registry != nullptr ? registry->history(m_invitation.peer(), false) : nullptr;
    if (history != nullptr) {
        openChat(history);
    } else {
        m_chatWait.start();
    }
}

void JoinAnonymousCallDialog::onChatLate()
{
    // Cleared first so that a history arriving from now on is ignored by onHistoryCreated.
    m_waiting = false;
    UiFacade::instance()->showMessage(tr("Unable to join meeting call"), QString());
    finish();
}

void JoinAnonymousCallDialog::onHistoryCreated(base::History* history)
{
    // Only the awaited chat counts: the context creates histories for anything that arrives.
    if (m_waiting && history != nullptr && history->peerId() == m_invitation.peer()) {
        openChat(history);
    }
}

void JoinAnonymousCallDialog::openChat(base::History* history)
{
    // Ending the wait before anything else keeps a second history event from opening the screen
    // again and the timer from reporting a failure after the chat was found.
    m_waiting = false;
    m_chatWait.stop();
    base::Context* own = base::ContextMember::context();
    if (own == nullptr) {
        return;
    }
    // The callback may run after the user closed the dialog, so it checks that there is still one
    // to finish.
    const QPointer<JoinAnonymousCallDialog> self(this);
    openJoinedCallScreen(own, history, [self] {
        if (self != nullptr) {
            self->finish();
        }
    });
}

int JoinAnonymousCallDialog::contentHeight() const
{
    return m_name->sizeHint().height();
}

void JoinAnonymousCallDialog::layoutContent()
{
    m_name->setGeometry(0, 0, contentWidth(), m_name->sizeHint().height());
}

} // namespace cvd::gui

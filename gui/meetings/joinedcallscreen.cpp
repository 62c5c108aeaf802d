/*
 * Shows the chat at once, then waits for the context's conferences to load before it can look up
 * the call, with both outcomes of the load ending in the caller's callback.
 */
#include "gui/meetings/joinedcallscreen.h"

#include "base/calls/callscontroller.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/objects/conferencecall.h"
#include "base/objects/joinableconferencecall.h"
#include "gui/screens/pages/mainscreenpage.h"
#include "gui/screens/uifacade.h"

#include <QCoreApplication>
#include <QPointer>

namespace cvd::gui {

void openJoinedCallScreen(base::Context* context, base::History* history, std::function<void()> finished)
{
    const base::PeerId chat = history->peerId();
    UiFacade::instance()->showPeerHistory(history->peer());
    UiFacade::instance()->showMainPage(PageId::Chats);
    // The answer comes later, so the context is held weakly and the chat by its id; the history
    // pointer is not kept past this call.
    const QPointer<base::Context> owner(context);
    context->callsController()->loadConferenceCalls(
        [owner, chat, finished] {
            base::ConferenceCall* call = owner != nullptr ? owner->model()->conferenceCall(chat) : nullptr;
            // A chat without a running conference, or a context that has gone, opens no call
            // screen and shows no message.
            if (call != nullptr) {
                UiFacade::instance()->showCallScreen(
                    base::JoinableConferenceCall{call, base::InvitationInfo()});
            }
            finished();
        },
        [finished] {
            UiFacade::instance()->showMessage(
                QCoreApplication::translate("cvd::gui::JoinedCallScreen", "Failed to join meeting call"),
                QString());
            finished();
        });
}

} // namespace cvd::gui

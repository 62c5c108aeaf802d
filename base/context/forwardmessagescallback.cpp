/*
 * Turns a click on a recipient into a forward. The constructor reduces the messages to keys, and
 * onPeerClicked looks them up in the model again, so no message pointer is held while the user
 * chooses.
 */
#include "base/context/forwardmessagescallback.h"

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/history/draft.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvpeerdata.h"
#include "core/clock.h"

namespace cvd::base {

ForwardMessagesCallback::ForwardMessagesCallback(const QList<HistoryMessage*>& messages, Context* context)
    : m_context(context)
{
    for (const HistoryMessage* message : messages) {
        m_messages.append(MessageKey{message->peerId(), message->id()});
    }
}

void ForwardMessagesCallback::onPeerClicked(const PeerId& peer)
{
    ContextModel* model = m_context->model();
    CVPeerData* target = model->peer(peer);
    // Checked before the current chat changes, so a refused click leaves the user where they were.
    if (target == nullptr || target->isReadOnly()) {
        if (ApiUi* ui = ApiUi::instance()) {
            ui->showMessage(tr("Conversation is readonly."), QString());
        }
        return;
    }
    // The chat opens even when none of the messages is left to forward.
    m_context->setCurrentPeer(peer, false);
    QList<HistoryMessage*> messages;
    for (const MessageKey& key : std::as_const(m_messages)) {
        if (HistoryMessage* message = model->message(key)) {
            messages.append(message);
        }
    }
    if (messages.isEmpty()) {
        return;
    }
    // The first message found stands for the source of all: its history's peer goes into the
    // draft.
    History* source = messages.first()->history();
    if (target->isBookmarks()) {
        m_context->controller()->forwardMessages(messages.first()->peerId(), peer, messages);
        return;
    }
    History* history = model->history(peer, false);
    if (history == nullptr || source == nullptr) {
        return;
    }
    auto draft = std::make_unique<Draft>(Draft::Forward, QString(), Clock::instance().serverNow());
    draft->setForward(source->peer(), messages);
    // The history takes ownership of the draft.
    history->setDraft(std::move(draft));
}

} // namespace cvd::base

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
    : m_messages(messages)
    , m_context(context)
{}

void ForwardMessagesCallback::onPeerClicked(const PeerId& peer)
{
    ContextModel* model = m_context->model();
    CVPeerData* target = model->peer(peer);
    if (target == nullptr || target->isReadOnly()) {
        if (ApiUi* ui = ApiUi::instance()) {
            ui->showMessage(tr("Conversation is readonly."), QString());
        }
        return;
    }
    m_context->setCurrentPeer(peer, false);
    if (m_messages.isEmpty()) {
        return;
    }
    History* source = m_messages.first()->history();
    if (target->isBookmarks()) {
        m_context->controller()->forwardMessages(m_messages.first()->peerId(), peer, m_messages);
        return;
    }
    History* history = model->history(peer, false);
    if (history == nullptr || source == nullptr) {
        return;
    }
    auto draft = std::make_unique<Draft>(Draft::Forward, QString(), Clock::instance().serverNow());
    draft->setForward(source->peer(), m_messages);
    history->setDraft(std::move(draft));
}

} // namespace cvd::base

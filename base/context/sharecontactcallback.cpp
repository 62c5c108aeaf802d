/*
 * Handles one click: a chat that is missing or read-only gets a message, and any other chat
 * receives the stored contact and becomes the current one.
 */
#include "base/context/sharecontactcallback.h"

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvpeerdata.h"

namespace cvd::base {

ShareContactCallback::ShareContactCallback(const PeerId& contact, Context* context)
    : m_contact(contact)
    , m_context(context)
{}

void ShareContactCallback::onPeerClicked(const PeerId& peer)
{
    CVPeerData* target = m_context->model()->peer(peer);
    // An id without an entry in the model ends like a read-only chat: nothing is sent and the
    // current chat stays.
    if (target == nullptr || target->isReadOnly()) {
        if (ApiUi* ui = ApiUi::instance()) {
            ui->showMessage(tr("Conversation is readonly."), QString());
        }
        return;
    }
    m_context->controller()->sendContact(peer, m_contact);
    m_context->setCurrentPeer(peer, false);
}

} // namespace cvd::base

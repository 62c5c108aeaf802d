/*
 * Turns clicks on links, bot buttons and reactions into requests, messages and screens. The object
 * installs itself as the current LinkActions for its lifetime. Button presses, choices and
 * reactions go through the context of the peer they concern, while aliases, text for the open chat
 * and message links use the active context; when the needed context is missing the click does
 * nothing.
 */
#include "app/applinkactions.h"

#include "base/api/apiui.h"
#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/context/messagekey.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvpeerdata.h"
#include "gui/screens/uifacade.h"
#include "tl/generated/tl.h"

#include <limits>

namespace cvd {

namespace {

// The wrapper's bot requests carry the bot's id in 32 bits.
bool fitsBotId(qint64 senderId)
{
    // Both ends are included: 2147483647 passes, while 2147483648 is refused, since the callers'
    // cast to qint32 would turn it into -2147483648, a different id.
    return senderId >= std::numeric_limits<qint32>::min() && senderId <= std::numeric_limits<qint32>::max();
}

// A null peer gives a null context, so callers that test the context need no separate test of the
// peer.
base::Context* contextOf(base::CVPeerData* peer)
{
    return peer != nullptr ? peer->context() : nullptr;
}

} // namespace

AppLinkActions::AppLinkActions(SaveFileChooser chooser)
    : m_chooser(std::move(chooser))
{
    LinkActions::install(this);
}

AppLinkActions::~AppLinkActions()
{
    // Clears the slot only while it still holds this object; an object installed later stays.
    if (LinkActions::current() == this) {
        LinkActions::install(nullptr);
    }
}

void AppLinkActions::resolveAlias(const QString& alias)
{
    if (base::Context* context = base::activeContext()) {
        context->apiWrapper()->resolveAlias(alias);
    }
}

void AppLinkActions::sendToOpenChat(const QString& text)
{
    base::Context* context = base::activeContext();
    // With no chat open the text is dropped.
    if (context == nullptr || context->currentPeerId().isNone()) {
        return;
    }
    // The empty media object goes with a message that is text alone.
    context->controller()->sendMessage(context->currentPeerId(), text,
                                       tl::Ptr<tl::TL_messageMediaEmpty>::create(), nullptr);
}

void AppLinkActions::clickButton(base::CVPeerData* peer, qint64 senderId, qint32 messageId, qint32 value)
{
    base::Context* context = contextOf(peer);
    if (context != nullptr && fitsBotId(senderId)) {
        context->apiWrapper()->clickButton(peer, qint32(senderId), messageId, value);
    }
}

void AppLinkActions::submitChoice(base::CVPeerData* peer, qint64 senderId, qint32 messageId,
                                  const QStringList& choices)
{
    base::Context* context = contextOf(peer);
    if (context != nullptr && fitsBotId(senderId)) {
        context->apiWrapper()->submitChoice(peer, qint32(senderId), messageId, choices);
    }
}

void AppLinkActions::toggleReaction(base::CVPeerData* peer, qint32 messageId, const QString& reaction)
{
    base::Context* context = contextOf(peer);
    if (context != nullptr) {
        context->controller()->sendReaction(peer->peerId(), messageId, reaction);
    }
}

void AppLinkActions::showPeerInfo(base::CVPeerData* peer)
{
    if (base::ApiUi* ui = base::ApiUi::instance(); ui != nullptr && peer != nullptr) {
        ui->showPeerInfo(peer);
    }
}

void AppLinkActions::openMessage(const base::MessageKey& key)
{
    base::Context* context = base::activeContext();
    if (context == nullptr || !context->knowsPeer(key.peer)) {
        return;
    }
    // A chat can be known to the context while the model gives no data for it; the message id is
    // not used then.
    if (base::CVPeerData* peer = context->model()->peer(key.peer)) {
        gui::UiFacade::instance()->showHistoryAt(peer, key.id);
    } else {
        context->setCurrentPeer(key.peer);
    }
}

void AppLinkActions::showAnonymousBusinessProfile(base::anonymous::CVAnonymousUser* user)
{
    gui::UiFacade::instance()->showAnonymousBusinessProfile(user);
}

void AppLinkActions::showMessage(const QString& text)
{
    if (base::ApiUi* ui = base::ApiUi::instance()) {
        ui->showMessage(text, QString());
    }
}

void AppLinkActions::selectSaveFile(const QString& name, const QString& filter,
                                    std::function<void(const QString&)> chosen)
{
    // Without a chooser the callback is never called, so callers must not wait for it; calling an
    // empty std::function would throw.
    if (m_chooser) {
        m_chooser(name, filter, std::move(chosen));
    }
}

} // namespace cvd

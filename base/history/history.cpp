#include "base/history/history.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/historymessage.h"
#include "base/history/historyservicemessage.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "core/clock.h"
#include "tl/generated/tl.h"

namespace cvd::base {

History::History(ContextModel* model, CVPeerData* peer)
    : CVModelObject(model)
    , m_peer(peer)
{
    m_peer->setHistory(this);
}

History::~History()
{
    m_peer->clearHistory();
}

PeerId History::peerId() const
{
    return m_peer->peerId();
}

void History::addToDialogs()
{
    if (m_inDialogs) {
        return;
    }
    m_inDialogs = true;
    context()->queuePeerUpdate(m_peer, PeerChange::ListedInDialogs | PeerChange::Messages);
}

void History::setTopMessage(qint32 id, qint32 unreadCount)
{
    m_topMessageId = id;
    m_unreadCount = unreadCount;
}

void History::setTopMessageDate(qint32 date)
{
    if (date <= m_topMessageDate) {
        return;
    }
    m_topMessageDate = date;
    context()->queuePeerUpdate(m_peer, PeerChange::Messages);
}

void History::updateUnreadBar()
{
    m_unreadBarItem = nullptr;
    for (HistoryItem* item : std::as_const(m_items)) {
        const auto* message = static_cast<HistoryMessage*>(item);
        if (!message->isOut() && !message->isRead() && !message->isDeleted()) {
            m_unreadBarItem = item;
            return;
        }
    }
}

HistoryMessage* History::addMessage(const QSharedPointer<tl::TLMessage>& object, bool detached)
{
    if (object.isNull()) {
        return nullptr;
    }
    if (HistoryMessage* known = model()->message(MessageKey{peerId(), object->id.value})) {
        return known;
    }
    HistoryMessage* message = nullptr;
    if (auto* service = object->asMessageService()) {
        message = new HistoryServiceMessage(this, *service);
    } else {
        message = new HistoryMessage(this, *object);
    }
    model()->registerMessage(message);
    if (!detached) {
        appendItem(message);
    }
    return message;
}

HistoryMessage* History::createForwardCopy(qint32 localId, anonymous::CVAnonymousUser* sender,
                                           const HistoryMessage* source)
{
    auto* copy = new HistoryMessage(this, localId);
    CVUser* self = model()->selfUser();
    copy->setSender(sender != nullptr ? static_cast<CVSender*>(sender)
                                      : (self != nullptr ? self->asSender() : nullptr));
    copy->setOut(true);
    copy->setText(source->text());
    copy->setHasMedia(source->hasMedia());
    copy->setDate(Clock::instance().serverNow());
    if (!model()->registerMessage(copy)) {
        delete copy;
        return nullptr;
    }
    appendItem(copy);
    return copy;
}

void History::appendItem(HistoryMessage* message)
{
    m_items.append(message);
    // A local message is always the newest one; server ids widen the known range.
    if (message->isLocal() || message->id() >= m_topMessageId) {
        m_lastMessage = message;
        if (!message->isLocal()) {
            m_topMessageId = message->id();
        }
    }
    m_layoutInvalid = true;
    queueUpdate(HistoryChange::Layout |
                (message->isOut() || message->isRead() ? 0 : HistoryChange::UnreadAdded));
}

void History::onItemChanged(HistoryItem* item, bool relayout)
{
    m_changedItems.insert(item);
    if (relayout) {
        m_layoutInvalid = true;
        queueUpdate(HistoryChange::Layout);
    }
}

void History::queueUpdate(quint32 flags)
{
    context()->queueHistoryUpdate(this, flags);
}

} // namespace cvd::base

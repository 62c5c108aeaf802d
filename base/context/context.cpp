#include "base/context/context.h"

#include "base/context/contextcontroller.h"
#include "base/context/contextmember.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/peerchangeflags.h"
#include "base/updates/updateshandlerbase.h"
#include "tl/core/cvlobject.h"

namespace cvd::base {

Context::Context()
    : m_controller(std::make_unique<ContextController>(this))
    , m_model(std::make_unique<ContextModel>(this))
{}

Context::~Context()
{
    forEachMember([](ContextMember* member) { member->onContextDestroyed(); });
    m_members.clear();
    m_model.reset();
}

void Context::queuePeerUpdate(CVPeerData* peer, quint32 flags)
{
    m_pendingPeers[peer] |= flags;
    if (!m_peersUpdateQueued) {
        m_peersUpdateQueued = true;
        QMetaObject::invokeMethod(this, &Context::handlePeersUpdate, Qt::QueuedConnection);
    }
}

void Context::queueFullPeerUpdate(CVPeerData* peer)
{
    queuePeerUpdate(peer, PeerChange::Full);
}

void Context::handlePeersUpdate()
{
    m_peersUpdateQueued = false;
    // Taken out first: changes queued by a hook go to the next walk.
    const QHash<CVPeerData*, quint32> pending = std::exchange(m_pendingPeers, {});
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        forEachMember([&it](ContextMember* member) { member->onPeerUpdated(it.key(), it.value()); });
    }
}

void Context::notifyPeerInfoUpdated(quint64 value)
{
    forEachMember([value](ContextMember* member) { member->onPeerInfoUpdated(value); });
}

void Context::notifyUserAdded(CVUser* user)
{
    forEachMember([user](ContextMember* member) { member->onUserAdded(user); });
}

void Context::notifyScheduledCallUpdated(meetings::ScheduledCall* call)
{
    forEachMember([call](ContextMember* member) { member->onScheduledCallUpdated(call); });
}

void Context::notifyScheduledCallsChanged()
{
    forEachMember([](ContextMember* member) { member->onScheduledCallsChanged(); });
}

void Context::notifyScheduledMeetingUpdated(meetings::ScheduledMeeting* meeting)
{
    forEachMember([meeting](ContextMember* member) { member->onScheduledMeetingUpdated(meeting); });
}

void Context::notifyScheduledMeetingsChanged()
{
    forEachMember([](ContextMember* member) { member->onScheduledMeetingsChanged(); });
}

void Context::setUpdatesHandlers(std::unique_ptr<UpdatesHandlerBase> user,
                                 std::unique_ptr<UpdatesHandlerBase> transient)
{
    m_userUpdatesHandler = std::move(user);
    m_transientUpdatesHandler = std::move(transient);
    if (m_userUpdatesHandler) {
        m_userUpdatesHandler->setDifferenceRequestedChanged([] {
            if (CVAppManager* manager = CVAppManager::instance()) {
                manager->onUpdatesSyncChanged();
            }
        });
    }
}

void Context::clear()
{
    cancelRequests();
    m_controller->clear();
    for (UpdatesHandlerBase* handler : {m_userUpdatesHandler.get(), m_transientUpdatesHandler.get()}) {
        if (handler != nullptr) {
            handler->setPaused(true);
            handler->onReset();
        }
    }
    dropPeerUpdates();
    forEachMember([](ContextMember* member) { member->onContextCleared(); });
    m_model->reset();
}

void Context::startUpdates()
{
    for (UpdatesHandlerBase* handler : {m_userUpdatesHandler.get(), m_transientUpdatesHandler.get()}) {
        if (handler != nullptr) {
            handler->setPaused(false);
            handler->onStart();
        }
    }
}

void Context::pauseUpdates()
{
    for (UpdatesHandlerBase* handler : {m_userUpdatesHandler.get(), m_transientUpdatesHandler.get()}) {
        if (handler != nullptr) {
            handler->setPaused(true);
            handler->onPause();
        }
    }
}

void Context::resyncUpdates()
{
    for (UpdatesHandlerBase* handler : {m_userUpdatesHandler.get(), m_transientUpdatesHandler.get()}) {
        if (handler != nullptr) {
            handler->resync();
        }
    }
}

bool Context::isFetchingDifference() const
{
    return m_userUpdatesHandler && m_userUpdatesHandler->isDifferenceRequested();
}

bool Context::handleUserUpdates(const QSharedPointer<tl::core::CVLObject>& container)
{
    if (!m_userUpdatesHandler || !acceptsUpdates(*container)) {
        return false;
    }
    return m_userUpdatesHandler->handle(container);
}

bool Context::handleTransientUpdates(const QSharedPointer<tl::core::CVLObject>& container)
{
    if (!m_transientUpdatesHandler || !acceptsUpdates(*container)) {
        return false;
    }
    return m_transientUpdatesHandler->handle(container);
}

} // namespace cvd::base

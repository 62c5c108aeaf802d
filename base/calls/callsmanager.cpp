#include "base/calls/callsmanager.h"

#include "base/calls/callwatcher.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/peerchangeflags.h"

namespace cvd::calls {

namespace {

CallsManager* g_instance = nullptr;

QList<CallWatcher*>& watchers()
{
    static QList<CallWatcher*> list;
    return list;
}

} // namespace

CallsManager::~CallsManager()
{
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

CallsManager* CallsManager::instance()
{
    return g_instance;
}

void CallsManager::setInstance(CallsManager* manager)
{
    g_instance = manager;
}

void CallsManager::addWatcher(CallWatcher* watcher)
{
    watchers().append(watcher);
}

void CallsManager::removeWatcher(CallWatcher* watcher)
{
    watchers().removeOne(watcher);
}

void CallsManager::setCallState(CallStates state)
{
    if (m_currentCall.m_state == state) {
        return;
    }
    m_currentCall.m_state = state;
    // A watcher may go away while it hears of the change.
    const QList<CallWatcher*> snapshot = watchers();
    for (CallWatcher* watcher : snapshot) {
        if (watchers().contains(watcher)) {
            watcher->onCallStateChanged(state);
        }
    }
    const base::OrgPeerId& peer = m_currentCall.participantId().peer;
    base::Context* context = base::findContext(qint32(peer.organizationId));
    base::ContextModel* registry = context != nullptr ? context->model() : nullptr;
    if (base::CVPeerData* data = registry != nullptr ? registry->peer(peer.peerId) : nullptr) {
        context->queuePeerUpdate(data, base::PeerChange::CallState);
    }
}

} // namespace cvd::calls

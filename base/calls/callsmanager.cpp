/*
 * Holds the installed manager and the list of watchers, and turns a change of the current call's
 * state into calls in a fixed order: watchers, the engine's entry actions, then the peer update of
 * the call's chat. The list is separate from the instance, so watchers can register before a
 * manager is installed and stay registered when it is replaced.
 */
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

CallsManager::CallsManager()
{
    // Synchronous, so that every watcher hears of a change inside setState.
    QObject::connect(&m_currentCall, &CallEntity::stateChanged, &m_currentCall,
                     [this] { notifyStateChanged(); });
}

CallsManager::~CallsManager()
{
    // A manager that was already replaced must not unset its successor.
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

CallSignaling* CallSignaling::instance()
{
    return g_instance;
}

CallControl* CallControl::instance()
{
    return g_instance;
}

const CallEntity* CallsManager::installedCall()
{
    return g_instance != nullptr ? &g_instance->m_currentCall : nullptr;
}

void CallsManager::addWatcher(CallWatcher* watcher)
{
    watchers().append(watcher);
}

void CallsManager::removeWatcher(CallWatcher* watcher)
{
    watchers().removeOne(watcher);
}

void CallsManager::notifyStateChanged()
{
    // Taken before the walk: the entry actions get the state that began it, while each watcher
    // gets the state at its own turn.
    const CallStates state = m_currentCall.state();
    // A watcher may go away while it hears of the change; one added hears of the next.
    const QList<CallWatcher*> snapshot = watchers();
    for (CallWatcher* watcher : snapshot) {
        // The snapshot may hold a destroyed watcher, so its pointer is only compared until the
        // live list confirms it.
        if (watchers().contains(watcher)) {
            watcher->onCallStateChanged(m_currentCall.state());
        }
    }
    onCallStateChanged(state);
    refreshPeer();
}

void CallsManager::refreshPeer()
{
    // Without a context, model or registered peer there is nothing to update.
    base::Context* context = base::findContext(m_currentCall.organizationId());
    base::ContextModel* registry = context != nullptr ? context->model() : nullptr;
    if (base::CVPeerData* data = registry != nullptr ? registry->peer(m_currentCall.peerId()) : nullptr) {
        context->queuePeerUpdate(data, base::PeerChange::CallState);
    }
}

} // namespace cvd::calls

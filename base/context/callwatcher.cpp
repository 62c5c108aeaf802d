/*
 * Keeps the living watchers in a set that constructor and destructor maintain, and reports a state
 * by walking a copy, in no fixed order.
 */
#include "base/context/callwatcher.h"

#include <QList>
#include <QSet>

namespace cvd::base {

namespace {

QSet<CallWatcher*>& watchers()
{
    static QSet<CallWatcher*> set;
    return set;
}

} // namespace

CallWatcher::CallWatcher()
{
    watchers().insert(this);
}

CallWatcher::~CallWatcher()
{
    watchers().remove(this);
}

void CallWatcher::notifyCallStateChanged(CallState state)
{
    const QList<CallWatcher*> snapshot(watchers().cbegin(), watchers().cend());
    for (CallWatcher* watcher : snapshot) {
        // An earlier callback may have destroyed this watcher; the copied pointer must not be
        // followed then.
        if (watchers().contains(watcher)) {
            watcher->onCallStateChanged(state);
        }
    }
}

} // namespace cvd::base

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

qint64 g_currentCallId = 0;

} // namespace

CallWatcher::CallWatcher()
{
    watchers().insert(this);
}

CallWatcher::~CallWatcher()
{
    watchers().remove(this);
}

qint64 CallWatcher::currentCallId()
{
    return g_currentCallId;
}

void CallWatcher::setCurrentCall(qint64 callId, CallState state)
{
    g_currentCallId = callId;
    const QList<CallWatcher*> snapshot(watchers().cbegin(), watchers().cend());
    for (CallWatcher* watcher : snapshot) {
        if (watchers().contains(watcher)) {
            watcher->onCallStateChanged(state);
        }
    }
}

} // namespace cvd::base

/*
 * Ties registration to lifetime: the constructor adds the watcher, the destructor removes it.
 */
#include "base/calls/callwatcher.h"

#include "base/calls/callsmanager.h"

namespace cvd::calls {

CallWatcher::CallWatcher()
{
    CallsManager::addWatcher(this);
}

CallWatcher::~CallWatcher()
{
    CallsManager::removeWatcher(this);
}

} // namespace cvd::calls

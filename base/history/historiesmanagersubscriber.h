#pragma once

#include "base/history/sharedmediatype.h"

namespace cvd::base {

class History;

// Hears how the histories manager loads the histories; a subscriber ignores other histories
// than its own and removes itself before it goes.
class HistoriesManagerSubscriber
{
public:
    virtual ~HistoriesManagerSubscriber() = default;

    // Messages were added to the history by a slice.
    virtual void onHistoryLoaded(History* history) = 0;
    // An older, newer or around request of the history failed.
    virtual void onHistoryLoadFailed(History* history) = 0;
    // An older slice brought the first unread message into the loaded part.
    virtual void onUnreadBarLoaded(History* history) = 0;
    // A request of the history started or ended: HistoriesManager::isLoading tells which.
    virtual void onLoadingChanged(History* history) = 0;
    // A page of the history's shared media of the kind was registered.
    virtual void onMediaLoaded(History* history, SharedMediaType type) = 0;
};

} // namespace cvd::base

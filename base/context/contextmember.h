#pragma once

#include "base/context/timerange.h"

#include <QtGlobal>

namespace cvd::base {

class Context;
class ContextModel;
class CVPeerData;
class CVUser;
class CVFileMedia;
class History;
class HistoryItem;
class HistoryMessage;
class RecentCall;

namespace anonymous {
class CVAnonymousUser;
}

namespace meetings {
class ScheduledCall;
class ScheduledMeeting;
} // namespace meetings

// An object whose life is tied to one context: it stays in the context's member set while both
// live and hears of the context's events through these hooks, which do nothing by default.
class ContextMember
{
public:
    explicit ContextMember(Context* context);
    virtual ~ContextMember();

    ContextMember(const ContextMember&) = delete;
    ContextMember& operator=(const ContextMember&) = delete;

    Context* context() const { return m_context; }
    // The registry of the member's context; valid only while it has one.
    ContextModel* model() const;
    // Moves the member to another context (or to none) and tells it with onContextChanged.
    void setContext(Context* context);

    virtual void onContextCleared() {}
    // The context is being destroyed; the base forgets it so the destructor touches nothing.
    virtual void onContextDestroyed();
    virtual void onContextChanged(Context*) {}
    virtual void onActivePeerChanged(CVPeerData*, bool) {}
    virtual void onPeerUpdated(CVPeerData*, quint32) {}
    virtual void onPeerClickCallbackChanged(bool) {}
    virtual void onPeerInfoUpdated(quint64) {}
    virtual void onFileMediaLoaded(CVFileMedia*) {}
    virtual void onFileMediaLoadFailed(CVFileMedia*) {}
    virtual void onMessageSent(CVPeerData*) {}
    virtual void onStatusPrivacyChanged(int) {}
    virtual void onUserAdded(CVUser*) {}
    virtual void onScheduledCallAdded(meetings::ScheduledCall*) {}
    virtual void onScheduledCallUpdated(meetings::ScheduledCall*) {}
    virtual void onRecentCallAdded(RecentCall*) {}
    virtual void onScheduledCallsChanged() {}
    virtual void onScheduledMeetingAdded(meetings::ScheduledMeeting*) {}
    virtual void onScheduledMeetingUpdated(meetings::ScheduledMeeting*) {}
    virtual void onScheduledMeetingsChanged() {}
    // Only members that answer true receive the history hooks below.
    virtual bool isHistoriesListener() const { return false; }
    virtual void onHistoryCreated(History*) {}
    virtual void onHistoryUpdated(History*, quint32) {}
    virtual void onHistoryCleared(History*) {}
    virtual void onHistoryIdUpdated(quint64) {}
    virtual void onMessageChanged(HistoryMessage*) {}
    // The calendar of the period is in the registry.
    virtual void onCalendarLoaded(const TimeRange&) {}
    virtual void onRolesChanged() {}
    virtual void onBusinessProfileLoaded(CVPeerData*) {}
    virtual void onBusinessProfileLoaded(anonymous::CVAnonymousUser*) {}

private:
    Context* m_context = nullptr;
};

} // namespace cvd::base

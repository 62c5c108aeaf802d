#pragma once

#include "tl/core/tlptr.h"

#include <QSharedPointer>
#include <QtGlobal>

namespace tl {
class TLNotifySettingState;
}

namespace cvd::base {

// The notification choice of a kind of chat or of one peer: enabled (muteUntil 0), disabled
// (muteUntil INT32_MAX) or muted until a server time, and whether the text is shown.
struct NotifySettingState
{
    static constexpr qint32 Disabled = 0x7FFFFFFF;

    qint32 muteUntil = 0;
    bool showPreviews = true;

    NotifySettingState() = default;
    NotifySettingState(bool enabled, bool showPreviews)
        : muteUntil(enabled ? 0 : Disabled)
        , showPreviews(showPreviews)
    {}

    static NotifySettingState muted(qint32 until, bool showPreviews)
    {
        NotifySettingState state;
        state.muteUntil = until;
        state.showPreviews = showPreviews;
        return state;
    }

    // A mute that has run out counts as enabled; a disabled state never is.
    bool isEnabledAt(qint32 serverTime) const { return muteUntil < serverTime; }
    bool isMutedAt(qint32 serverTime) const { return !isEnabledAt(serverTime); }
    NotifySettingState toggled(qint32 serverTime) const
    {
        return NotifySettingState(!isEnabledAt(serverTime), showPreviews);
    }
    bool differs(const NotifySettingState& other) const
    {
        return muteUntil != other.muteUntil || showPreviews != other.showPreviews;
    }
    friend bool operator==(const NotifySettingState& a, const NotifySettingState& b) { return !a.differs(b); }

    tl::Ptr<tl::TLNotifySettingState> toTL() const;
    static NotifySettingState fromTL(const tl::TLNotifySettingState& state);
};

} // namespace cvd::base

/*
 * Maps the single muteUntil number to the three schema constructors and back, with showPreviews
 * carried by all of them.
 */
#include "base/objects/notifysettingstate.h"

#include "tl/generated/tl.h"

namespace cvd::base {

tl::Ptr<tl::TLNotifySettingState> NotifySettingState::toTL() const
{
    tl::Ptr<tl::TLNotifySettingState> state;
    // The two special values must be tested before the muted case: 0x7FFFFFFF is disabled and 0 is
    // enabled, so just the remaining values are sent as a time.
    if (muteUntil == Disabled) {
        state = tl::Ptr<tl::TL_notifySettingStateDisabled>::create();
    } else if (muteUntil == 0) {
        state = tl::Ptr<tl::TL_notifySettingStateEnabled>::create();
    } else {
        const auto mutedState = tl::Ptr<tl::TL_notifySettingStateMuted>::create();
        mutedState->muteUntil = muteUntil;
        state = mutedState;
    }
    state->showPreviews = showPreviews;
    return state;
}

NotifySettingState NotifySettingState::fromTL(const tl::TLNotifySettingState& state)
{
    NotifySettingState result;
    result.showPreviews = state.showPreviews;
    switch (state.typeId()) {
    case tl::TL_notifySettingStateMuted::TypeId:
        result.muteUntil = static_cast<const tl::TL_notifySettingStateMuted&>(state).muteUntil;
        break;
    case tl::TL_notifySettingStateDisabled::TypeId:
        result.muteUntil = Disabled;
        break;
    // The enabled constructor, and any unknown one, keeps muteUntil at 0.
    default:
        break;
    }
    return result;
}

} // namespace cvd::base

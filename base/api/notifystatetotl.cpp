#include "base/api/notifystatetotl.h"

#include "base/manager/notifysettingstate.h"
#include "tl/generated/tl.h"

namespace cvd::base {

QSharedPointer<tl::TLNotifySettingState> notifyStateToTL(qint32 muteUntil, bool showPreviews)
{
    NotifySettingState state;
    state.muteUntil = muteUntil;
    state.showPreviews = showPreviews;
    return state.toTL();
}

} // namespace cvd::base

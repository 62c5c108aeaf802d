#pragma once

#include <QSharedPointer>

namespace tl {
class TLNotifySettingState;
}

namespace cvd::base {

// The TL form of a notification state given by its values (0x7FFFFFFF off, 0 on, else muted
// until then). Kept apart because the peers and the account manager each declare a
// NotifySettingState of their own, which no file can include together.
QSharedPointer<tl::TLNotifySettingState> notifyStateToTL(qint32 muteUntil, bool showPreviews);

} // namespace cvd::base

#pragma once

#include <QMetaType>

namespace cvd {

// The state of the current call.
enum class CallStates : int
{
    INACTIVE = 0,
    CONNECTING = 1,
    PREACTIVE = 2,
    ACTIVE = 3,
    RECONNECTING = 4,
    UPGRADING = 5,
    ERROR = 6,
    // A moderated conference that the account created is handed over instead of dropped.
    HANDING_OVER = 7,
    // A conference joined again after the server still held the old presence.
    REJOINING = 8,
    DISCONNECTING = 9,
};

// What the call diagnostics show for a state; "N/A" for the unnamed ones.
const char* callStateText(CallStates state);

// The media connections of a call; also the index of their diagnostics.
enum class CallRtc : int
{
    OneToOne = 0,
    AudioRoom = 1,
    VideoPublish = 2,
    VideoSubscription = 3,
};

// The media a call carries: the signaling's audio-only flag is Audio, its absence Video; None until
// a call has one.
enum class CallTypes : int
{
    None = -1,
    Video = 0,
    Audio = 1,
    ScreenSharing = 2,
};

// The quality layer of a subscribed video; -1 while none is chosen.
enum class CallVideoSubstream : int
{
    None = -1,
    Low = 0,
    High = 1,
};

using tcallid = qint64;
using tsubscriptionid = qint32;

} // namespace cvd

Q_DECLARE_METATYPE(cvd::CallStates)
Q_DECLARE_METATYPE(cvd::CallRtc)

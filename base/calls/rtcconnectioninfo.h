#pragma once

#include "base/calls/callstates.h"
#include "base/objects/callparticipantid.h"

#include <QList>
#include <QString>

namespace cvd::calls {

// The diagnostic texts of one media connection.
struct RtcConnectionInfo
{
    QString offer;
    QString answer;
    QList<QString> localCandidates;
    QList<QString> remoteCandidates;
    QString statistics;
};

// One conference video subscription.
struct VideoSubscriptionInfo
{
    RtcConnectionInfo connection;
    CallVideoSubstream substream = CallVideoSubstream::None;
    bool videoMuted = false;
    base::CallParticipantId participant;
};

} // namespace cvd::calls

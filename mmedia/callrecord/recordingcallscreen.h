#pragma once

#include "base/calls/callstates.h"

#include <QObject>

namespace cvd::calls {

// The call screen as the combined call video follows it: the user's choice of the central video
// and the clicks on the videos. The program's call screen provides one while it exists.
class RecordingCallScreen : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // 0 while the screen shows no remote video in the centre.
    virtual tsubscriptionid centralSubscriptionId() const = 0;

signals:
    void videoClicked(cvd::tsubscriptionid subscriptionId);
    void videoHovered(cvd::tsubscriptionid subscriptionId);
    void scrollVideosButtonClicked(qint32 direction);
};

} // namespace cvd::calls

#pragma once

#include "base/calls/callstates.h"

#include <QImage>

namespace cvd::calls {

// The hidden copy of the call's video surface that the combined call video shows. The program's
// windows make it (the call screen's kind of surface, marked as recording, 1280 x 720).
class RecordingSurface
{
public:
    virtual ~RecordingSurface() = default;

    virtual void attachToCall() = 0;
    virtual void detachFromCall() = 0;
    virtual void selectDefaultVideo() = 0;
    virtual void selectRemoteVideo(tsubscriptionid subscriptionId) = 0;
    virtual bool hasVideo(tsubscriptionid subscriptionId) const = 0;
    // 0 while the central video is not a remote one.
    virtual tsubscriptionid centralSubscriptionId() const = 0;
    virtual void ensureVideoLayoutVisible() = 0;
    virtual void scrollVideos(qint32 direction) = 0;
    // Draws the surface with its background and children at (0, 0) of the picture.
    virtual void render(QImage& picture) = 0;

protected:
    RecordingSurface() = default;
    RecordingSurface(const RecordingSurface&) = default;
    RecordingSurface& operator=(const RecordingSurface&) = default;
};

} // namespace cvd::calls

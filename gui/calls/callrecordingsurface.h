#pragma once

#include "mmedia/callrecord/recordingsurface.h"

namespace cvd::gui {

class CallVideoSurface;

// The combined call video's own call video surface: hidden, 1280 x 720, without paging buttons,
// bound to the call while the recording runs.
class CallRecordingSurface : public calls::RecordingSurface
{
public:
    CallRecordingSurface();
    ~CallRecordingSurface() override;

    CallVideoSurface* surface() const { return m_surface; }

    void attachToCall() override;
    void detachFromCall() override;
    void selectDefaultVideo() override;
    void selectRemoteVideo(tsubscriptionid subscriptionId) override;
    bool hasVideo(tsubscriptionid subscriptionId) const override;
    tsubscriptionid centralSubscriptionId() const override;
    void ensureVideoLayoutVisible() override;
    void scrollVideos(qint32 direction) override;
    void render(QImage& picture) override;

private:
    CallVideoSurface* m_surface;
};

} // namespace cvd::gui

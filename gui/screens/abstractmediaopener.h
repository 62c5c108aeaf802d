#pragma once

#include "base/history/sharedmediatype.h"

#include <QSharedPointer>

namespace cvd::base {
class CVPeerData;
}

namespace cvd::mmedia {
class MediaTrackBase;
}

namespace cvd::gui {

// The shared-media overview and the audio bar as UiFacade opens them; the media room installs its
// opener with UiFacade::setMediaOpener.
class AbstractMediaOpener
{
public:
    virtual ~AbstractMediaOpener() = default;

    virtual void showMediaOverview(base::SharedMediaType kind, base::CVPeerData* peer) = 0;
    virtual void showSharedMedia(base::SharedMediaType kind, base::CVPeerData* peer) = 0;
    virtual base::SharedMediaType mediaOverviewKind() const = 0;
    virtual void showAudioPlayer(const QSharedPointer<mmedia::MediaTrackBase>& track) = 0;
};

} // namespace cvd::gui

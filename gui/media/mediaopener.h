#pragma once

#include "gui/screens/abstractmediaopener.h"

namespace cvd::gui {

class UiFacade;

// Opens the main screen's shared-media overview and hands tracks to its audio bar.
class MediaOpener : public AbstractMediaOpener
{
public:
    explicit MediaOpener(UiFacade* facade)
        : m_facade(facade)
    {}

    void showMediaOverview(base::SharedMediaType kind, base::CVPeerData* peer) override;
    void showSharedMedia(base::SharedMediaType kind, base::CVPeerData* peer) override;
    base::SharedMediaType mediaOverviewKind() const override;
    void showAudioPlayer(const QSharedPointer<mmedia::MediaTrackBase>& track) override;

private:
    UiFacade* m_facade;
};

} // namespace cvd::gui

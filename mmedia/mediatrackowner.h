#pragma once

namespace cvd::mmedia {

class MediaTrackBase;

// What shows a track apart from its chat item (the audio player bar): told when the track's
// item goes away.
class MediaTrackOwner
{
public:
    virtual ~MediaTrackOwner() = default;
    virtual void onTrackDetached(MediaTrackBase* track) = 0;

protected:
    MediaTrackOwner() = default;
    MediaTrackOwner(const MediaTrackOwner&) = default;
    MediaTrackOwner& operator=(const MediaTrackOwner&) = default;
};

} // namespace cvd::mmedia

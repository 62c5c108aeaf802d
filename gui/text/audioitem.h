#pragma once

#include <QSharedPointer>

namespace cvd::mmedia {
class MediaTrackBase;
}

namespace cvd::base {

class CVAudioMedia;

// What the link of a voice-message item reads of it.
class AudioItem
{
public:
    virtual ~AudioItem() = default;

    virtual CVAudioMedia* audio() const = 0;
    // The track the player plays the voice message from; null where there is none.
    virtual QSharedPointer<mmedia::MediaTrackBase> playbackTrack() { return {}; }

protected:
    AudioItem() = default;
    AudioItem(const AudioItem&) = default;
    AudioItem& operator=(const AudioItem&) = default;
};

} // namespace cvd::base

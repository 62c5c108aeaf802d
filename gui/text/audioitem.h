#pragma once

namespace cvd::base {

class CVAudioMedia;

// What the link of a voice-message item reads of it. Stands in for the chat history's voice
// message items, which implement it once they exist.
class AudioItem
{
public:
    virtual ~AudioItem() = default;

    virtual CVAudioMedia* audio() const = 0;

protected:
    AudioItem() = default;
    AudioItem(const AudioItem&) = default;
    AudioItem& operator=(const AudioItem&) = default;
};

} // namespace cvd::base

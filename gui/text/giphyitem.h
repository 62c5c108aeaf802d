#pragma once

namespace cvd::base {

class CVGiphyMedia;
class HistoryMessage;

// What the link of a GIF item reads of it.
class GiphyItem
{
public:
    virtual ~GiphyItem() = default;

    virtual CVGiphyMedia* giphy() const = 0;
    // The message the item shows; null when it stands alone.
    virtual HistoryMessage* parent() const { return nullptr; }
    // Stops the item's own inline playback.
    virtual void stopPlayback() {}

protected:
    GiphyItem() = default;
    GiphyItem(const GiphyItem&) = default;
    GiphyItem& operator=(const GiphyItem&) = default;
};

} // namespace cvd::base

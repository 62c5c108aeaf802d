#pragma once

namespace cvd::base {

class CVGiphyMedia;

// What the link of a GIF item reads of it.
class GiphyItem
{
public:
    virtual ~GiphyItem() = default;

    virtual CVGiphyMedia* giphy() const = 0;

protected:
    GiphyItem() = default;
    GiphyItem(const GiphyItem&) = default;
    GiphyItem& operator=(const GiphyItem&) = default;
};

} // namespace cvd::base

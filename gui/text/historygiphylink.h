#pragma once

#include "gui/text/link.h"

namespace cvd::base {

class GiphyItem;

// The GIF of an item. A click cancels a running load, or loads a GIF that is not loaded, trying
// its next source after a failed one; a click on a loaded GIF stops its playback and shows it in
// the media preview.
class HistoryGiphyLink : public Link
{
public:
    explicit HistoryGiphyLink(GiphyItem* item)
        : m_item(item)
    {}

    LinkKind kind() const override { return LinkKind::HistoryGiphy; }
    void onClick() override;
    bool equals(const Link* other) const override;
    void detach() override { m_item = nullptr; }

private:
    GiphyItem* m_item;
};

} // namespace cvd::base

#pragma once

#include <QtGlobal>

namespace cvd::base {

// The GIF picker's side of the GIF media it makes: the tile showing a media id is repainted.
class GiphyMediaOwner
{
public:
    virtual ~GiphyMediaOwner() = default;

    // Marks the tile for repainting; marks of one event-loop turn are handled together.
    virtual void updateTile(qint64 id) = 0;

protected:
    GiphyMediaOwner() = default;
    GiphyMediaOwner(const GiphyMediaOwner&) = default;
    GiphyMediaOwner& operator=(const GiphyMediaOwner&) = default;
};

} // namespace cvd::base

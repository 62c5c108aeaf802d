#pragma once

#include <QImage>

namespace cvd::devserver {

// The demo's photos, drawn at start: a landscape per index (a sky, a sun and hills in the index's
// colours, the sun a little further along each time), so the demo chats hold pictures that the
// preview and the shared-media overview can page through.
class DemoPhotos
{
public:
    static constexpr int Count = 6;
    static constexpr int Width = 960;
    static constexpr int Height = 640;

    // Photo `index` of the demo, 0 to Count - 1.
    static QImage photo(int index);
};

} // namespace cvd::devserver

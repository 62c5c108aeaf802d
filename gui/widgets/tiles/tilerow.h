#pragma once

#include <QList>

namespace cvd::gui {

class TileLayout;
class TileLayoutItem;

// One packed row of a tile layout; its tiles belong to the layout.
struct TileRow
{
    TileLayout* layout = nullptr;
    int index = 0;
    int y = 0;
    // The available width and the row height when the row was made.
    int width = 0;
    float height = 0.0f;
    QList<TileLayoutItem*> items;
    float aspectSum = 0.0f;
};

} // namespace cvd::gui

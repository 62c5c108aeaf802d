#pragma once

#include <QObject>

namespace cvd {
class SingleQueuedCall;
}

namespace cvd::gui {

class TileLayout;

// Repaints the tiles whose updates a layout collected, once per pass of the event loop.
class TileLayoutItemUpdater : public QObject
{
    Q_OBJECT

public:
    explicit TileLayoutItemUpdater(TileLayout* layout);

    void request();

public slots:
    void handleItemsUpdate();

private:
    TileLayout* m_layout;
    SingleQueuedCall* m_call;
};

} // namespace cvd::gui

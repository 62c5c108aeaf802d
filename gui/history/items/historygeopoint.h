#pragma once

#include "gui/history/items/historymedia.h"
#include "gui/text/richtext.h"

namespace cvd::gui {

// A shared location: a round location icon and the coordinates, with the map link of a valid
// point.
class HistoryGeoPoint final : public HistoryMedia
{
public:
    HistoryGeoPoint(double latitude, double longitude);

    std::unique_ptr<HistoryMedia> clone() const override;
    int type() const override { return MediaGeoPoint; }
    void onMediaUpdated() override {}
    QString text() const override { return tr("Location"); }
    int resizeGetHeight(int availableWidth) override;
    void paint(QPainter& painter, int x, int y) override;
    void paintRow(QPainter& painter, int x, int y, int width, int height, bool selected) override;

    const RichText& label() const { return m_label; }

private:
    double m_latitude;
    double m_longitude;
    RichText m_label;
};

} // namespace cvd::gui

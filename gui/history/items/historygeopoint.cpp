/*
 * Shows a map position as a round location icon with a label, in a bubble or a list row. The
 * constructor checks the coordinates and prepares the label and the map link, and nothing changes
 * them afterwards. Layout measures the label, and the two paint methods draw the same parts with
 * different placing and colours.
 */
#include "gui/history/items/historygeopoint.h"

#include "core/deploymentsettings.h"
#include "core/geopoint.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/textoptions.h"
#include "gui/style/guistyle.h"
#include "gui/text/textlink.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int Circle = 40;
constexpr int Gap = 8;

} // namespace

HistoryGeoPoint::HistoryGeoPoint(double latitude, double longitude)
    : HistoryMedia(nullptr)
    , m_latitude(latitude)
    , m_longitude(longitude)
{
    // The limits themselves are valid, so 90 and -180 pass. Outside them the item keeps a fixed
    // label and returns before a link is set.
    if (latitude < -90 || latitude > 90 || longitude < -180 || longitude > 180) {
        m_label.setText(historyFont(13), QStringLiteral("invalid position"), PlainTextOptions);
        return;
    }
    // Four decimals are always written: 52.52 and 13.405 become "52.5200, 13.4050".
    m_label.setText(historyFont(13),
                    QStringLiteral("%1, %2").arg(latitude, 0, 'f', 4).arg(longitude, 0, 'f', 4),
                    PlainTextOptions);
    setLink(base::LinkPtr(new TextLink(
        mapLink(config::DeploymentSettings::current().webMapUrl, GeoPoint{latitude, longitude}), true)));
}

std::unique_ptr<HistoryMedia> HistoryGeoPoint::clone() const
{
    // Goes through the constructor again, so the copy repeats the range check and gets its own
    // link.
    return std::make_unique<HistoryGeoPoint>(m_latitude, m_longitude);
}

int HistoryGeoPoint::resizeGetHeight(int availableWidth)
{
    // The label width is rounded up from 64ths of a pixel. The time needs room beside the circle
    // too, so the wider of the two counts.
    const int w =
        historyPx(Circle) + qMax((m_label.naturalWidth() + 63) >> 6, ownerTimeWidth()) + historyPx(Gap);
    setSize(qMin(w, availableWidth), historyPx(Circle));
    return height();
}

void HistoryGeoPoint::paint(QPainter& painter, int x, int y)
{
    const bool out = ownerIsOutgoingBubble();
    const QRect circle(x, y, historyPx(Circle), historyPx(Circle));
    paintCircle(painter, circle, out ? StyleColor(152, 210, 146) : guiStyle().color(ColorSlot::Accent));
    paintIconCentered(painter, circle, out ? IconSlot::LocationOut : IconSlot::Location);
    painter.setPen(guiStyle().color(ColorSlot::DarkGreyText).color());
    const int left = x + historyPx(Circle) + historyPx(Gap);
    m_label.paintElided(painter, left, y, width() - historyPx(Circle) - historyPx(Gap), 1,
                        Qt::AlignLeft | Qt::AlignVCenter);
}

void HistoryGeoPoint::paintRow(QPainter& painter, int x, int y, int w, int h, bool selected)
{
    if (selected) {
        painter.fillRect(QRect(x, y, w, h), guiStyle().color(ColorSlot::PlaceholderBackground).color());
    }
    const int side = historyPx(Circle);
    // Extra row height is split evenly: unscaled, a row of 60 gives d = 5 and puts the circle 10
    // below the top.
    const int d = (h - 2 * historyPx(5) - side) / 2;
    const QRect circle(x + historyPx(10) + d, y + historyPx(5) + d, side, side);
    paintCircle(painter, circle, guiStyle().color(ColorSlot::Accent));
    paintIconCentered(painter, circle, IconSlot::Location);
    painter.setPen(guiStyle().color(ColorSlot::DarkGreyText).color());
    const int labelHeight = m_label.font()->height;
    // The label is centred on the circle here, while in the bubble it starts at the top. With a
    // side of 40 and a label of 16 it begins 12 lower.
    m_label.paintElided(painter, circle.right() + 1 + historyPx(Gap), circle.top() + (side - labelHeight) / 2,
                        w - 2 * historyPx(10) - historyPx(Gap) - side, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace cvd::gui

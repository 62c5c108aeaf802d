#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QString>

class QPainter;

namespace cvd::gui {

class StyleColor;
class StyleFont;
struct CornerImageSet;

// Where paintCounterBadge puts its rect relative to the anchor point.
enum class BadgeAnchor : int
{
    BottomRight = 0,
    BottomLeft = 1,
    TopRight = 2,
    Right = 4,
    Left = 5,
    Center = 3,
};

// A message bubble from the set's pre-rendered corners, with the soft outline and the shadow
// strip when shadow is not null. Paints nothing when it is smaller than two corners.
void paintBubble(QPainter& painter, int x, int y, int width, int height, const StyleColor& fill,
                 const StyleColor& shadow, const CornerImageSet& corners);
// A ring of progress 0 to 1 clockwise from the start angle, over a filled background disc.
void paintProgressRing(QPainter& painter, const QRect& rect, const StyleColor& ring,
                       const StyleColor& background, float progress, float startAngle, int lineWidth);
// A rounded badge with centred text; returns the text length, 0 (painting nothing) for no text.
int paintCounterBadge(QPainter& painter, const QPoint& anchor, int radius, int height, int minimumWidth,
                      const StyleFont& font, const QString& text, int anchorKind, const StyleColor& fill,
                      const StyleColor& textColor, const StyleColor& border);
// A section's divider band: a light grey fill, edge lines and a faint shadow under the top edge.
void paintSectionDivider(QPainter& painter, const QRect& rect);
// A filled arrow from start to end with a head in proportion to its length.
void paintArrow(QPainter& painter, const QPointF& start, const QPointF& end, const QColor& color,
                float lineWidth, float headScale);
// The main product logo centred in rect, turned by angle degrees.
void paintLogoSpinner(QPainter& painter, const QRect& rect, int angle);
void paintListSectionHeader(QPainter& painter, const QRect& rect, const QString& text);
void paintSettingsSectionBackground(QPainter& painter, const QRect& rect);

} // namespace cvd::gui

/*
 * Paints the shapes that widgets share, such as bubbles, badges, rings, arrows and section
 * backgrounds, straight onto the caller's painter. Sizes, colours and images come from the
 * arguments or from guiStyle(). Layers go on from back to front, so the order of the calls within
 * a function matters. Pens, brushes and fonts set here are not put back by explicit calls, so a
 * caller should set its own before painting on.
 */
#include "gui/style/shapepainting.h"

#include "gui/style/antialiasingguard.h"
#include "gui/style/guistyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>

#include <cmath>

namespace cvd::gui {

namespace {

// A full ring in sixteenths of a degree, one short so that it never closes.
constexpr int FullArc = -5759;

} // namespace

// Builds the bubble from a soft shadow, filled strips and four corner images. Strips and corners
// do not overlap, so a translucent fill is laid down once per pixel.
void paintBubble(QPainter& painter, int x, int y, int w, int h, const StyleColor& fill,
                 const StyleColor& shadow, const CornerImageSet& corners)
{
    const QImage& topLeft = corners.images[0];
    const int cw = topLeft.width();
    const int ch = topLeft.height();
    // Nothing is painted, not even the shadow, when the corner image is missing or two corners do
    // not fit side by side in both directions.
    if (topLeft.isNull() || w < 2 * cw || h < 2 * ch) {
        return;
    }
    const GuiStyle& style = guiStyle();
    const int b = style.metric(Metric::BubbleShadowHeight);
    if (!shadow.isNull()) {
        const AntialiasingGuard guard(painter);
        const int radius = style.metric(Metric::Spacing9);
        const int e2 = style.metric(Metric::Spacing2);
        QColor soft = shadow.color();
        soft.setAlpha(35);
        painter.setPen(soft);
        painter.setBrush(soft);
        // Two rounded rectangles make the soft edge, the wider one fainter, both extended
        // downwards by b. At scale 1 a 100 x 40 bubble gets 104 x 46 with radius 11 here, then 102
        // x 44 with radius 10 on top.
        painter.drawRoundedRect(QRect(x - e2, y - e2, w + 2 * e2, h + 2 * e2 + b), e2 + radius, e2 + radius);
        const int e1 = style.metric(Metric::Spacing1);
        soft.setAlpha(70);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(soft);
        painter.drawRoundedRect(QRect(x - e1, y - e1, w + 2 * e1, h + 2 * e1 + b), e1 + radius, e1 + radius);
    }
    // When the corners meet exactly there is no gap between them to fill. Otherwise, a width of
    // 100 with corners of 9 leaves strips of 82.
    if (2 * cw < w) {
        painter.fillRect(x + cw, y, w - 2 * cw, ch, fill.brush());
        painter.fillRect(x + cw, y + h - ch, w - 2 * cw, ch, fill.brush());
        if (!shadow.isNull()) {
            // A strip in the plain shadow colour directly below the bubble, kept between the
            // corners so that it does not show beneath their curves.
            painter.fillRect(x + cw, y + h, w - 2 * cw, b, shadow.brush());
        }
    }
    if (2 * ch < h) {
        // Between the corner rows the band takes the full width.
        painter.fillRect(x, y + ch, w, h - 2 * ch, fill.brush());
    }
    painter.drawImage(x, y, corners.images[0]);
    painter.drawImage(x + w - cw, y, corners.images[1]);
    painter.drawImage(x, y + h - ch, corners.images[2]);
    painter.drawImage(x + w - cw, y + h - ch, corners.images[3]);
}

void paintProgressRing(QPainter& painter, const QRect& rect, const StyleColor& ring,
                       const StyleColor& background, float progress, float startAngle, int lineWidth)
{
    const AntialiasingGuard guard(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background.brush());
    painter.drawEllipse(rect);
    painter.setPen(QPen(ring.brush(), lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree from three o'clock, and negative values run
    // clockwise. A start angle of 90 gives -1439, six o'clock, and progress 0.5 sweeps -2879, half
    // a turn. The inset of one line width leaves a rim of the disc visible outside the ring: with
    // width 4 the stroke covers 2 to 6 pixels from the edge.
    painter.drawArc(rect.adjusted(lineWidth, lineWidth, -lineWidth, -lineWidth),
                    int(startAngle / 360.0f * FullArc), int(progress * FullArc));
}

// Returns the number of characters drawn, 0 when there is no text and nothing is painted.
int paintCounterBadge(QPainter& painter, const QPoint& anchor, int radius, int height, int minimumWidth,
                      const StyleFont& font, const QString& text, int anchorKind, const StyleColor& fill,
                      const StyleColor& textColor, const StyleColor& border)
{
    if (text.isEmpty()) {
        return 0;
    }
    const float scale = guiStyle().scale();
    // The minimum width holds one character, and each further one adds 6 scaled pixels: "123" with
    // minimum 18 at scale 1.25 gives 2 x 7.5 + 18 = 33.
    const int width = int(float(text.size() - 1) * (scale * 6.0f) + float(minimumWidth));
    QRect r(0, 0, width, height);
    switch (BadgeAnchor(anchorKind)) {
    case BadgeAnchor::BottomRight:
        r.moveBottomRight(anchor);
        break;
    case BadgeAnchor::BottomLeft:
        r.moveBottomLeft(anchor);
        break;
    case BadgeAnchor::TopRight:
        r.moveTopRight(anchor);
        break;
    case BadgeAnchor::Right:
        r.moveRight(anchor.x());
        // The side anchors centre the badge vertically: anchor y 50 and height 18 put the top at
        // 41.
        r.moveTop(anchor.y() - height / 2);
        break;
    case BadgeAnchor::Left:
        r.moveLeft(anchor.x());
        r.moveTop(anchor.y() - height / 2);
        break;
    // Values without a case of their own centre the badge on the anchor.
    default:
        r.moveCenter(anchor);
        break;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (border.isNull()) {
        painter.setPen(Qt::NoPen);
    } else {
        painter.setPen(
            QPen(border.brush(), qreal(2.0f * scale), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    }
    painter.setBrush(fill.brush());
    painter.drawRoundedRect(r, radius, radius);
    // The text is drawn with this hint off, and it is still off on return.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(textColor.pen());
    painter.setFont(font->font);
    painter.drawText(r, Qt::AlignCenter, text);
    return int(text.size());
}

void paintSectionDivider(QPainter& painter, const QRect& rect)
{
    if (rect.isEmpty()) {
        return;
    }
    painter.fillRect(rect, QColor(243, 243, 243));
    painter.setPen(guiStyle().color(ColorSlot::Separator).color());
    painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    QLinearGradient shadow(rect.topLeft(), rect.bottomLeft());
    shadow.setColorAt(0.0, QColor(0, 0, 0, 25));
    // The shade fades out at 30 percent of the height, so a 10 pixel divider is shaded over its
    // top 3 pixels. It is painted last and therefore also darkens the upper line.
    shadow.setColorAt(0.3, QColor(0, 0, 0, 0));
    painter.fillRect(rect, shadow);
}

void paintArrow(QPainter& painter, const QPointF& start, const QPointF& end, const QColor& color,
                float lineWidth, float headScale)
{
    const QPointF delta = end - start;
    const qreal length = std::hypot(delta.x(), delta.y());
    // Equal end points have no direction, and the division below would fail.
    if (length <= 0) {
        return;
    }
    const QPointF u = delta / length;
    // Perpendicular to the arrow; for one pointing right it points up on the screen.
    const QPointF n(u.y(), -u.x());
    const qreal a = lineWidth;
    // For length 100, line width 4 and headScale 0.2 at scale 1, head is 4 + max(10, 20) = 24. The
    // shaft then ends at 90, the head's base lies at 76 and half its width is 14. As the base lies
    // behind the shaft's end, the barbs sweep backwards.
    const qreal head =
        a + std::max<qreal>(guiStyle().metric(Metric::Spacing10), std::round(headScale * length));
    const QPointF shaftEnd = start + u * (length - (head / 4 + a));
    const QPointF headBase = start + u * (length - head);
    const qreal halfHead = (a + head) / 2;
    // Runs along one side to the tip and back along the other, so shaft and head are one polygon
    // and a translucent colour shows no seam.
    const QPolygonF polygon{start + n * (a / 2),     shaftEnd + n * (a / 2), headBase + n * halfHead, end,
                            headBase - n * halfHead, shaftEnd - n * (a / 2), start - n * (a / 2)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(polygon, Qt::OddEvenFill);
}

void paintLogoSpinner(QPainter& painter, const QRect& rect, int angle)
{
    const StylePixmap* logo = guiStyle().icon(IconSlot::MainLogo);
    if (!logo || logo->isNull()) {
        return;
    }
    QRect target = logo->rect();
    target.moveCenter(rect.center());
    // Angle 0 draws the stored pixmap directly; other angles build a rotated copy on each call.
    if (angle == 0) {
        painter.drawPixmap(target.topLeft(), logo->pixmap());
        return;
    }
    QTransform rotation;
    rotation.rotate(angle, Qt::ZAxis);
    painter.drawPixmap(target.topLeft(), logo->pixmap().transformed(rotation, Qt::FastTransformation));
}

void paintListSectionHeader(QPainter& painter, const QRect& rect, const QString& text)
{
    const GuiStyle& style = guiStyle();
    painter.fillRect(rect, style.color(ColorSlot::LightGreyBackground).brush());
    painter.setPen(style.color(ColorSlot::Separator).pen());
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.setPen(style.color(ColorSlot::SecondaryText).pen());
    painter.setFont(style.font(FontSlot::Body)->font);
    // The text ends two Spacing9 before the right edge, 18 pixels at scale 1.
    painter.drawText(rect.adjusted(0, 0, -2 * style.metric(Metric::Spacing9), 0),
                     Qt::AlignRight | Qt::AlignVCenter, text);
}

void paintSettingsSectionBackground(QPainter& painter, const QRect& rect)
{
    const GuiStyle& style = guiStyle();
    painter.fillRect(rect, QColor(243, 243, 243));
    painter.setPen(style.color(ColorSlot::Separator).pen());
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
    shade.setColorAt(0.0, QColor(0, 0, 0, 25));
    // On a section 200 pixels high the shade reaches 60 pixels down. It covers the fill and the
    // upper line, so it has to come after both.
    shade.setColorAt(0.3, QColor(0, 0, 0, 0));
    painter.fillRect(rect, shade);
}

} // namespace cvd::gui

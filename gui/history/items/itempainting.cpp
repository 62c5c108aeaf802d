/*
 * Gives the history's items their scaled sizes, fonts and basic shapes. Sizes go through historyPx
 * and icons through historyIcon, so both follow the current style. Corner images and tinted icons
 * are costly to make and are kept in static caches: the corner cache has the scale in its key,
 * while the tint cache is emptied when the style object changes. Neither cache has a lock, so the
 * painting functions that use them must stay on one thread.
 */
#include "gui/history/items/itempainting.h"

#include "gui/style/antialiasingguard.h"
#include "gui/style/cornerimages.h"
#include "gui/style/guistyle.h"
#include "gui/style/scale.h"
#include "gui/style/stylepixmap.h"

#include <QHash>
#include <QPainter>

#include <memory>

namespace cvd::gui {

namespace {

// Holds what the corner images are made from. A new input to makeCornerImages needs a field here,
// or boxes that differ in it would share images.
struct CornerKey
{
    int radius;
    QRgb fill;
    QRgb shadow;
    bool hasShadow;
    float scale;
    bool operator==(const CornerKey&) const = default;
};

size_t qHash(const CornerKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.radius, key.fill, key.shadow, key.hasShadow, key.scale);
}

// Sets are made on first use and never removed. The hash holds them by shared pointer, so a
// returned reference stays valid when later inserts move the entries.
const CornerImageSet& cornerSet(int radius, const StyleColor& fill, const StyleColor& shadow)
{
    static QHash<CornerKey, std::shared_ptr<CornerImageSet>> sets;
    // A null shadow is stored as 0, which is also the value of a fully transparent black;
    // hasShadow tells the two apart.
    const CornerKey key{radius, fill.color().rgba(), shadow.isNull() ? 0 : shadow.color().rgba(),
                        !shadow.isNull(), guiStyle().scale()};
    auto found = sets.constFind(key);
    if (found == sets.constEnd()) {
        auto set = std::make_shared<CornerImageSet>();
        makeCornerImages(radius, fill, shadow,
                         shadow.isNull() ? 0 : guiStyle().metric(Metric::BubbleShadowHeight), *set);
        found = sets.insert(key, set);
    }
    return **found;
}

} // namespace

int historyPx(int base)
{
    return scaledSize(guiStyle().scale(), base);
}

StyleFont historyFont(int baseSize, bool semibold, int flags)
{
    return StyleFont(historyPx(baseSize), flags, semibold ? 1 : 0);
}

void paintRoundedBox(QPainter& painter, const QRect& rect, const StyleColor& fill, const StyleColor& shadow,
                     int radius)
{
    const CornerImageSet& corners = cornerSet(radius, fill, shadow);
    const int corner = corners.images[0].width();
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    // Below two corners in either direction the images would overlap, so the shape is drawn
    // directly.
    if (w < 2 * corner || h < 2 * corner) {
        // Too small for the corner images: an antialiased shape of its own.
        const AntialiasingGuard guard(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill.brush());
        painter.drawRoundedRect(rect, radius, radius);
        return;
    }
    // The corners and straight parts only: a row is painted on every scroll step, and the soft
    // outline of the toolkit's bubble costs ten times the rest.
    if (2 * corner < w) {
        // For a 100 x 40 box with corners of 11, the top and bottom strips are 78 x 11 at x + 11,
        // and the middle below is 100 x 18 at y + 11. The parts meet without overlapping, so a
        // translucent fill is not laid on twice.
        painter.fillRect(x + corner, y, w - 2 * corner, corner, fill.brush());
        painter.fillRect(x + corner, y + h - corner, w - 2 * corner, corner, fill.brush());
        if (!shadow.isNull()) {
            // The shadow strip starts at y + h, outside rect, so the caller has to leave room
            // under the box.
            painter.fillRect(x + corner, y + h, w - 2 * corner, guiStyle().metric(Metric::BubbleShadowHeight),
                             shadow.brush());
        }
    }
    if (2 * corner < h) {
        painter.fillRect(x, y + corner, w, h - 2 * corner, fill.brush());
    }
    // The images come in the order top left, top right, bottom left, bottom right.
    painter.drawImage(x, y, corners.images[0]);
    painter.drawImage(x + w - corner, y, corners.images[1]);
    painter.drawImage(x, y + h - corner, corners.images[2]);
    painter.drawImage(x + w - corner, y + h - corner, corners.images[3]);
}

// Turns an empty icon into null, so callers need one test for both a missing and an empty one.
const StylePixmap* historyIcon(IconSlot slot)
{
    const StylePixmap* icon = guiStyle().icon(slot);
    return icon != nullptr && !icon->isNull() ? icon : nullptr;
}

void paintIconCentered(QPainter& painter, const QRect& rect, IconSlot slot, int dx)
{
    if (const StylePixmap* icon = historyIcon(slot)) {
        // A 24 wide icon in a 40 wide rect starts 8 in, plus dx; an icon larger than rect sticks
        // out on both sides.
        painter.drawPixmap(rect.x() + (rect.width() - icon->width()) / 2 + dx,
                           rect.y() + (rect.height() - icon->height()) / 2, icon->pixmap());
    }
}

void paintTintedIconCentered(QPainter& painter, const QRect& rect, IconSlot slot, const StyleColor& color,
                             bool mirrored)
{
    static QHash<QPair<int, QRgb>, QPixmap> tinted;
    static const GuiStyle* tintedFor = nullptr;
    const StylePixmap* icon = historyIcon(slot);
    if (icon == nullptr) {
        return;
    }
    // The icons belong to the style: a new style (another scale) makes them again.
    if (tintedFor != &guiStyle()) {
        tinted.clear();
        tintedFor = &guiStyle();
    }
    // The key has no mirrored flag: the upright pixmap is cached, and the flipped one is made from
    // it on each call.
    const QPair<int, QRgb> key(int(slot), color.color().rgba());
    auto found = tinted.constFind(key);
    if (found == tinted.constEnd()) {
        found = tinted.insert(key, icon->tinted(color).pixmap());
    }
    const QPixmap pixmap = mirrored ? found->transformed(QTransform().scale(1, -1)) : *found;
    painter.drawPixmap(rect.x() + (rect.width() - icon->width()) / 2,
                       rect.y() + (rect.height() - icon->height()) / 2, pixmap);
}

void paintMirroredIconCentered(QPainter& painter, const QRect& rect, IconSlot slot)
{
    if (const StylePixmap* icon = historyIcon(slot)) {
        // A vertical scale of -1 flips the rows, and transformed() returns an image of the same
        // size, so the icon's own size still centres it.
        const QPixmap mirrored = icon->pixmap().transformed(QTransform().scale(1, -1));
        painter.drawPixmap(rect.x() + (rect.width() - icon->width()) / 2,
                           rect.y() + (rect.height() - icon->height()) / 2, mirrored);
    }
}

void paintCircle(QPainter& painter, const QRect& rect, const StyleColor& fill)
{
    const AntialiasingGuard guard(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill.brush());
    painter.drawEllipse(rect);
}

} // namespace cvd::gui

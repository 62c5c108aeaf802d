#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace cvd::base {
class CVChatPeer;
}

namespace cvd::gui {

// The image of a file in the format named ("png", "webp"), read by that format's reader alone:
// no other image plugin is loaded or asked. Null when the file does not hold that format.
QImage readImageFile(const QString& path, const char* format);
// A fast blur with the kernel 1 2 3 4 3 2 1 in both directions, edges repeated; RGB32 result.
// Images smaller than 8 x 8 come back unchanged.
QImage blurImage(const QImage& image);
// Clears the pixels outside the inscribed ellipse (ARGB32 premultiplied afterwards).
void cutImageToCircle(QImage& image);
// Rounds the corners with the style's photo masks: index 0 the large radius, 1 the small one.
void roundImageCorners(QImage& image, int maskIndex);
// The text's QR code (level medium) on white, size x size; white only when it cannot be encoded,
// null when the QR module is missing.
QPixmap makeQrPixmap(const QString& text, int size);
// The pixmap's shape in one colour, its alpha kept.
QPixmap recolored(const QPixmap& pixmap, const QColor& color);
// The visit id of an anonymous chat; empty for any other peer or none.
QString anonymousChatVisitId(const base::CVChatPeer* peer);
// Gives the photo objects the blur, circle and rounded corners above (loadStyleResources does).
void installPhotoEffects();

} // namespace cvd::gui

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The theme's symbolic SVG of an icon name, empty when the theme has none.
QByteArray themeSvg(const QString& themeDir, const QString& iconName);
// The SVG with the theme's foreground colours replaced by colour (#rrggbb).
QByteArray recolouredSvg(const QByteArray& svg, const QString& colour);
// The icon's artwork in white on a disc of colour (#rrggbb) that fills the icon's square.
QByteArray discSvg(const QByteArray& svg, const QString& colour);
// The colour a raster icon is drawn in, from the words of its name.
QString rasterColour(const QString& name);
QImage renderSvg(const QByteArray& svg, int width, int height);
// The artwork twice side by side, the second a quarter of the size to the right: a double check.
QImage doubledSvg(const QByteArray& svg, int size);

// The top-left corner of a soft shadow, 2d x 2d, with an opaque body from (d, d).
QImage shadowImage(int d);
// The corner of the main window's drop shadow, size x size (19 at 100 %): a grey gradient on white
// whose darkness is the shadow's alpha; which is 1 to 4 (top-left, top-right, bottom-left,
// bottom-right).
QImage shadowCornerImage(int size, int which);
// The chat background tile.
QImage backgroundImage();
// The product artwork of a logo or the background doodle.
QByteArray productSvg(const QString& name);
// A built-in sound as 16-bit mono PCM WAV.
QByteArray soundWav(const QString& name);

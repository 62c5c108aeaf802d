#pragma once

#include "core/globalconfig.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QWidget>

// The style at scale 1.0 with its bundled fonts and icons, and the pointer moving in and out of
// widgets that are not on a screen.
namespace widgetfixture {

// A picture for a person to look at, saved where CVD_SCREENSHOTS names a folder; nothing without.
inline void saveScreenshot(const QImage& picture, const QString& name)
{
    const QString folder = qEnvironmentVariable("CVD_SCREENSHOTS");
    if (!folder.isEmpty()) {
        picture.save(folder + QStringLiteral("/%1.png").arg(name));
    }
}

inline void loadStyle()
{
    cvd::config::setUiScaleIndex(1);
    cvd::gui::setGuiStyle(1.0f);
    cvd::gui::loadStyleResources(cvd::gui::guiStyle());
}

inline void enter(QWidget* w)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w, &event);
}

inline void leave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

// The widget drawn over a background colour.
inline QImage render(QWidget& w, const QColor& background = Qt::white)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(background);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace widgetfixture

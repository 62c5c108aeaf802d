#include "gui/widgets/popups/popupat.h"

#include "gui/screens/uifacade.h"
#include "gui/widgets/cvanimatedwidget.h"

#include <QGuiApplication>
#include <QScreen>

namespace cvd::gui {

namespace {

constexpr int FadeInMs = 120;

} // namespace

QPoint clampedPopupPosition(const QSize& size, const QPoint& globalPos, const QRect& screen)
{
    int x = globalPos.x();
    int y = globalPos.y();
    if (screen.bottom() < size.height() + globalPos.y()) {
        y = screen.bottom() - size.height();
    }
    if (screen.right() < size.width() + globalPos.x()) {
        x = screen.right() - size.width();
    }
    return QPoint(x, y);
}

QRect popupScreenGeometry()
{
    QScreen* screen = UiFacade::instance()->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->geometry() : QRect();
}

void popupAt(CVAnimatedWidget* popup, const QPoint& globalPos)
{
    popup->move(clampedPopupPosition(popup->size(), globalPos, popupScreenGeometry()));
    if (popup->isVisible() && popup->animationState() != CVAnimatedWidget::FadingOut) {
        return;
    }
    popup->showAnimated(QPixmap(), FadeInMs);
}

} // namespace cvd::gui

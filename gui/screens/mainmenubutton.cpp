/*
 * Builds a menu button's look in two layers: setUpMenuLook() applies what any menu button needs,
 * then the constructor adds the checked state, whose bar paintEvent() draws over the finished base
 * button.
 */
#include "gui/screens/mainmenubutton.h"

#include "gui/style/guistyle.h"
#include "gui/style/imagehelpers.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int ButtonSize = 48;
constexpr int CheckedBarWidth = 5;

} // namespace

MainMenuButton::MainMenuButton(QWidget* parent, PageId pageId, const StylePixmap& icon, const QString& label)
    : IconButtonWithCounter(parent, icon, px(ButtonSize), TopRightOfIcon, StyleColor(Qt::transparent),
                            LabelUnder | LightenOnHover, StyleColor(Qt::transparent))
    , m_pageId(pageId)
{
    // Has to run before setIcons() below: it sets an empty second icon, which would otherwise wipe
    // out the accent-coloured one.
    setUpMenuLook(this, label);
    setIcons(colored(icon, guiStyle().color(ColorSlot::MainMenuText).color()),
             colored(icon, guiStyle().color(ColorSlot::Accent).color()));
    setCheckedTextColor(guiStyle().color(ColorSlot::Accent));
    setCheckable(true);
}

StylePixmap MainMenuButton::colored(const StylePixmap& icon, const QColor& color)
{
    // The ratio settings are carried over from the source, so the recoloured pixmap is scaled just
    // as the original icon is.
    return StylePixmap(recolored(icon.pixmap(), color), icon.useRatio(), icon.ratio());
}

void MainMenuButton::setUpMenuLook(IconButtonWithCounter* button, const QString& label)
{
    button->setIcons(colored(button->currentPixmap(), guiStyle().color(ColorSlot::MainMenuText).color()),
                     StylePixmap());
    button->setLabel(label, guiStyle().color(ColorSlot::GreyText), StyleFont(px(12), 0, 0), px(3));
    button->setCounterColor(guiStyle().color(ColorSlot::UnreadCounter));
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(label);
}

void MainMenuButton::paintEvent(QPaintEvent* event)
{
    // The base paints first, so the bar, px(5) wide and as high as the button, stays on top.
    IconButtonWithCounter::paintEvent(event);
    if (isChecked()) {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, px(CheckedBarWidth), height()),
                         guiStyle().color(ColorSlot::Accent).color());
    }
}

} // namespace cvd::gui

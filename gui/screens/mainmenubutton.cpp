#include "gui/screens/mainmenubutton.h"

#include "gui/style/imagehelpers.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int ButtonSize = 48;
const QColor IconColor(119, 133, 144);
const QColor AccentColor(46, 125, 106);
const QColor LabelColor(130, 130, 130);
const QColor CounterColor(45, 180, 103);
constexpr int CheckedBarWidth = 5;

} // namespace

MainMenuButton::MainMenuButton(QWidget* parent, PageId pageId, const StylePixmap& icon, const QString& label)
    : IconButtonWithCounter(parent, icon, px(ButtonSize), TopRightOfIcon, StyleColor(Qt::transparent),
                            LabelUnder | LightenOnHover, StyleColor(Qt::transparent))
    , m_pageId(pageId)
{
    setUpMenuLook(this, label);
    setIcons(colored(icon, IconColor), colored(icon, AccentColor));
    setCheckedTextColor(StyleColor(AccentColor));
    setCheckable(true);
}

StylePixmap MainMenuButton::colored(const StylePixmap& icon, const QColor& color)
{
    return StylePixmap(recolored(icon.pixmap(), color), icon.useRatio(), icon.ratio());
}

void MainMenuButton::setUpMenuLook(IconButtonWithCounter* button, const QString& label)
{
    button->setIcons(colored(button->currentPixmap(), IconColor), StylePixmap());
    button->setLabel(label, StyleColor(LabelColor), StyleFont(px(12), 0, 0), px(3));
    button->setCounterColor(StyleColor(CounterColor));
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(label);
}

void MainMenuButton::paintEvent(QPaintEvent* event)
{
    IconButtonWithCounter::paintEvent(event);
    if (isChecked()) {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, px(CheckedBarWidth), height()), AccentColor);
    }
}

} // namespace cvd::gui

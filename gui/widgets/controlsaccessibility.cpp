#include "gui/widgets/controlsaccessibility.h"

#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/abstractbuttonaccessible.h"
#include "gui/widgets/applicationaccessible.h"
#include "gui/widgets/buttontooltip.h"
#include "gui/widgets/buttontooltipaccessible.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaccessible.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/contextmenuitemaccessible.h"
#include "gui/widgets/label.h"
#include "gui/widgets/labelaccessible.h"
#include "gui/widgets/menutoolbox.h"
#include "gui/widgets/progressbar.h"
#include "gui/widgets/progressbaraccessible.h"
#include "gui/widgets/rating.h"
#include "gui/widgets/ratingaccessible.h"
#include "gui/widgets/scrollarea.h"
#include "gui/widgets/scrollareaaccessible.h"
#include "gui/widgets/scrollbar.h"
#include "gui/widgets/scrollbaraccessible.h"
#include "gui/widgets/segmentedbutton.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/slideraccessible.h"
#include "gui/widgets/splitter.h"
#include "gui/widgets/switchbar.h"
#include "gui/widgets/tabbar.h"
#include "gui/widgets/tiles/photogallery.h"
#include "gui/widgets/tiles/photogalleryaccessible.h"
#include "gui/widgets/tiles/tilelayoutwidget.h"
#include "gui/widgets/toolbox.h"

#include <QAccessible>
#include <QApplication>

namespace cvd::gui {

namespace {

// Qt asks with the class names of the object from the most derived up, so a base answers for
// every control built on it.
QAccessibleInterface* controlsFactory(const QString& className, QObject* object)
{
    if (object == qApp && className == QLatin1String(QApplication::staticMetaObject.className())) {
        return new ApplicationAccessible;
    }
    if (className == QLatin1String(AbstractButton::staticMetaObject.className())) {
        if (auto* button = qobject_cast<AbstractButton*>(object)) {
            return new AbstractButtonAccessible(button);
        }
    }
    if (className == QLatin1String(Label::staticMetaObject.className())) {
        if (auto* label = qobject_cast<Label*>(object)) {
            return new LabelAccessible(label);
        }
    }
    if (className == QLatin1String(ContextMenu::staticMetaObject.className())) {
        if (auto* menu = qobject_cast<ContextMenu*>(object)) {
            return new ContextMenuAccessible(menu);
        }
    }
    if (className == QLatin1String(ContextMenuAction::staticMetaObject.className())) {
        if (auto* action = qobject_cast<ContextMenuAction*>(object)) {
            return new ContextMenuItemAccessible(action);
        }
    }
    if (className == QLatin1String(ButtonTooltip::staticMetaObject.className())) {
        if (auto* tooltip = qobject_cast<ButtonTooltip*>(object)) {
            return new ButtonTooltipAccessible(tooltip);
        }
    }
    if (className == QLatin1String(TabBar::staticMetaObject.className()) ||
        className == QLatin1String(SwitchBar::staticMetaObject.className())) {
        if (auto* bar = qobject_cast<QWidget*>(object)) {
            return new QAccessibleWidget(bar, QAccessible::PageTabList);
        }
    }
    if (className == QLatin1String(Slider::staticMetaObject.className())) {
        if (auto* slider = qobject_cast<Slider*>(object)) {
            return new SliderAccessible(slider);
        }
    }
    if (className == QLatin1String(ProgressBar::staticMetaObject.className())) {
        if (auto* bar = qobject_cast<ProgressBar*>(object)) {
            return new ProgressBarAccessible(bar);
        }
    }
    if (className == QLatin1String(ScrollArea::staticMetaObject.className())) {
        if (auto* area = qobject_cast<ScrollArea*>(object)) {
            return new ScrollAreaAccessible(area);
        }
    }
    if (className == QLatin1String(ScrollBar::staticMetaObject.className())) {
        if (auto* bar = qobject_cast<ScrollBar*>(object)) {
            return new ScrollBarAccessible(bar);
        }
    }
    if (className == QLatin1String(Splitter::staticMetaObject.className())) {
        if (auto* handle = qobject_cast<Splitter*>(object)) {
            return new QAccessibleWidget(handle, QAccessible::Grip);
        }
    }
    if (className == QLatin1String(MenuToolBox::staticMetaObject.className())) {
        if (auto* box = qobject_cast<QWidget*>(object)) {
            return new QAccessibleWidget(box, QAccessible::PopupMenu);
        }
    }
    if (className == QLatin1String(ToolBox::staticMetaObject.className())) {
        if (auto* box = qobject_cast<QWidget*>(object)) {
            return new QAccessibleWidget(box, QAccessible::Pane);
        }
    }
    if (className == QLatin1String(Rating::staticMetaObject.className())) {
        if (auto* rating = qobject_cast<Rating*>(object)) {
            return new RatingAccessible(rating);
        }
    }
    if (className == QLatin1String(SegmentedButton::staticMetaObject.className())) {
        if (auto* segments = qobject_cast<QWidget*>(object)) {
            return new QAccessibleWidget(segments, QAccessible::Grouping);
        }
    }
    if (className == QLatin1String(PhotoGallery::staticMetaObject.className())) {
        if (auto* gallery = qobject_cast<PhotoGallery*>(object)) {
            return new PhotoGalleryAccessible(gallery);
        }
    }
    if (className == QLatin1String(TileLayoutWidget::staticMetaObject.className())) {
        if (auto* tiles = qobject_cast<QWidget*>(object)) {
            return new QAccessibleWidget(tiles, QAccessible::List);
        }
    }
    return nullptr;
}

} // namespace

void installControlsAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(controlsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace cvd::gui

#include "gui/business/availabilitypopuplist.h"

#include "base/objects/availabilitystatus.h"
#include "gui/business/availabilitycombobox.h"
#include "gui/business/availabilityicons.h"
#include "gui/business/availabilitypopupdelegate.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int Width = 300;
constexpr int Hours = 4;

} // namespace

AvailabilityPopupList::AvailabilityPopupList()
    : PopupList(px(Width), new AvailabilityPopupDelegate(nullptr))
{
    itemDelegate()->setParent(this);
    setWindowFlags(Qt::Popup | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_MouseTracking);
    view()->setMouseTracking(true);
    for (int i = 0; i < Hours; ++i) {
        const qint32 hours = 2 * i + 2;
        auto* button = new FlatButton(this, tr("%1h").arg(hours), StyleColor(Qt::white), px(6), px(5),
                                      StyleFont(px(12), 0, 0));
        button->setTextColor(guiStyle().color(ColorSlot::Accent));
        button->setBorderColor(StyleColor(53, 200, 107));
        button->adjustSize();
        button->setRadius(button->width() / 2 + px(1));
        connect(button, &AbstractButton::clicked, this, [this, hours] { emit hoursClicked(hours); });
        m_hours.append(button);
    }
}

void AvailabilityPopupList::resizeEvent(QResizeEvent* event)
{
    PopupList::resizeEvent(event);
    const QRect rows = view()->geometry();
    const int rowHeight = itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex()).height();
    const StylePixmap* icon = availabilityIcon(base::AvailabilityStatus::AvailableUntil);
    int x = rows.left() + px(10) + (icon != nullptr ? icon->width() : 0) + px(12) +
            StyleFont(px(12), 0, 0)->metrics.horizontalAdvance(availabilityKindText(1));
    for (FlatButton* button : m_hours) {
        button->move(x, rows.top() + rowHeight + (rowHeight - button->height()) / 2);
        button->raise();
        x += button->width() + px(5);
    }
}

} // namespace cvd::gui

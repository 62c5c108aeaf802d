#include "gui/delegates/phonedevicedelegate.h"

#include "gui/delegates/checkboxdelegate.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelphonedevices.h"

#include <QPainter>

#include <cmath>

namespace cvd::gui {

PhoneDeviceDelegate::PhoneDeviceDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_font(px(13), 0, 0)
{}

QSize PhoneDeviceDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(-1, int(std::lround(guiStyle().scale() * 30)));
}

void PhoneDeviceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    painter->save();
    paintCheckedText(*painter, option, option.rect.adjusted(px(6), px(4), -px(6), -px(4)),
                     index.data(ModelPhoneDevices::DeviceNameRole).toString(), m_font,
                     guiStyle().color(ColorSlot::DialogText).color());
    painter->restore();
}

} // namespace cvd::gui

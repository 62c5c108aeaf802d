#include "gui/business/availabilitycombobox.h"

#include "gui/business/availabilityicons.h"
#include "gui/business/availabilitypopupdelegate.h"
#include "gui/business/availabilitypopuplist.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

#include <QAbstractItemModel>
#include <QSignalBlocker>

namespace cvd::gui {

QString availabilityKindText(int kind)
{
    switch (kind) {
    case base::AvailabilityStatus::Available:
        return AvailabilityComboBox::tr("Available");
    case base::AvailabilityStatus::AvailableUntil:
        return AvailabilityComboBox::tr("Available for");
    case base::AvailabilityStatus::AvailableAsBackup:
        return AvailabilityComboBox::tr("Available as backup");
    case base::AvailabilityStatus::Unavailable:
        return AvailabilityComboBox::tr("Unavailable");
    default:
        return AvailabilityComboBox::tr("Undefined");
    }
}

AvailabilityComboBox::AvailabilityComboBox(QWidget* parent)
    : ComboBox(parent, guiStyle().color(ColorSlot::Accent), guiStyle().color(ColorSlot::Accent),
               StyleFont(px(12), 0, 0), nullptr, false)
{
    auto* popup = new AvailabilityPopupList();
    setPopup(popup);
    connect(popup, &AvailabilityPopupList::hoursClicked, this, &AvailabilityComboBox::hoursClicked);
}

AvailabilityPopupList* AvailabilityComboBox::availabilityPopup() const
{
    return qobject_cast<AvailabilityPopupList*>(popup());
}

void AvailabilityComboBox::setAvailability(const base::AvailabilityStatus& status)
{
    m_availability = status;
    if (status.kind() == base::AvailabilityStatus::AvailableUntil) {
        if (const StylePixmap* icon = availabilityIcon(status.kind())) {
            setIcon(*icon);
        }
        setText(status.text());
        return;
    }
    const int row = status.kind() == base::AvailabilityStatus::Undefined
                        ? base::AvailabilityStatus::Unavailable
                        : status.kind();
    if (model() == nullptr) {
        return;
    }
    const QSignalBlocker blocker(this);
    setCurrentIndex(model()->index(row, 0));
    adjustSize();
}

const StylePixmap* AvailabilityComboBox::iconFor(const QModelIndex& index)
{
    static const StylePixmap none;
    const StylePixmap* icon = availabilityIcon(index.row());
    return icon != nullptr ? icon : &none;
}

} // namespace cvd::gui

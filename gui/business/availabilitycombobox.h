#pragma once

#include "base/objects/availabilitystatus.h"
#include "gui/widgets/popups/combobox.h"

namespace cvd::gui {

class AvailabilityPopupList;

// The translated text of an availability kind; "Undefined" for one out of range.
QString availabilityKindText(int kind);

// The practitioner's availability under the name of the business profile view; for the owner a
// drop-down of the four states, the "Available for" row with its hour buttons. It sends nothing.
class AvailabilityComboBox : public ComboBox
{
    Q_OBJECT

public:
    explicit AvailabilityComboBox(QWidget* parent);

    // Shows the status without telling selectionChanged.
    void setAvailability(const base::AvailabilityStatus& status);
    const base::AvailabilityStatus& availability() const { return m_availability; }
    AvailabilityPopupList* availabilityPopup() const;

signals:
    void hoursClicked(qint32 hours);

protected:
    const StylePixmap* iconFor(const QModelIndex& index) override;

private:
    base::AvailabilityStatus m_availability;
};

} // namespace cvd::gui

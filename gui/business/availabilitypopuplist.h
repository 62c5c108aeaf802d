#pragma once

#include "gui/widgets/popups/popuplist.h"

#include <QList>

namespace cvd::gui {

class FlatButton;

// The availability states with their icons; the "Available for" row carries the hour buttons.
class AvailabilityPopupList : public PopupList
{
    Q_OBJECT

public:
    AvailabilityPopupList();

    // 2, 4, 6 and 8 hours, in that order.
    const QList<FlatButton*>& hourButtons() const { return m_hours; }

signals:
    void hoursClicked(qint32 hours);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<FlatButton*> m_hours;
};

} // namespace cvd::gui

#include "gui/screens/popuppresenter.h"

#include "gui/screens/notificationpopup.h"

namespace cvd::gui {

PopupPresenter::PopupPresenter(QObject* parent)
    : NotificationPresenter(parent)
{}

PopupPresenter::~PopupPresenter() = default;

void PopupPresenter::show(const platform::NotificationEntry& entry)
{
    if (!m_popup) {
        m_popup = std::make_unique<NotificationPopup>(
            [this](int result) { emit actionTriggered(platform::NotificationAction(result)); });
        // Kept for the next notification: closing only hides it.
        m_popup->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    NotificationPopup::Record record;
    record.lines[0] = entry.title;
    record.lines[1] = entry.subtitle;
    record.lines[2] = entry.text;
    record.acceptText = entry.acceptText;
    record.cancelText = entry.rejectText;
    record.keepOpen = entry.sticky;
    m_popup->showNotification(record);
}

} // namespace cvd::gui

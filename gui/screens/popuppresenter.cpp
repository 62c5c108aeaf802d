/*
 * Turns a notification entry into a pop-up record and shows it, sending the user's choice back as
 * actionTriggered. One pop-up is created on the first show() and serves all later ones.
 */
#include "gui/screens/popuppresenter.h"

#include "base/objects/cvpeerdata.h"
#include "gui/screens/notificationpopup.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

PopupPresenter::PopupPresenter(QObject* parent)
    : NotificationPresenter(parent)
{}

// Defined here because unique_ptr needs the complete NotificationPopup to delete it, and the
// header only declares that type.
PopupPresenter::~PopupPresenter() = default;

void PopupPresenter::show(const platform::NotificationEntry& entry)
{
    if (!m_popup) {
        m_popup = std::make_unique<NotificationPopup>(
            [this](int result) { emit actionTriggered(platform::NotificationAction(result)); });
        // Kept for the next notification: closing only hides it.
        m_popup->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // The record is built afresh for each entry, so without a peer its avatar stays a null pixmap.
    NotificationPopup::Record record;
    record.lines[0] = entry.title;
    record.lines[1] = entry.subtitle;
    record.lines[2] = entry.text;
    record.acceptText = entry.acceptText;
    record.cancelText = entry.rejectText;
    record.keepOpen = entry.sticky;
    if (entry.peer != nullptr) {
        const int size = px(NotificationPopup::AvatarSize);
        record.avatar = QPixmap(size, size);
        // A new pixmap holds undefined pixels; clearing it keeps the corners around the circle
        // transparent.
        record.avatar.fill(Qt::transparent);
        QPainter painter(&record.avatar);
        painter.setRenderHint(QPainter::Antialiasing);
        // Painting asks for the photo when it is not loaded yet; the next notification shows it.
        paintPeerAvatar(painter, const_cast<base::CVPeerData&>(*entry.peer), record.avatar.rect(),
                        StyleFont(px(13), 0, 1), 0, int(AvatarShape::Circle));
    }
    m_popup->showNotification(record);
}

} // namespace cvd::gui

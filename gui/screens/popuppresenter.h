#pragma once

#include "platform/notifications/notificationpresenter.h"

#include <memory>

namespace cvd::gui {

class NotificationPopup;

// The notifications shown in the program's own pop-up, where the desktop has no notification
// service.
class PopupPresenter : public platform::NotificationPresenter
{
    Q_OBJECT

public:
    explicit PopupPresenter(QObject* parent);
    ~PopupPresenter() override;

    void show(const platform::NotificationEntry& entry) override;
    NotificationPopup* popup() const { return m_popup.get(); }

private:
    std::unique_ptr<NotificationPopup> m_popup;
};

} // namespace cvd::gui

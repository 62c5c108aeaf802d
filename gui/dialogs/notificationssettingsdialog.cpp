/*
 * Binds one check box per kind to a settings object and routes clicks through the controller. The
 * dialog subscribes to the settings in its constructor, and each change report makes refresh()
 * read all boxes anew. It must unsubscribe before it is destroyed, unless the settings went first
 * and the pointer was cleared.
 */
#include "gui/dialogs/notificationssettingsdialog.h"

#include "base/manager/notificationssettingscontroller.h"
#include "base/objects/notificationssettings.h"
#include "core/clock.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

namespace cvd::gui {

NotificationsSettingsDialog::NotificationsSettingsDialog(
    base::NotificationsSettings* settings, std::unique_ptr<base::NotificationsSettingsController> controller)
    : Dialog(tr("Notifications"), QString(), QString(), makeDialogStyle(guiStyle(), 240, 240, 30, 30))
    , m_settings(settings)
    , m_controller(std::move(controller))
{
    // The position in this array is the kind number given to the settings and the controller, so
    // the order must not change on its own.
    const QString texts[KindCount] = {tr("Message Notifications"), tr("Group Notifications"),
                                      tr("Channel Notifications"), tr("Email Notifications")};
    for (int kind = 0; kind < KindCount; ++kind) {
        auto* box = new Checkbox(this, texts[kind], StyleFont(px(14), 0, 0), px(18));
        // A click asks the server; the box follows the settings it reports back.
        box->setCheckable(false);
        box->adjustSize();
        connect(box, &AbstractButton::clicked, this, [this, kind] { toggle(kind); });
        m_boxes[kind] = box;
    }
    m_reset = new TextButton(this, tr("Reset All Notifications"), TextButton::Link,
                             guiStyle().color(ColorSlot::DialogError),
                             guiStyle().color(ColorSlot::LightGreyText), StyleFont(px(14), 0, 0));
    m_reset->setCursor(Qt::PointingHandCursor);
    m_reset->adjustSize();
    connect(m_reset, &AbstractButton::clicked, this, [this] { m_controller->reset(); });
    // Subscribed only once the boxes exist, because a change report runs refresh(), which touches
    // each of them.
    m_settings->addSubscriber(this);
    refresh();
}

NotificationsSettingsDialog::~NotificationsSettingsDialog()
{
    // Null once the settings have reported their end; there is then nothing left to unsubscribe
    // from.
    if (m_settings != nullptr) {
        m_settings->removeSubscriber(this);
    }
}

void NotificationsSettingsDialog::onShown()
{
    refresh();
}

void NotificationsSettingsDialog::onNotificationsSettingsChanged()
{
    refresh();
}

void NotificationsSettingsDialog::onNotificationsSettingsDestroyed()
{
    // Cleared before finish(), so that refresh(), toggle() and the destructor leave the destroyed
    // object alone.
    m_settings = nullptr;
    finish();
}

void NotificationsSettingsDialog::refresh()
{
    if (m_settings == nullptr) {
        return;
    }
    // Whether a kind is on depends on the moment, so the server's time is read once and used for
    // all boxes.
    const qint32 now = Clock::instance().serverNow();
    for (int kind = 0; kind < KindCount; ++kind) {
        m_boxes[kind]->setChecked(m_settings->settingsFor(qint8(kind)).isEnabledAt(now));
    }
}

void NotificationsSettingsDialog::toggle(int kind)
{
    if (m_settings == nullptr) {
        return;
    }
    const qint32 now = Clock::instance().serverNow();
    // The new state is derived from the settings and not from the box, which may lag behind them.
    m_controller->updateState(qint8(kind), m_settings->settingsFor(qint8(kind)).toggled(now));
}

int NotificationsSettingsDialog::contentHeight() const
{
    // With boxes 18 high and a button of 20 at scale 1 this is 20 + 64 + 16 + 72 = 172. The button
    // then starts at 4 * 34 = 136 and ends at 156, leaving 16 below it.
    int height = m_reset->height() + KindCount * px(16) + px(16);
    for (const Checkbox* box : m_boxes) {
        height += box->height();
    }
    return height;
}

void NotificationsSettingsDialog::layoutContent()
{
    int y = 0;
    for (Checkbox* box : m_boxes) {
        box->move(0, y);
        y = box->geometry().bottom() + 1 + px(16);
    }
    m_reset->move((contentWidth() - m_reset->width()) / 2, y);
}

} // namespace cvd::gui

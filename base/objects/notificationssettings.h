#pragma once

#include "base/objects/notifysettingstate.h"

#include <QSet>

#include <array>

namespace cvd::base {

class NotificationsSettingsSubscriber;

// The notification choices of one level (the account, or the user inside one organization): a
// general one and one per peer kind 0 to 5.
class NotificationsSettings
{
public:
    static constexpr int KindCount = 6;
    static constexpr qint8 GeneralKind = -1;

    NotificationsSettings() = default;
    // The subscribers still added hear that the settings are gone.
    ~NotificationsSettings();
    // Held by value by its owners; the subscribers are not copied.
    NotificationsSettings(const NotificationsSettings&) = delete;
    NotificationsSettings& operator=(const NotificationsSettings&) = delete;

    // Kind -1 is the general entry; callers pass -1 to 5.
    const NotifySettingState& settingsFor(qint8 kind) const;
    void setSettingsFor(qint8 kind, const NotifySettingState& state);
    const NotifySettingState& general() const { return m_general; }
    void setGeneral(const NotifySettingState& state) { setSettingsFor(GeneralKind, state); }
    // Back to the defaults; the subscribers are told even when nothing changed.
    void reset();

    void addSubscriber(NotificationsSettingsSubscriber* subscriber) { m_subscribers.insert(subscriber); }
    void removeSubscriber(NotificationsSettingsSubscriber* subscriber) { m_subscribers.remove(subscriber); }
    void notifySubscribers();

private:
    NotifySettingState& entry(qint8 kind);

    NotifySettingState m_general;
    std::array<NotifySettingState, KindCount> m_byKind;
    QSet<NotificationsSettingsSubscriber*> m_subscribers;
};

} // namespace cvd::base

/*
 * Stores notification states and tells subscribers about changes. Writes go through
 * setSettingsFor, which stays silent when the state is equal, or through reset, which always
 * notifies.
 */
#include "base/objects/notificationssettings.h"

#include "base/objects/notificationssettingssubscriber.h"

#include <utility>

namespace cvd::base {

NotificationsSettings::~NotificationsSettings()
{
    // The member set is emptied first, so a subscriber that removes itself while being told
    // doesn't disturb the loop.
    const QSet<NotificationsSettingsSubscriber*> subscribers = std::exchange(m_subscribers, {});
    for (NotificationsSettingsSubscriber* subscriber : subscribers) {
        subscriber->onNotificationsSettingsDestroyed();
    }
}

const NotifySettingState& NotificationsSettings::settingsFor(qint8 kind) const
{
    // The array is indexed with bounds checking: -1 is handled before the cast, and a kind such as
    // 6 throws std::out_of_range.
    return kind == GeneralKind ? m_general : m_byKind.at(size_t(kind));
}

NotifySettingState& NotificationsSettings::entry(qint8 kind)
{
    return kind == GeneralKind ? m_general : m_byKind.at(size_t(kind));
}

void NotificationsSettings::setSettingsFor(qint8 kind, const NotifySettingState& state)
{
    NotifySettingState& stored = entry(kind);
    if (!stored.differs(state)) {
        return;
    }
    stored = state;
    notifySubscribers();
}

void NotificationsSettings::reset()
{
    m_general = NotifySettingState();
    m_byKind.fill(NotifySettingState());
    notifySubscribers();
}

void NotificationsSettings::notifySubscribers()
{
    // A subscriber may remove itself or another one while it is told.
    const QSet<NotificationsSettingsSubscriber*> subscribers = m_subscribers;
    for (NotificationsSettingsSubscriber* subscriber : subscribers) {
        // The loop runs over a copy, so this check skips a subscriber removed by an earlier one,
        // which may already be deleted.
        if (m_subscribers.contains(subscriber)) {
            subscriber->onNotificationsSettingsChanged();
        }
    }
}

} // namespace cvd::base

#include "platform/notifications/notificationsmanager.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "platform/notifications/notificationpresenter.h"
#include "platform/notifications/notificationshost.h"
#include "platform/toastregistry.h"

namespace cvd::platform {

namespace {

const base::OrgPeerId AllToasts{0, base::PeerId()};

NotificationsManager* g_instance = nullptr;

} // namespace

NotificationsManager::NotificationsManager(NotificationsHost* host, PresenterFactory presenterFactory,
                                           QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_presenterFactory(std::move(presenterFactory))
{
    if (g_instance == nullptr) {
        g_instance = this;
    }
}

NotificationsManager::~NotificationsManager()
{
    clear();
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

NotificationsManager* NotificationsManager::instance()
{
    return g_instance;
}

bool NotificationsManager::shouldNotify(const NotificationMessage& message) const
{
    if (!config::appSettings().desktopNotifications() || message.peerId.isNone()) {
        return false;
    }
    const qint32 now = Clock::instance().serverNow();
    if (message.peerMuteUntil >= now) {
        return false;
    }
    const QList<base::NotifySettingState> states = m_host->notifyStates(message);
    for (const base::NotifySettingState& state : states) {
        if (state.isMutedAt(now)) {
            return false;
        }
    }
    return !m_host->isLookingAt(message);
}

bool NotificationsManager::notifyMessage(const NotificationMessage& message, bool playSound,
                                         NotificationEntry::MessageActionCallback onMessageAction)
{
    if (!shouldNotify(message)) {
        return false;
    }
    if (playSound) {
        playSoundIfOn();
    }
    NotificationEntry entry;
    entry.text = message.previewText;
    entry.title = message.chatName;
    entry.subtitle = message.groupChat ? message.senderName : QString();
    entry.peer = message.peer;
    entry.hasMessage = true;
    entry.message = message;
    entry.onMessageAction = std::move(onMessageAction);
    enqueue(entry);
    showNext();
    return true;
}

void NotificationsManager::showNotification(const NotificationEntry& entry, bool replace,
                                            NotificationEntry::ActionCallback onAction, const QString& key)
{
    NotificationEntry made;
    made.text = entry.text;
    made.title = entry.title;
    made.subtitle = entry.subtitle;
    made.acceptText = entry.acceptText;
    made.rejectText = entry.rejectText;
    made.peer = entry.peer;
    made.sticky = entry.sticky;
    made.key = key;
    made.onAction = std::move(onAction);
    playSoundIfOn();
    if (!replace) {
        enqueue(made);
        showNext();
        return;
    }
    m_queue.clear();
    hideShown();
    m_showing = false;
    m_host->startTrayAttention();
    display(made);
}

void NotificationsManager::showNotification(const QString& text, const QString& title,
                                            const QString& subtitle, const QString& acceptText,
                                            const QString& rejectText, const base::CVPeerData* peer,
                                            bool sticky, bool replace,
                                            NotificationEntry::ActionCallback onAction)
{
    NotificationEntry entry;
    entry.text = text;
    entry.title = title;
    entry.subtitle = subtitle;
    entry.acceptText = acceptText;
    entry.rejectText = rejectText;
    entry.peer = peer;
    entry.sticky = sticky;
    showNotification(entry, replace, std::move(onAction), QString());
}

void NotificationsManager::showTextNotification(const QString& text,
                                                NotificationEntry::ActionCallback onAction)
{
    m_queue.clear();
    hideShown();
    m_showing = false;
    playSoundIfOn();
    m_host->startTrayAttention();
    NotificationEntry entry;
    entry.text = text;
    entry.onAction = std::move(onAction);
    display(entry);
}

void NotificationsManager::enqueue(const NotificationEntry& entry)
{
    m_queue.append(entry);
    if (m_queue.size() > MaxQueued) {
        m_queue.remove(0, m_queue.size() - MaxQueued);
    }
}

void NotificationsManager::showNext()
{
    if (m_held || m_showing) {
        return;
    }
    // Messages queued before desktop notifications were switched off are dropped: the requests
    // and notices behind them show.
    const bool messagesShown = config::appSettings().desktopNotifications();
    while (!m_queue.isEmpty()) {
        const NotificationEntry next = m_queue.takeFirst();
        if (messagesShown || !next.hasMessage) {
            display(next);
            return;
        }
    }
}

void NotificationsManager::display(const NotificationEntry& entry)
{
    m_host->startTrayAttention();
    if (!m_popup && m_presenterFactory) {
        m_popup = m_presenterFactory(this);
        if (m_popup) {
            connect(m_popup, &NotificationPresenter::actionTriggered, this,
                    &NotificationsManager::onPopupAction);
        }
    }
    m_current = m_host->isLocked() ? lockedNotice(entry) : entry;
    if (m_popup) {
        m_popup->show(m_current);
    }
    m_showing = true;
}

NotificationEntry NotificationsManager::lockedNotice(const NotificationEntry& entry) const
{
    NotificationEntry notice;
    notice.text = tr("You have a new notification");
    notice.sticky = entry.sticky;
    // An answer given elsewhere still withdraws it.
    notice.key = entry.key;
    NotificationsHost* host = m_host;
    notice.onAction = [host](NotificationAction action) {
        if (action == NotificationAction::Clicked) {
            host->raiseLockScreen();
        }
    };
    return notice;
}

void NotificationsManager::playSoundIfOn()
{
    if (config::appSettings().playSound()) {
        m_host->playNewMessageSound();
    }
}

void NotificationsManager::dropPopup()
{
    if (m_popup) {
        m_popup->disconnect(this);
        // Deferred: the presenter may be the sender of the action being handled.
        m_popup->deleteLater();
        m_popup = nullptr;
    }
}

void NotificationsManager::hideShown()
{
    if (toastsReady()) {
        hideToasts(AllToasts);
    } else {
        dropPopup();
    }
}

void NotificationsManager::onPopupAction(NotificationAction action)
{
    // The callback may replace the current entry: call a copy.
    const NotificationEntry ended = m_current;
    m_current.onAction = nullptr;
    m_current.onMessageAction = nullptr;
    if (ended.onAction) {
        ended.onAction(action);
    } else if (ended.onMessageAction) {
        ended.onMessageAction(action, ended.message);
    }
    m_showing = false;
    if (!m_queue.isEmpty()) {
        showNext();
    } else {
        dropPopup();
    }
}

void NotificationsManager::setHeld(bool held)
{
    if (m_held == held) {
        return;
    }
    m_held = held;
    if (!held) {
        showNext();
    }
}

void NotificationsManager::removeNotifications(qint64 organizationId, const base::PeerId& peer,
                                               qint32 maxMessageId)
{
    const auto matches = [&](const NotificationEntry& entry) {
        if (!entry.hasMessage) {
            return false;
        }
        if (organizationId == 0) {
            return true;
        }
        if (entry.message.organizationId != organizationId) {
            return false;
        }
        return peer.isNone() || (entry.message.peerId == peer && entry.message.id <= maxMessageId);
    };
    if (organizationId == 0) {
        m_queue.clear();
    } else {
        m_queue.removeIf(matches);
    }
    if (toastsReady()) {
        hideToasts(base::OrgPeerId{organizationId, peer});
    }
    // What shows goes only when it is one of the removed messages: a request waiting for its
    // answer or another chat's message stays.
    if (m_showing && matches(m_current)) {
        if (!toastsReady()) {
            dropPopup();
        }
        m_showing = false;
        showNext();
    }
}

void NotificationsManager::removeNotificationsByKey(const QString& key)
{
    m_queue.removeIf([&](const NotificationEntry& entry) { return entry.key == key; });
    if (m_showing && m_current.key == key) {
        dropPopup();
        m_showing = false;
        showNext();
    }
}

void NotificationsManager::coverShown()
{
    if (!m_showing || !m_popup) {
        return;
    }
    m_current = lockedNotice(m_current);
    m_popup->show(m_current);
}

void NotificationsManager::clear()
{
    m_queue.clear();
    if (toastsReady()) {
        hideToasts(AllToasts);
    }
    dropPopup();
    m_showing = false;
}

} // namespace cvd::platform

#pragma once

#include "platform/notifications/notificationentry.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace cvd::platform {

class NotificationPresenter;
class NotificationsHost;

// Decides which events become desktop notifications and shows them one at a time, oldest first,
// through a presenter made on the first display and dropped when nothing is left to show. The
// program makes one at start-up; GUI thread only.
class NotificationsManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxQueued = 15;
    static constexpr qint32 AllMessages = 0x7FFFFFFF;

    using PresenterFactory = std::function<NotificationPresenter*(QObject* parent)>;

    NotificationsManager(NotificationsHost* host, PresenterFactory presenterFactory,
                         QObject* parent = nullptr);
    ~NotificationsManager() override;

    // The first one made that still exists; null before.
    static NotificationsManager* instance();

    // True when the message was queued; the caller then confirms it as received.
    bool notifyMessage(const NotificationMessage& message, bool playSound,
                       NotificationEntry::MessageActionCallback onMessageAction);
    // An entry of the template's texts, peer and sticky flag, without a message.
    void showNotification(const NotificationEntry& entry, bool replace,
                          NotificationEntry::ActionCallback onAction, const QString& key);
    void showNotification(const QString& text, const QString& title, const QString& subtitle,
                          const QString& acceptText, const QString& rejectText, const base::CVPeerData* peer,
                          bool sticky, bool replace, NotificationEntry::ActionCallback onAction);
    // Replaces whatever is shown with a body text.
    void showTextNotification(const QString& text, NotificationEntry::ActionCallback onAction);

    // Organization 0: everything queued; peer kind 255: the organization's messages; otherwise the
    // chat's messages up to the id. The entry on show goes only when it is one of those messages.
    void removeNotifications(qint64 organizationId, const base::PeerId& peer, qint32 maxMessageId);
    void removeNotificationsByKey(const QString& key);
    void setHeld(bool held);
    void clear();
    // The program locks: the entry on show gives way to its locked notice.
    void coverShown();

    const QList<NotificationEntry>& queue() const { return m_queue; }
    bool isShowing() const { return m_showing; }
    bool isHeld() const { return m_held; }
    const NotificationEntry& current() const { return m_current; }

    void onPopupAction(NotificationAction action);

private:
    bool shouldNotify(const NotificationMessage& message) const;
    void enqueue(const NotificationEntry& entry);
    void showNext();
    void display(const NotificationEntry& entry);
    // What a locked program shows for the entry: a notice without names or text whose only
    // action raises the lock screen.
    NotificationEntry lockedNotice(const NotificationEntry& entry) const;
    void playSoundIfOn();
    void dropPopup();
    // Hides all toasts when they are in use, otherwise drops the popup.
    void hideShown();

    NotificationsHost* m_host;
    PresenterFactory m_presenterFactory;
    QList<NotificationEntry> m_queue;
    QPointer<NotificationPresenter> m_popup;
    bool m_showing = false;
    bool m_held = false;
    NotificationEntry m_current;
};

} // namespace cvd::platform

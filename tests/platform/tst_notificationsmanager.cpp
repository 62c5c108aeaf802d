/*
 * Drives the notifications manager from a new message or call request to the popup on the bus and
 * back to the callback. The manager asks the recording host whether to notify, keeps one entry on
 * show and the rest in a queue, and shows through a presenter made by the D-Bus service object;
 * the recording service at the other end of the private bus writes down popups and plays the
 * user's answers. Service, client and manager are built anew in init and taken down in a fixed
 * order in cleanup. Cases that look at popups are skipped without a bus, while the queue's rules
 * are still checked.
 */
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "platform/linux/dbusnotificationservice.h"
#include "platform/notifications/notificationpresenter.h"
#include "platform/notifications/notificationshost.h"
#include "platform/notifications/notificationsmanager.h"
#include "platform/toastregistry.h"
#include "privatebus.h"
#include "recordingnotificationservice.h"
#include "recordingtoastbackend.h"

#include <QTest>
#include <QTimer>

using namespace cvd;
using namespace cvd::base;
using namespace cvd::platform;

// Needed for the enum to be a column type in the data tables and an argument of QFETCH.
Q_DECLARE_METATYPE(cvd::platform::NotificationAction)

namespace {

// Answers the manager's questions from plain fields and counts what it is asked to do. The manager
// keeps a pointer to it, so the object has to outlive the manager.
class RecordingHost : public NotificationsHost
{
public:
    QList<NotifySettingState> notifyStates(const NotificationMessage&) override { return states; }
    // Only the peer is compared, not the organization. A default PeerId stands for looking at no
    // chat.
    bool isLookingAt(const NotificationMessage& message) override { return message.peerId == lookingAt; }
    void playNewMessageSound() override { ++sounds; }
    void startTrayAttention() override { ++attention; }
    bool isLocked() const override { return locked; }
    void raiseLockScreen() override { ++lockScreenRaised; }

    QList<NotifySettingState> states;
    PeerId lookingAt;
    int sounds = 0;
    int attention = 0;
    bool locked = false;
    int lockScreenRaised = 0;
};

// Texts follow from the ids so a popup can be traced to its message: id 5 from Alice has the text
// "text 5" and the chat name "chat 1".
NotificationMessage message(qint64 organization, PeerId peer, qint32 id)
{
    NotificationMessage made;
    made.organizationId = organization;
    made.peerId = peer;
    made.id = id;
    made.previewText = QStringLiteral("text %1").arg(id);
    made.chatName = QStringLiteral("chat %1").arg(peer.id);
    return made;
}

const char* const NoBus = "no dbus-daemon: the desktop notifications need a bus";

const PeerId Alice(PeerId::User, 1);
const PeerId Team(PeerId::Chat, 2);

} // namespace

class TestNotificationsManager : public QObject
{
    Q_OBJECT

private:
    PrivateBus m_bus;
    bool m_busUp = false;
    std::unique_ptr<RecordingNotificationService> m_service;
    // The connection the presenters show through.
    QDBusConnection m_client = QDBusConnection(QString());
    std::unique_ptr<DBusNotificationService> m_notifications;
    // Its presenter factory reads m_notifications, so that has to exist whenever the factory is
    // called.
    std::unique_ptr<NotificationsManager> m_manager;
    RecordingHost m_host;
    // Not owned: the toast registry holds the backend, and the pointer is good until useToasts
    // installs the next one.
    RecordingToastBackend* m_toasts = nullptr;

    QDBusConnection connect(const QString& role) { return m_bus.connect(role); }

    void useToasts(bool available)
    {
        auto backend = std::make_unique<RecordingToastBackend>(available);
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        m_toasts = backend.get();
        ToastRegistry::instance()->setBackend(std::move(backend));
        QCOMPARE(initializeToasts(), available);
    }

    // Ids of the waiting entries, oldest first, with -1 for an entry that carries no message, such
    // as a call request. The entry on show is not among them.
    QList<qint32> queuedIds() const
    {
        QList<qint32> ids;
        for (const NotificationEntry& entry : m_manager->queue()) {
            ids.append(entry.hasMessage ? entry.message.id : -1);
        }
        return ids;
    }

    // Shows a request that is not tied to a message. Answers are appended to seen, which must live
    // until the request has ended; with null they are ignored.
    void showCallRequest(const QString& key, const QList<NotificationAction>* seen = nullptr)
    {
        NotificationEntry request;
        request.title = QStringLiteral("Call");
        request.text = QStringLiteral("Call request from Alice");
        request.acceptText = QStringLiteral("Accept");
        request.rejectText = QStringLiteral("Reject");
        // A sticky entry waits for an answer: its popup is sent with timeout 0 and the manager's
        // expiry timer does not run for it.
        request.sticky = true;
        auto* actions = const_cast<QList<NotificationAction>*>(seen);
        m_manager->showNotification(
            request, false,
            [actions](NotificationAction action) {
                if (actions != nullptr) {
                    actions->append(action);
                }
            },
            key);
    }

private slots:
    void initTestCase()
    {
        // A failed start is remembered and not reported as a skip here, as a skip in initTestCase
        // would also skip the cases that need no bus.
        m_busUp = m_bus.start(QStringLiteral(CVD_DBUS_DAEMON));
        if (!m_busUp && PrivateBus::required()) {
            QFAIL("the private D-Bus daemon did not start");
        }
    }

    // Without a bus the manager runs without popups, and only the cases of its queue run.
    void init()
    {
        // The settings are shared by the whole program and some cases switch them off, so they are
        // set again before each case.
        config::appSettings().setDesktopNotifications(true);
        config::appSettings().setPlaySound(true);
        // Assigned in place, so the address given to the managers stays the same while its
        // counters and answers start afresh.
        m_host = RecordingHost();
        useToasts(false);
        if (!m_busUp) {
            // An empty factory gives no presenter: entries still become current or wait in the
            // queue, but nothing is shown.
            m_manager =
                std::make_unique<NotificationsManager>(&m_host, NotificationsManager::PresenterFactory());
            return;
        }
        QDBusConnection serviceBus = connect(QStringLiteral("service"));
        m_service = std::make_unique<RecordingNotificationService>(serviceBus);
        // The service has to be on the bus before the client object is built, which is checked for
        // availability right away.
        QVERIFY(m_service->registerOnBus());
        m_client = connect(QStringLiteral("client"));
        m_notifications = std::make_unique<DBusNotificationService>(m_client);
        QVERIFY(m_notifications->isAvailable());
        m_manager = std::make_unique<NotificationsManager>(
            &m_host, [this](QObject* parent) { return m_notifications->createPresenter(parent); });
    }

    void cleanup()
    {
        // First to go, while the service object and the connection its presenter closes popups
        // through still exist.
        m_manager.reset();
        if (m_busUp) {
            // The closes the presenter sent reach this case's service, not the next one's: a call
            // behind them on the same connection comes back only after them.
            QDBusMessage fence = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.Notifications"),
                QStringLiteral("/org/freedesktop/Notifications"),
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
            // BlockWithGui keeps the event loop running during the call. The service lives in this
            // same thread, so a plain blocking call would keep it from answering.
            m_client.call(fence, QDBus::BlockWithGui);
        }
        m_notifications.reset();
        m_service.reset();
        // Comes last, when nothing uses the connections any more; it frees the service name for
        // the next init.
        m_bus.disconnectAll();
    }

    void theFirstManagerIsTheProgramsOne()
    {
        QCOMPARE(NotificationsManager::instance(), m_manager.get());
        // A second manager neither takes over the instance while it lives nor clears it when it
        // goes.
        NotificationsManager second(&m_host, {});
        QCOMPARE(NotificationsManager::instance(), m_manager.get());
        m_manager.reset();
        // The instance ends with the first manager and does not stay as a dangling pointer.
        QCOMPARE(NotificationsManager::instance(), nullptr);
    }

    void queueKeepsTheFifteenNewest()
    {
        if (!m_busUp) {
            QSKIP(NoBus);
        }
        // Message 1 goes on show at once and 2 to 17 wait, 16 in all. With room for 15 the oldest
        // waiting one, 2, is dropped, so the queue runs from 3 to 17.
        for (qint32 id = 1; id <= 17; ++id) {
            QVERIFY(m_manager->notifyMessage(message(7, Alice, id), true, {}));
        }
        QCOMPARE(queuedIds().size(), 15);
        QCOMPARE(queuedIds().first(), 3);
        QCOMPARE(queuedIds().last(), 17);
        // The sound is played as a message is accepted, so it counts the one on show and the
        // dropped one too.
        QCOMPARE(m_host.sounds, 17);
        // Only the first message reaches the service, as one popup is on show at a time.
        QTRY_COMPARE(m_service->shown.size(), 1);
        QCOMPARE(m_service->shown[0].summary, QStringLiteral("chat 1"));
        QCOMPARE(m_service->shown[0].body, QStringLiteral("text 1"));
        QCOMPARE(m_service->shown[0].timeout, NotificationPresenter::ExpiryMs);
    }

    void muteAndPresenceDecide_data()
    {
        QTest::addColumn<QList<NotifySettingState>>("states");
        QTest::addColumn<qint32>("peerMuteUntil");
        QTest::addColumn<bool>("lookingAt");
        QTest::addColumn<bool>("desktopSetting");
        QTest::addColumn<bool>("notifies");
        // Taken when the table is built; the margins of 10 seconds and more keep the rows valid
        // while the cases run.
        const qint32 now = Clock::instance().serverNow();
        const NotifySettingState on;
        QTest::newRow("all enabled") << QList<NotifySettingState>{on, on, on} << 0 << false << true << true;
        // One muted level among enabled ones is enough to silence the message.
        QTest::newRow("muted until later")
            << QList<NotifySettingState>{on, NotifySettingState::muted(now + 3600, true), on} << 0 << false
            << true << false;
        // A mute whose time has passed counts as none, even though its state is still in the list.
        QTest::newRow("mute ended") << QList<NotifySettingState>{NotifySettingState::muted(now - 10, true),
                                                                 on}
                                    << 0 << false << true << true;
        QTest::newRow("disabled") << QList<NotifySettingState>{on, NotifySettingState(false, true)} << 0
                                  << false << true << false;
        QTest::newRow("looking at the chat") << QList<NotifySettingState>{on} << 0 << true << true << false;
        QTest::newRow("setting off") << QList<NotifySettingState>{on} << 0 << false << false << false;
        // The message carries a mute of its own for the peer, which applies although the listed
        // states allow the message.
        QTest::newRow("peer muted") << QList<NotifySettingState>{on} << now + 60 << false << true << false;
        QTest::newRow("peer's mute ended")
            << QList<NotifySettingState>{on} << now - 60 << false << true << true;
    }

    void muteAndPresenceDecide()
    {
        QFETCH(QList<NotifySettingState>, states);
        QFETCH(qint32, peerMuteUntil);
        QFETCH(bool, lookingAt);
        QFETCH(bool, desktopSetting);
        QFETCH(bool, notifies);
        config::appSettings().setDesktopNotifications(desktopSetting);
        m_host.states = states;
        m_host.lookingAt = lookingAt ? Alice : PeerId();
        NotificationMessage incoming = message(7, Alice, 1);
        incoming.peerMuteUntil = peerMuteUntil;
        // A refused message returns false, plays nothing and takes no place. This holds without a
        // bus as well: an accepted message counts as showing even when there is no popup for it.
        QCOMPARE(m_manager->notifyMessage(incoming, true, {}), notifies);
        QCOMPARE(m_host.sounds, notifies ? 1 : 0);
        QCOMPARE(m_manager->isShowing(), notifies);
    }

    void heldEntriesWaitWithoutSound()
    {
        if (!m_busUp) {
            QSKIP(NoBus);
        }
        // While held, new entries all go to the queue, even though nothing is on show.
        m_manager->setHeld(true);
        QVERIFY(m_manager->notifyMessage(message(7, Alice, 1), false, {}));
        QVERIFY(m_manager->notifyMessage(message(7, Team, 2), false, {}));
        QCOMPARE(m_host.sounds, 0);
        QCOMPARE(queuedIds(), (QList<qint32>{1, 2}));
        QVERIFY(!m_manager->isShowing());
        // Releasing shows the oldest entry at once: 1 leaves the queue for the popup and 2 goes on
        // waiting.
        m_manager->setHeld(false);
        QCOMPARE(queuedIds(), QList<qint32>{2});
        QTRY_COMPARE(m_service->shown.size(), 1);
        QCOMPARE(m_service->shown[0].body, QStringLiteral("text 1"));
    }

    void removalByOrganizationPeerAndId_data()
    {
        QTest::addColumn<qint64>("organization");
        QTest::addColumn<PeerId>("peer");
        QTest::addColumn<qint32>("maxId");
        QTest::addColumn<QList<qint32>>("left");
        // Organization 0 means everything: peer and id are ignored, and even the call request
        // goes.
        QTest::newRow("organization 0") << qint64(0) << Alice << qint32(100) << QList<qint32>{};
        // An empty peer means the whole organization, whatever the id limit says. The call
        // request, seen as -1, stays, as does the message of organization 8.
        QTest::newRow("one organization") << qint64(7) << PeerId() << qint32(0) << QList<qint32>{-1, 30};
        // The limit is inclusive: 9 and 10 are removed and 11 stays.
        QTest::newRow("read up to 10") << qint64(7) << Alice << qint32(10) << QList<qint32>{11, -1, 20, 30};
        QTest::newRow("whole chat") << qint64(7) << Alice << NotificationsManager::AllMessages
                                    << QList<qint32>{-1, 20, 30};
    }

    void removalByOrganizationPeerAndId()
    {
        QFETCH(qint64, organization);
        QFETCH(PeerId, peer);
        QFETCH(qint32, maxId);
        QFETCH(QList<qint32>, left);
        // Held, so that all six entries are in the queue and none is on show, where queuedIds
        // would miss it. It also lets the case run without a bus.
        m_manager->setHeld(true);
        m_manager->notifyMessage(message(7, Alice, 9), false, {});
        m_manager->notifyMessage(message(7, Alice, 10), false, {});
        m_manager->notifyMessage(message(7, Alice, 11), false, {});
        showCallRequest(QStringLiteral("scheduled-call-7-1-5"));
        m_manager->notifyMessage(message(7, Team, 20), false, {});
        m_manager->notifyMessage(message(8, Alice, 30), false, {});
        m_manager->removeNotifications(organization, peer, maxId);
        QCOMPARE(queuedIds(), left);
    }

    void actionsReachTheCallback_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("key");
        QTest::addColumn<uint>("reason");
        QTest::addColumn<NotificationAction>("action");
        // The key "default" is the one sent for a click on the notification itself. The reason is
        // unused in the ActionInvoked rows, just as the key is in the others.
        QTest::newRow("click") << "ActionInvoked"
                               << "default" << 0u << NotificationAction::Clicked;
        QTest::newRow("accept") << "ActionInvoked"
                                << "accept" << 0u << NotificationAction::Accepted;
        QTest::newRow("reject") << "ActionInvoked"
                                << "reject" << 0u << NotificationAction::Rejected;
        // Reason 1 is a notification whose time ran out, 2 one the user dismissed; the callback
        // tells them apart.
        QTest::newRow("expired") << "NotificationClosed" << QString() << 1u << NotificationAction::Expired;
        QTest::newRow("dismissed") << "NotificationClosed" << QString() << 2u << NotificationAction::Closed;
    }

    void actionsReachTheCallback()
    {
        if (!m_busUp) {
            QSKIP(NoBus);
        }
        QFETCH(QString, signal);
        QFETCH(QString, key);
        QFETCH(uint, reason);
        QFETCH(NotificationAction, action);
        QList<NotificationAction> seen;
        QList<qint32> messages;
        m_manager->notifyMessage(message(7, Alice, 5), true,
                                 [&](NotificationAction done, const NotificationMessage& of) {
                                     seen.append(done);
                                     messages.append(of.id);
                                 });
        QTRY_COMPARE(m_service->shown.size(), 1);
        // Actions are a flat list of pairs, the key first and then its label. A message offers
        // only the click.
        QCOMPARE(m_service->shown[0].actions,
                 (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));
        if (signal == QLatin1String("ActionInvoked")) {
            // The service is new for each case, so the first popup has id 1.
            m_service->invokeAction(1, key);
        } else {
            m_service->closeByServer(1, reason);
        }
        // A server closes the notification after an action; that ends nothing twice.
        m_service->closeByServer(1, 2);
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen[0], action);
        QCOMPARE(messages, QList<qint32>{5});
        QVERIFY(!m_manager->isShowing());
        // Gives the second close time to arrive, so the count below would show a callback that ran
        // twice.
        QCoreApplication::processEvents();
        QCOMPARE(seen.size(), 1);
    }

    void itsOwnCloseEndsNothing()
    {
        if (!m_busUp) {
            QSKIP(NoBus);
        }
        QList<NotificationAction> seen;
        m_manager->notifyMessage(
            message(7, Alice, 5), true,
            [&](NotificationAction done, const NotificationMessage&) { seen.append(done); });
        QTRY_COMPARE(m_service->shown.size(), 1);
        // Reason 3: closed through CloseNotification, which only the program itself calls.
        m_service->closeByServer(1, 3);
        // Sent after the close on the same connection and so handled after it. The click can only
        // be reported if the close left the entry on show.
        m_service->invokeAction(1, QStringLiteral("default"));
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen[0], NotificationAction::Clicked);
    }

    void answeringACallRequestShowsTheNext()
    {
        if (!m_busUp) {
            QSKIP(NoBus);
        }
        QList<NotificationAction> seen;
        showCallRequest(QStringLiteral("scheduled-call-7-1-5"), &seen);
        m_manager->notifyMessage(message(7, Alice, 1), true, {});
        QTRY_COMPARE(m_service->shown.size(), 1);
        // Offered because the entry has an accept and a reject text, in addition to the plain
        // click.
        QCOMPARE(m_service->shown[0].actions,
                 (QStringList{QStringLiteral("default"), QStringLiteral("Open"), QStringLiteral("accept"),
                              QStringLiteral("Accept"), QStringLiteral("reject"), QStringLiteral("Reject")}));
        // Timeout 0 asks the service not to let the popup expire, so the request stays until it is
        // answered.
        QCOMPARE(m_service->shown[0].timeout, 0);
        // Removing the entry on show by its key closes its popup and moves on to the waiting
        // message.
        m_manager->removeNotificationsByKey(QStringLiteral("scheduled-call-7-1-5"));
        QTRY_COMPARE(m_service->closed, QList<uint>{1});
        QTRY_COMPARE(m_service->shown.size(), 2);
        QCOMPARE(m_service->shown[1].body, QStringLiteral("text 1"));
        // Removal by the program is not an answer of the user, so the request's callback is not
        // called.
        QVERIFY(seen.isEmpty());
    }

    // Desktop notifications switched off while messages wait: those messages are dropped, and the
    // call request behind them shows once the popup before them goes.
    void messagesQueuedBeforeTheSwitchOffGiveWay()
    {
        if (!m_busUp) {
            QSKIP(NoBus);
        }
        QVERIFY(m_manager->notifyMessage(message(7, Alice, 1), false, {}));
        QVERIFY(m_manager->notifyMessage(message(7, Team, 2), false, {}));
        QTRY_COMPARE(m_service->shown.size(), 1);
        // At this point 1 is on show and 2 waits. Changing the setting alone does not close the
        // popup.
        config::appSettings().setDesktopNotifications(false);
        // A request is still accepted with the setting off, as that only holds back messages; it
        // queues behind 2.
        showCallRequest(QStringLiteral("scheduled-call-7-1-6"));
        // Reason 2: dismissed by the user.
        m_service->closeByServer(1, 2);
        // Dismissing 1 has to pass over message 2 and reach the request in one step, as no further
        // event would move the queue on.
        QTRY_COMPARE(m_service->shown.size(), 2);
        QCOMPARE(m_service->shown[1].body, QStringLiteral("Call request from Alice"));
        QVERIFY(m_manager->queue().isEmpty());
        QCOMPARE(m_manager->current().key, QStringLiteral("scheduled-call-7-1-6"));
    }

    void lockedShowsANeutralNotice_data()
    {
        QTest::addColumn<bool>("request");
        QTest::newRow("message") << false;
        QTest::newRow("call request") << true;
    }

    // While locked a message or a request shows neither names nor text and offers no answer; its
    // click raises the lock screen and reaches nobody else. Unlocked, the next shows in full.
    void lockedShowsANeutralNotice()
    {
        if (!m_busUp) {
            QSKIP(NoBus);
        }
        QFETCH(bool, request);
        m_host.locked = true;
        QList<NotificationAction> seen;
        if (request) {
            showCallRequest(QStringLiteral("scheduled-call-7-1-5"), &seen);
        } else {
            // A group message with a sender, so that chat name, sender and text would all appear
            // if the notice were not neutral.
            NotificationMessage secret = message(7, Team, 5);
            secret.groupChat = true;
            secret.senderName = QStringLiteral("Alice");
            m_manager->notifyMessage(secret, true, [&](NotificationAction done, const NotificationMessage&) {
                seen.append(done);
            });
        }
        QTRY_COMPARE(m_service->shown.size(), 1);
        const RecordingNotificationService::Shown& shown = m_service->shown[0];
        QCOMPARE(shown.summary, QStringLiteral("Corvani"));
        QCOMPARE(shown.body, QStringLiteral("You have a new notification"));
        QCOMPARE(shown.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));
        // The neutral notice keeps the timing of what it covers: a message expires, a request
        // stays until it is clicked.
        QCOMPARE(shown.timeout, request ? 0 : int(NotificationPresenter::ExpiryMs));
        m_service->invokeAction(1, QStringLiteral("default"));
        QTRY_COMPARE(m_host.lockScreenRaised, 1);
        // The click went to the lock screen; passing it on would open a chat or answer a call
        // while the program is locked.
        QVERIFY(seen.isEmpty());

        m_host.locked = false;
        // The lock is looked at when an entry is shown, so this one appears with its own name and
        // text.
        m_manager->notifyMessage(message(7, Alice, 6), true, {});
        QTRY_COMPARE(m_service->shown.size(), 2);
        QCOMPARE(m_service->shown[1].summary, QStringLiteral("chat 1"));
        QCOMPARE(m_service->shown[1].body, QStringLiteral("text 6"));
        // Ended by the user, it leaves no close behind for the next case's service.
        m_service->invokeAction(2, QStringLiteral("default"));
        QTRY_VERIFY(!m_manager->isShowing());
    }

    void lockingCoversWhatIsShown_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("the request's id not yet back") << true;
        QTest::newRow("the request on show") << false;
    }

    // Locking covers what shows at that moment: a call request gives way to the neutral notice,
    // without its answers; one whose id has not come back yet is closed once it does.
    void lockingCoversWhatIsShown()
    {
        if (!m_busUp) {
            QSKIP(NoBus);
        }
        QFETCH(bool, atOnce);
        QList<NotificationAction> seen;
        showCallRequest(QStringLiteral("scheduled-call-7-1-5"), &seen);
        // Without this wait the request is covered before the answer to Notify, which brings its
        // id, has been handled.
        if (!atOnce) {
            QTRY_COMPARE(m_service->shown.size(), 1);
        }
        // Set before coverShown, since covering shows the entry again by the state of the host.
        m_host.locked = true;
        m_manager->coverShown();
        QTRY_COMPARE(m_service->shown.size(), 2);
        QCOMPARE(m_service->shown[0].body, QStringLiteral("Call request from Alice"));
        // Replaced in place, or closed once its id came back while the notice shows beside it.
        const bool replaced = m_service->shown[1].replacesId == 1;
        // An id that has not come back cannot be named as the one to replace, so the first row has
        // to take the other way.
        QVERIFY(!atOnce || !replaced);
        QTRY_VERIFY(replaced || m_service->closed.contains(1));
        QCOMPARE(m_service->shown[1].summary, QStringLiteral("Corvani"));
        QCOMPARE(m_service->shown[1].body, QStringLiteral("You have a new notification"));
        QCOMPARE(m_service->shown[1].actions,
                 (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));
        // A notice that took the request's place kept id 1; one shown beside it was new and got 2.
        m_service->invokeAction(replaced ? 1 : 2, QStringLiteral("default"));
        QTRY_COMPARE(m_host.lockScreenRaised, 1);
        QVERIFY(seen.isEmpty());
        // The click ends the covered request as well, so it does not come back after unlocking.
        QVERIFY(!m_manager->isShowing());
    }

    void removalClosesThePopupOrTheToasts_data()
    {
        QTest::addColumn<bool>("toasts");
        QTest::newRow("popup") << false;
        QTest::newRow("toasts") << true;
    }

    void removalClosesThePopupOrTheToasts()
    {
        if (!m_busUp) {
            QSKIP(NoBus);
        }
        QFETCH(bool, toasts);
        // Replaces the backend that init installed; removal then goes to the toasts if they are
        // available and to the popup if not.
        useToasts(toasts);
        ToastRegistry::instance()->add(OrgPeerId{7, Alice}, 41);
        ToastRegistry::instance()->add(OrgPeerId{7, Team}, 42);
        m_manager->notifyMessage(message(7, Alice, 1), true, {});
        QTRY_COMPARE(m_service->shown.size(), 1);
        m_manager->removeNotifications(7, Alice, NotificationsManager::AllMessages);
        QVERIFY(!m_manager->isShowing());
        if (toasts) {
            // Only the toast added for Alice's chat is hidden; 42 belongs to another chat and
            // stays.
            QCOMPARE(m_toasts->hidden, QList<quint64>{41});
            QCoreApplication::processEvents();
            // The entry is gone from the manager in both rows, but with toasts no close is sent
            // over the bus.
            QVERIFY(m_service->closed.isEmpty());
        } else {
            QVERIFY(m_toasts->hidden.isEmpty());
            QTRY_COMPARE(m_service->closed, QList<uint>{1});
        }
        // The registry outlives the case, so the case ends by hiding the toasts it has added.
        hideToasts(OrgPeerId{0, PeerId()});
    }

    void removalClosesOnlyARemovedMessage_data()
    {
        QTest::addColumn<bool>("request");
        QTest::addColumn<qint64>("organization");
        QTest::addColumn<PeerId>("peer");
        QTest::addColumn<qint32>("maxId");
        QTest::addColumn<bool>("closes");
        QTest::newRow("its chat opened")
            << false << qint64(7) << Alice << NotificationsManager::AllMessages << true;
        // The message on show has id 5: read up to 5 closes it, read up to 4 leaves it on show.
        QTest::newRow("its chat read past it") << false << qint64(7) << Alice << qint32(5) << true;
        QTest::newRow("its chat read before it") << false << qint64(7) << Alice << qint32(4) << false;
        QTest::newRow("another chat opened")
            << false << qint64(7) << Team << NotificationsManager::AllMessages << false;
        QTest::newRow("another organization")
            << false << qint64(8) << Alice << NotificationsManager::AllMessages << false;
        QTest::newRow("its organization") << false << qint64(7) << PeerId() << qint32(0) << true;
        QTest::newRow("call request, a chat opened")
            << true << qint64(7) << Alice << NotificationsManager::AllMessages << false;
        // Even the removal of its whole organization leaves a request alone, as nobody has
        // answered it yet.
        QTest::newRow("call request, its organization")
            << true << qint64(7) << PeerId() << qint32(0) << false;
    }

    // Opening or reading a chat closes its message on show and shows the next; a call request
    // waiting for its answer and any other chat's message stay.
    void removalClosesOnlyARemovedMessage()
    {
        if (!m_busUp) {
            QSKIP(NoBus);
        }
        QFETCH(bool, request);
        QFETCH(qint64, organization);
        QFETCH(PeerId, peer);
        QFETCH(qint32, maxId);
        QFETCH(bool, closes);
        QList<NotificationAction> seen;
        if (request) {
            showCallRequest(QStringLiteral("scheduled-call-7-1-5"), &seen);
        } else {
            m_manager->notifyMessage(message(7, Alice, 5), true, {});
        }
        QTRY_COMPARE(m_service->shown.size(), 1);
        m_manager->removeNotifications(organization, peer, maxId);
        QCOMPARE(m_manager->isShowing(), !closes);
        // Shows whether the place is free: this message gets a popup at once if the first was
        // closed and waits in the queue if it was not.
        m_manager->notifyMessage(message(8, Team, 6), true, {});
        if (closes) {
            QTRY_COMPARE(m_service->closed, QList<uint>{1});
            QTRY_COMPARE(m_service->shown.size(), 2);
            QCOMPARE(m_service->shown[1].body, QStringLiteral("text 6"));
        } else {
            QCoreApplication::processEvents();
            QVERIFY(m_service->closed.isEmpty());
            QCOMPARE(queuedIds(), QList<qint32>{6});
        }
        if (request) {
            // The request that stayed can still be answered, and its answer lets the waiting
            // message through.
            m_service->invokeAction(1, QStringLiteral("accept"));
            QTRY_COMPARE(seen, QList<NotificationAction>{NotificationAction::Accepted});
            QTRY_COMPARE(m_service->shown.size(), 2);
        }
    }

    // A desktop that keeps its notifications never reports them closed: a message's time runs
    // out all the same and the next one shows, while a request waits for its answer.
    void keptNotificationsExpire()
    {
        if (!m_busUp) {
            QSKIP(NoBus);
        }
        QList<NotificationAction> seen;
        m_manager->notifyMessage(
            message(7, Alice, 1), true,
            [&](NotificationAction done, const NotificationMessage&) { seen.append(done); });
        showCallRequest(QStringLiteral("scheduled-call-7-1-5"));
        m_manager->notifyMessage(message(7, Alice, 2), true, {});
        QTRY_COMPARE(m_service->shown.size(), 1);
        // Found by its object name among the manager's children, so the name is part of what this
        // case relies on.
        auto* expiry = m_manager->findChild<QTimer*>(QStringLiteral("expiryTimer"));
        QVERIFY(expiry != nullptr);
        QVERIFY(expiry->isActive());
        QCOMPARE(expiry->interval(), NotificationPresenter::ExpiryMs);
        // Emits the timer's signal directly instead of waiting out the interval. The manager has
        // to act on it without hearing anything from the service.
        QMetaObject::invokeMethod(expiry, "timeout");
        QCOMPARE(seen, QList<NotificationAction>{NotificationAction::Expired});
        QTRY_COMPARE(m_service->shown.size(), 2);
        QCOMPARE(m_service->shown[1].body, QStringLiteral("Call request from Alice"));
        // The request is shown as a new notification; replacing the kept one would overwrite it on
        // the desktop.
        QCOMPARE(m_service->shown[1].replacesId, 0u);
        // The request is on show now and has no time limit, so a timer still running would end it
        // unanswered.
        QVERIFY(!expiry->isActive());
        // The desktop's own expiry of the first, late, ends nothing.
        m_service->closeByServer(1, 1);
        QCoreApplication::processEvents();
        // Message 2 still waits behind the request: a late close for id 1 must not be taken for a
        // close of what is on show now.
        QCOMPARE(queuedIds(), QList<qint32>{2});
        QCOMPARE(seen.size(), 1);
    }

    void textNotificationReplacesWhatIsShown()
    {
        if (!m_busUp) {
            QSKIP(NoBus);
        }
        m_manager->notifyMessage(message(7, Alice, 1), true, {});
        m_manager->notifyMessage(message(7, Alice, 2), true, {});
        QTRY_COMPARE(m_service->shown.size(), 1);
        m_manager->showTextNotification(QStringLiteral("Corvani updated: 1.2"), {});
        // Not only the popup gives way; message 2, still waiting, is dropped as well.
        QVERIFY(m_manager->queue().isEmpty());
        QTRY_COMPARE(m_service->closed, QList<uint>{1});
        QTRY_COMPARE(m_service->shown.size(), 2);
        QCOMPARE(m_service->shown[1].summary, QStringLiteral("Corvani"));
        QCOMPARE(m_service->shown[1].body, QStringLiteral("Corvani updated: 1.2"));
        // Two for the messages and one for the text notification.
        QCOMPARE(m_host.sounds, 3);
    }

    void bodyIsEscapedForMarkup()
    {
        if (!m_busUp) {
            QSKIP(NoBus);
        }
        m_service->capabilities.append(QStringLiteral("body-markup"));
        // A second service object on a fresh connection is built after the capability is added, as
        // the one from init may have asked before. Reusing the role is fine: the bus numbers its
        // names, so client-2 is followed by client-3.
        m_client = connect(QStringLiteral("client"));
        m_notifications = std::make_unique<DBusNotificationService>(m_client);
        // The capabilities come back through the event loop; a message shown before that would go
        // out unescaped.
        QTRY_VERIFY(m_notifications->bodyMarkup());
        NotificationMessage group = message(7, Team, 3);
        group.groupChat = true;
        group.senderName = QStringLiteral("Bob & Co");
        group.previewText = QStringLiteral("<b>hi</b>");
        m_manager->notifyMessage(group, true, {});
        QTRY_COMPARE(m_service->shown.size(), 1);
        // Sender and text are both escaped, so neither can add markup of its own: & becomes &amp;
        // and < becomes &lt;. The line break between them is the manager's and stays.
        QCOMPARE(m_service->shown[0].body, QStringLiteral("Bob &amp; Co\n&lt;b&gt;hi&lt;/b&gt;"));
    }
};

QTEST_GUILESS_MAIN(TestNotificationsManager)
#include "tst_notificationsmanager.moc"

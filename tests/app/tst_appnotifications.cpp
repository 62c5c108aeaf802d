// The program's desktop notifications on its own host, shown through a notification service of
// the test's own on a private bus: whose mutes silence a message, which notifications stay, what
// a click on a message opens and what a media message says.
#include "app/apphost.h"
#include "app/appnotificationshost.h"
#include "app/cvapp.h"
#include "base/context/contextmodel.h"
#include "base/history/historymessage.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/eventnotification.h"
#include "base/manager/persistentaccount.h"
#include "core/appsettings.h"
#include "core/globalconfig.h"
#include "platform/linux/dbusnotificationservice.h"
#include "platform/notifications/notificationpresenter.h"
#include "platform/notifications/notificationsmanager.h"
#include "recordingsteps.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/manager/managerfixture.h"
#include "tests/base/support/contextfixture.h"
#include "tests/platform/privatebus.h"
#include "tests/platform/recordingnotificationservice.h"
#include "tl/core/tlptr.h"

#include <QTest>

#include <memory>

using namespace cvd;
using namespace cvd::base;

namespace {

// Two organizations with the same content; init() activates only the first, so a message in the
// second comes from the background.
constexpr qint32 ActiveId = 7;
constexpr qint32 OtherId = 8;
constexpr qint32 ChatId = 10;
constexpr qint32 ChannelId = 11;
const PeerId Chat(PeerId::Chat, ChatId);

} // namespace

// Only the application and the bus last for the whole run. init() builds everything else anew for
// each row, so mutes, shown notifications and open chats do not carry over to the next.
class TestAppNotifications : public QObject
{
    Q_OBJECT

private:
    // Qt's application classes keep referring to argc and argv for as long as they live, so these
    // are members declared ahead of m_app. The array holds the seven letters and the closing zero.
    int m_argc = 1;
    char m_program[8] = "corvani";
    char* m_argv[2] = {m_program, nullptr};
    RecordingSteps m_steps;
    std::unique_ptr<CVApp> m_app;
    PrivateBus m_bus;
    std::unique_ptr<RecordingNotificationService> m_service;
    std::unique_ptr<platform::DBusNotificationService> m_notifications;
    AppNotificationsHost m_notificationsHost;
    std::unique_ptr<platform::NotificationsManager> m_manager;
    std::unique_ptr<AppHost> m_host;
    std::unique_ptr<ManagerNetworkService> m_network;
    FakeClock m_clock;
    std::unique_ptr<CVAppManager> m_appManager;
    std::unique_ptr<AccountManager> m_accounts;

    // The callers use the result without a check, which holds because init() creates both contexts
    // before a case runs.
    Context* context(qint32 id) const { return m_appManager->findContext(id); }

    PersistentAccount* account() const { return m_accounts->account()->asPersistent(); }

    // An incoming message of the group chat in the organization, with the media when given.
    HistoryMessage* incoming(qint32 organizationId, qint32 id, const QString& text,
                             const tl::Ptr<tl::TLMessageMedia>& media = {})
    {
        auto schema = fixtures::serverMessage(fixtures::chatPeer(ChatId), id, text);
        schema->isUnread = true;
        // Without media the field stays as the fixture left it, so a plain text message is not
        // turned into one with empty media.
        if (media) {
            schema->media = media;
        }
        return context(organizationId)->model()->addMessage(schema, false);
    }

    // The result is the host's decision, known at once. The notification itself crosses the bus
    // later, so a case that looks at the service's list has to wait for it. Message ids may repeat
    // between cases, as each has new models.
    bool notify(qint32 organizationId, qint32 id, const QString& text = QStringLiteral("hello"),
                const tl::Ptr<tl::TLMessageMedia>& media = {})
    {
        return m_host->notifyMessage(context(organizationId), incoming(organizationId, id, text, media),
                                     true);
    }

private slots:
    // Nothing here can be shown without the bus. A failure or a skip in this function keeps Qt
    // Test from running the cases at all.
    void initTestCase()
    {
        m_app = std::make_unique<CVApp>(m_argc, m_argv, &m_steps);
        if (!m_bus.start(QStringLiteral(CVD_DBUS_DAEMON))) {
            // Where the bus is required, a missing daemon has to fail the run; a skip would let it
            // pass with nothing tested.
            if (PrivateBus::required()) {
                QFAIL("the private D-Bus daemon did not start");
            }
            // Every case shows its notifications through the service on the bus.
            QSKIP("no dbus-daemon: the desktop notifications need a bus");
        }
    }

    // Built from the bus upwards: the service takes its place on the bus before the client
    // connects, then come the manager that presents through the client, the host, and the contexts
    // that hang on the host and network. cleanup() takes it down in the reverse order.
    void init()
    {
        config::appSettings().setDesktopNotifications(true);
        config::appSettings().setPlaySound(false);
        m_service = std::make_unique<RecordingNotificationService>(m_bus.connect(QStringLiteral("service")));
        QVERIFY(m_service->registerOnBus());
        m_notifications =
            std::make_unique<platform::DBusNotificationService>(m_bus.connect(QStringLiteral("client")));
        m_manager =
            std::make_unique<platform::NotificationsManager>(&m_notificationsHost, [this](QObject* parent) {
                // The function reads m_notifications when it is called, not when it is handed
                // over, so that object has to outlive the manager.
                return m_notifications->createPresenter(parent);
            });
        m_host = std::make_unique<AppHost>(m_app.get());
        m_network = std::make_unique<ManagerNetworkService>();
        m_appManager = std::make_unique<CVAppManager>(m_host.get(), m_network.get(), &m_clock);
        // The first factory yields no context, so those used here come from the second, which
        // makes the test's own kind.
        m_appManager->setContextFactories(
            [](CVOrganization*) { return nullptr; },
            [](qint32 id, const QString&) { return new TestContext(id, true); });
        m_accounts = std::make_unique<AccountManager>(m_host.get());
        auto signedIn = tl::Ptr<tl::TL_account>::create();
        signedIn->id = 3;
        m_accounts->setAccount(*signedIn);
        // Both organizations get the same user, chat and channel, so rows that switch between them
        // differ only in the organization.
        for (const qint32 id : {ActiveId, OtherId}) {
            m_appManager->createTempContext(id, QStringLiteral("token"));
            context(id)->model()->addUser(fixtures::user(5), true);
            context(id)->model()->addChat(fixtures::publicChat(ChatId));
            context(id)->model()->addChannel(fixtures::readOnlyChannel(ChannelId));
        }
        // The other context stays in the background, which the click case relies on when it waits
        // for that context to become the active one.
        m_appManager->activateContext(ActiveId, PeerId(), false);
        QVERIFY(account() != nullptr);
    }

    // The application manager was given bare pointers to the host, the network service and the
    // clock, so it goes before the first two. The bus connections close last, after the client and
    // the service that use them.
    void cleanup()
    {
        m_accounts.reset();
        m_appManager.reset();
        m_network.reset();
        m_host.reset();
        m_manager.reset();
        m_notifications.reset();
        m_service.reset();
        m_bus.disconnectAll();
    }

    // Every level's mute silences the message; a mute that ran out does not.
    void mutesOfEveryLevel_data()
    {
        // The "none" row matches no branch of the test, so its mute is never applied. The "kind"
        // rows mute only group chats within their level, and the other organization's row mutes
        // the active one while the message arrives in the second.
        QTest::addColumn<QString>("level");
        QTest::addColumn<qint32>("muteUntil");
        QTest::addColumn<bool>("shown");
        QTest::newRow("nothing muted") << "none" << 0 << true;
        QTest::newRow("organization") << "organization" << NotifySettingState::Disabled << false;
        QTest::newRow("organization's chats") << "organization kind" << NotifySettingState::Disabled << false;
        QTest::newRow("organization, ended") << "organization" << 1000 << true;
        QTest::newRow("another organization") << "other organization" << NotifySettingState::Disabled << true;
        QTest::newRow("account") << "account" << NotifySettingState::Disabled << false;
        QTest::newRow("account's chats") << "account kind" << NotifySettingState::Disabled << false;
    }

    void mutesOfEveryLevel()
    {
        QFETCH(QString, level);
        QFETCH(qint32, muteUntil);
        QFETCH(bool, shown);
        const NotifySettingState state = NotifySettingState::muted(muteUntil, true);
        // The message goes to a group chat, so this is the kind whose mute has to count.
        const auto kind = qint8(PeerId::Chat);
        if (level == QLatin1String("organization")) {
            context(OtherId)->model()->notificationsSettings().setGeneral(state);
        } else if (level == QLatin1String("organization kind")) {
            context(OtherId)->model()->notificationsSettings().setSettingsFor(kind, state);
        } else if (level == QLatin1String("other organization")) {
            context(ActiveId)->model()->notificationsSettings().setGeneral(state);
        } else if (level == QLatin1String("account")) {
            account()->notifySettings()->setGeneral(state);
        } else if (level == QLatin1String("account kind")) {
            account()->notifySettings()->setSettingsFor(kind, state);
        }
        QCOMPARE(notify(OtherId, 20), shown);
        // A notice that is never muted follows: the service has seen the message's before it.
        m_host->showTextNotification(QStringLiteral("fence"));
        // The bus delivers later, and a silenced message leaves nothing to wait for. Once the
        // fence is the last entry, anything sent before it would be in the list too, so a shown
        // message makes two entries and a silenced one leaves the fence alone.
        QTRY_VERIFY(!m_service->shown.isEmpty() && m_service->shown.last().body == QLatin1String("fence"));
        QCOMPARE(m_service->shown.size(), shown ? 2 : 1);
        // Only the end is compared, since a group chat's notification begins with the sender's
        // name.
        QVERIFY(!shown || m_service->shown.first().body.endsWith(QLatin1String("hello")));
    }

    // Requests wait for the user's answer; their cancellations hide themselves.
    void requestsStay_data()
    {
        // In the desktop notification protocol a timeout of 0 means that the notification does not
        // expire by itself; the cancellation gets the presenter's own limit instead.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("timeout");
        QTest::newRow("call or meeting request") << EventNotification::RequestKind << 0;
        QTest::newRow("cancellation") << 0 << platform::NotificationPresenter::ExpiryMs;
    }

    void requestsStay()
    {
        QFETCH(int, kind);
        QFETCH(int, timeout);
        EventNotification request;
        request.id = kind != 0 ? QStringLiteral("scheduled-meeting-4") : QString();
        request.title = QStringLiteral("Review");
        request.text = QStringLiteral("Meeting request from Ann");
        request.kind = kind;
        m_host->showEventNotification(request, {});
        QTRY_COMPARE(m_service->shown.size(), 1);
        QCOMPARE(m_service->shown.first().timeout, timeout);
    }

    // The chat is closed and its organization in the background at first, so both later checks can
    // only come true through the click. "default" is the action that the protocol uses for a click
    // on the notification itself.
    void clickOpensTheChatInItsOrganization()
    {
        QVERIFY(notify(OtherId, 20));
        QTRY_COMPARE(m_service->shown.size(), 1);
        QVERIFY(context(OtherId)->currentPeerId().isNone());
        m_service->invokeAction(1, QStringLiteral("default"));
        // The click comes back over the bus, so this waits. The chat is then compared without
        // waiting: it has to be open by the time its organization is active.
        QTRY_VERIFY(isActiveContext(context(OtherId)));
        QCOMPARE(context(OtherId)->currentPeerId(), Chat);
    }

    // The sender is named in a group chat only: a channel's posts speak for the channel.
    void senderNamedInGroupChats_data()
    {
        QTest::addColumn<bool>("channel");
        QTest::addColumn<QString>("body");
        QTest::newRow("group chat") << false << "Ann Lee\nhello";
        QTest::newRow("channel") << true << "hello";
    }

    void senderNamedInGroupChats()
    {
        QFETCH(bool, channel);
        QFETCH(QString, body);
        // The message is built here because incoming() posts to the group chat only. Text and
        // organization are the same in both rows, so the bodies can differ only through the
        // destination.
        tl::Ptr<tl::TLPeer> to = fixtures::chatPeer(ChatId);
        if (channel) {
            auto toChannel = tl::Ptr<tl::TL_peerChannel>::create();
            toChannel->channelId = ChannelId;
            to = toChannel;
        }
        auto schema = fixtures::serverMessage(to, 20, QStringLiteral("hello"));
        schema->isUnread = true;
        HistoryMessage* message = context(ActiveId)->model()->addMessage(schema, false);
        QVERIFY(message != nullptr);
        QVERIFY(m_host->notifyMessage(context(ActiveId), message, true));
        QTRY_COMPARE(m_service->shown.size(), 1);
        QCOMPARE(m_service->shown.first().body, body);
    }

    // The message has no text of its own, so the word for the media stands in its place. The line
    // break ahead of "Photo" shows that the sender's line is still there, as it is for text in a
    // group chat.
    void mediaMessageShowsItsPreview()
    {
        auto photo = tl::Ptr<tl::TL_messageMediaPhoto>::create();
        auto schemaPhoto = tl::Ptr<tl::TL_photo>::create();
        schemaPhoto->id = 44;
        photo->photo = schemaPhoto;
        QVERIFY(notify(ActiveId, 20, QString(), photo));
        QTRY_COMPARE(m_service->shown.size(), 1);
        QVERIFY(m_service->shown.first().body.endsWith(QLatin1String("\nPhoto")));
    }
};

// This main function makes no application object, which leaves initTestCase() free to construct
// the program's own.
QTEST_APPLESS_MAIN(TestAppNotifications)
#include "tst_appnotifications.moc"

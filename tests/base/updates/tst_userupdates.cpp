#include "base/context/contextmember.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvuser.h"
#include "base/objects/notificationssettings.h"
#include "base/objects/peerchangeflags.h"
#include "tests/support/logcapture.h"
#include "tl/generated/contacts.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "updatescontext.h"

#include <QtTest>

namespace {

constexpr qint32 Organization = 3;
constexpr qint32 UserId = 5;

// Writes down the change flags each peer got, once per turn of the event loop.
class FlagRecorder final : public cvd::base::ContextMember
{
public:
    using cvd::base::ContextMember::ContextMember;
    void onPeerUpdated(cvd::base::CVPeerData*, quint32 flags) override { this->flags.append(flags); }
    QList<quint32> flags;
};

tl::Ptr<tl::contacts::TL_link> link(bool myContact, bool publicContact)
{
    auto result = tl::Ptr<tl::contacts::TL_link>::create();
    result->myContact = myContact;
    result->publicContact = publicContact;
    return result;
}

} // namespace

Q_DECLARE_METATYPE(tl::Ptr<tl::updates::TLUserUpdate>)

// The conversation, contact and user kinds of the user stream, applied to the registry.
class TestUserUpdates : public QObject
{
    Q_OBJECT

private:
    QStringList m_log;
    std::unique_ptr<UpdatesContext> m_context;
    std::unique_ptr<FlagRecorder> m_recorder;
    cvd::base::CVUser* m_user = nullptr;

    void apply(const tl::Ptr<tl::updates::TLUserUpdate>& update)
    {
        m_context->user()->processUpdate(update);
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        m_context = std::make_unique<UpdatesContext>(Organization, &m_log);
        m_recorder = std::make_unique<FlagRecorder>(m_context.get());
        m_user =
            static_cast<cvd::base::CVUser*>(m_context->model()->peerOrCreate(cvd::base::PeerId(0, UserId)));
    }

    void cleanup()
    {
        m_recorder.reset();
        m_context.reset();
    }

    void editsAContact()
    {
        auto update = tl::Ptr<tl::updates::TL_userUpdateEditContact>::create();
        update->userId = UserId;
        update->firstName = QStringLiteral("Ana");
        update->lastName = QStringLiteral("Reis");
        apply(update);
        QCOMPARE(m_user->firstName(), QStringLiteral("Ana"));
        QCOMPARE(m_user->lastName(), QStringLiteral("Reis"));
        QCOMPARE(m_recorder->flags, QList<quint32>{0x1});
    }

    void storesAPhoneWithoutPlus()
    {
        auto update = tl::Ptr<tl::updates::TL_userUpdateUserPhone>::create();
        update->userId = UserId;
        update->phone = QStringLiteral("+351+22");
        apply(update);
        QCOMPARE(m_user->phone(), QStringLiteral("35122"));
        QCOMPARE(m_recorder->flags, QList<quint32>{0x20});
    }

    void aDeletedUserLosesAliasPhotoAndStatus()
    {
        m_user->setAlias(QStringLiteral("ana"));
        m_user->setStatusTime(50);
        auto update = tl::Ptr<tl::updates::TL_userUpdateUserDeleted>::create();
        update->userId = UserId;
        apply(update);
        QVERIFY(m_user->alias().isEmpty());
        QVERIFY(m_user->isEmpty());
        QCOMPARE(m_user->presence().statusTime(), 0);
        QCOMPARE(m_recorder->flags, QList<quint32>{0x4807FF});
    }

    void setsAndResetsAKindsNotificationSetting()
    {
        auto state = tl::Ptr<tl::TL_notifySettingStateDisabled>::create();
        state->showPreviews = false;
        auto settings = tl::Ptr<tl::TL_userNotifySettings>::create();
        settings->organizationId = Organization;
        settings->peer = tl::Ptr<tl::TL_notifyPeerChats>::create();
        settings->state = state;
        auto update = tl::Ptr<tl::updates::TL_userUpdateNotifySettings>::create();
        update->notifySettings = settings;
        apply(update);
        const cvd::base::NotifySettingState& chats =
            m_context->model()->notificationsSettings().settingsFor(1);
        QCOMPARE(chats.muteUntil, cvd::base::NotifySettingState::Disabled);
        QVERIFY(!chats.showPreviews);

        apply(tl::Ptr<tl::updates::TL_userUpdateResetNotifySettings>::create());
        QCOMPARE(m_context->model()->notificationsSettings().settingsFor(1), cvd::base::NotifySettingState());
    }

    void aContactLinkRaisesAFlagOnlyWhenItChanges_data()
    {
        QTest::addColumn<bool>("myContact");
        QTest::addColumn<QList<quint32>>("flags");
        QTest::newRow("changed") << true << QList<quint32>{0x80};
        QTest::newRow("repeated") << false << QList<quint32>{};
    }

    void aContactLinkRaisesAFlagOnlyWhenItChanges()
    {
        QFETCH(bool, myContact);
        QFETCH(QList<quint32>, flags);
        auto update = tl::Ptr<tl::updates::TL_userUpdateContactLink>::create();
        update->userId = UserId;
        update->link = link(myContact, false);
        apply(update);
        QCOMPARE(m_user->isMyContact(), myContact);
        QCOMPARE(m_recorder->flags, flags);
    }

    void reportsAMissingUserOrBot_data()
    {
        QTest::addColumn<tl::Ptr<tl::updates::TLUserUpdate>>("update");
        QTest::addColumn<QString>("line");
        auto phone = tl::Ptr<tl::updates::TL_userUpdateUserPhone>::create();
        phone->userId = 77;
        QTest::newRow("phone") << tl::Ptr<tl::updates::TLUserUpdate>(phone)
                               << QStringLiteral("<3> UserPhone: user not found");
        auto bot = tl::Ptr<tl::updates::TL_userUpdateBotStarted>::create();
        bot->botId = UserId;
        QTest::newRow("a user that is no bot")
            << tl::Ptr<tl::updates::TLUserUpdate>(bot) << QStringLiteral("<3> BotStarted: user not found");
    }

    void reportsAMissingUserOrBot()
    {
        QFETCH(tl::Ptr<tl::updates::TLUserUpdate>, update);
        QFETCH(QString, line);
        LogCapture log;
        apply(update);
        QVERIFY(log.contains("ERROR", "updates::user", line));
        QVERIFY(m_recorder->flags.isEmpty());
    }

    void channelSignaturesNeedANewerVersion_data()
    {
        QTest::addColumn<qint32>("version");
        QTest::addColumn<bool>("signatures");
        QTest::addColumn<QList<quint32>>("heard");
        QTest::newRow("newer") << 5 << true << QList<quint32>{cvd::base::PeerChange::FullChannel};
        QTest::newRow("old") << 4 << false << QList<quint32>();
    }

    void channelSignaturesNeedANewerVersion()
    {
        QFETCH(qint32, version);
        QFETCH(bool, signatures);
        QFETCH(QList<quint32>, heard);
        auto* channel =
            static_cast<cvd::base::CVChannel*>(m_context->model()->peerOrCreate(cvd::base::PeerId(2, 9)));
        channel->setVersion(4);
        auto update = tl::Ptr<tl::updates::TL_userUpdateChannelSignatures>::create();
        update->channelId = 9;
        update->signatures = true;
        update->version = version;
        LogCapture log(1);
        apply(update);
        QCOMPARE(channel->signatures(), signatures);
        QCOMPARE(m_recorder->flags, heard);
        QCOMPARE(log.contains("INFO", "updates::user", QStringLiteral("<3> ChannelSignatures: old version")),
                 !signatures);
        QVERIFY(channel->isVersionBelow(5));
    }
};

QTEST_GUILESS_MAIN(TestUserUpdates)
#include "tst_userupdates.moc"

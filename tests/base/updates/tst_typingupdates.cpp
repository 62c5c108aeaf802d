/*
 * Pushes typing updates through a back end run by the test and follows them into the chat's
 * recorded actions, its activity text and the moving dots; in the other direction, it counts the
 * typing requests the client sends. One session, opened in initTestCase(), serves all the tests,
 * so cleanup() has to bring the chat, the indicator and the server config back to rest after each.
 * The dots run on m_animationMs, which the tests set by hand, while the age of an activity is
 * measured with the server clock.
 */
#include "base/context/contextmodel.h"
#include "base/context/typingindicator.h"
#include "base/context/webpagesmanager.h"
#include "base/history/history.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "core/clock.h"
#include "gui/widgets/animateddots.h"
#include "gui/widgets/animationmanager.h"
#include "streamsrig.h"
#include "tests/base/support/schemamessages.h"
#include "tests/support/logcapture.h"
#include "tl/generated/messages.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QtTest>

using cvd::base::PeerId;

namespace {

constexpr qint32 SelfId = 1;
constexpr qint32 AnnId = 42;
constexpr qint32 BobId = 43;
// In seconds, like the dates of the updates it is compared with.
constexpr qint32 WideWindow = 60;
const PeerId ChatPeer(PeerId::Chat, 5);

// A cancel travels as an action of the same update type, so typingUpdate() can build both the
// start and the end of an activity.
tl::Ptr<tl::TLSendMessageAction> action(bool typing)
{
    if (typing) {
        return tl::Ptr<tl::TL_sendMessageActionTyping>::create();
    }
    return tl::Ptr<tl::TL_sendMessageActionCancel>::create();
}

// The date is the sender's time, not that of arrival. The handler measures the activity's age from
// it, so tests make an update older by passing an earlier date.
tl::Ptr<tl::core::CVLObject> typingUpdate(tl::Ptr<tl::TLSenderId> sender, qint32 date, bool typing = true)
{
    auto update = tl::Ptr<tl::updates::TL_transientUpdateTyping>::create();
    update->organizationId = Organization;
    update->userId = std::move(sender);
    update->peer = schemaPeer(ChatPeer);
    update->action = action(typing);
    update->date = date;
    return update;
}

// A sender that is no user, for the case where the handler has nobody to record an activity for.
tl::Ptr<tl::TLSenderId> channelSender()
{
    auto sender = tl::Ptr<tl::TL_senderIdChannel>::create();
    sender->channelId = 9;
    return sender;
}

// Counts the turns in which a peer was told its messages line changed.
class RepaintCounter final : public cvd::base::ContextMember
{
public:
    using cvd::base::ContextMember::ContextMember;
    void onPeerUpdated(cvd::base::CVPeerData* peer, quint32 flags) override
    {
        if (flags & cvd::base::PeerChange::Messages) {
            // Indexing a QMap inserts 0 for a peer not seen before, so the first change counts as
            // 1. Changes without the Messages flag are left out.
            ++repaints[peer->peerId()];
        }
    }
    QMap<PeerId, int> repaints;
};

} // namespace

// Activities of other users pushed on the transient stream by the loopback back end: which are
// recorded, how the dots after the activity line move, and how activities end.
class TestTypingUpdates : public QObject, private StreamsRig
{
    Q_OBJECT

private:
    // The animation manager reads this through a lambda on each query, so assigning it moves the
    // animation clock at once.
    qint64 m_animationMs = 1000;

    cvd::base::ContextModel* registry() const { return context()->model(); }
    // Can be null, and cleanup() checks for that. initTestCase() passes true to have the history
    // made.
    cvd::base::History* chat() const { return registry()->history(ChatPeer, false); }
    cvd::base::TypingIndicator* indicator() const { return context()->typingIndicator(); }
    qint32 now() const { return cvd::Clock::instance().serverNow(); }

    void stepDots(qint64 ms)
    {
        // The time is set before the timer is run by hand, so that the tick already sees the new
        // value.
        m_animationMs = ms;
        cvd::AnimationManager::instance()->onTimer();
    }

private slots:
    void initTestCase()
    {
        // Undone at the end of cleanupTestCase() by setting an empty factory.
        cvd::gui::AnimatedDots::install();
        cvd::AnimationManager::instance()->setTimeSource([this] { return m_animationMs; });
        QVERIFY(startNetwork());
        QVERIFY(setUpRig());
        // Both answers are in place before signing in, so no request of these types can go without
        // a reply. The tests need only the requests' arrival, so empty results will do.
        m_fixtures->answer(tl::opengraph::TLPGetWebPageById::TypeId,
                           tl::Ptr<tl::opengraph::TL_webPageEmpty>::create());
        m_fixtures->answer(tl::messages::TLPSetTyping::TypeId, tl::Ptr<tl::CVL_void>::create());
        QVERIFY(signIn());
        // Updates pushed while the stream is still paused would be dropped.
        QVERIFY(QTest::qWaitFor([&] { return !context()->transient()->isPaused(); }, WaitMs));
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = SelfId;
        registry()->addUser(self, true);
        // Senders are looked up among the known users, so Ann and Bob must be registered before an
        // update can name them.
        for (const auto& [id, name] : {std::pair{AnnId, "Ann"}, std::pair{BobId, "Bob"}}) {
            auto user = tl::Ptr<tl::TL_user>::create();
            user->id = id;
            user->firstName = QString::fromLatin1(name);
            registry()->addUser(user, true);
        }
        registry()->peerOrCreate(ChatPeer);
        QVERIFY(registry()->history(ChatPeer, true));
    }

    void cleanupTestCase()
    {
        // The rig goes first, as it still uses the network that the next call takes down.
        tearDownRig();
        cvd::net::cleanupNetwork();
        cvd::base::DotsAnimation::setFactory({});
    }

    void cleanup()
    {
        indicator()->clear();
        // Brings back the default typing expiry, which some tests replace with a wide or a very
        // short one.
        cvd::config::setServerConfig(cvd::config::ServerConfig());
        cvd::base::History* history = chat();
        // clearForgetsTheChats() clears the whole context, after which there may be no history to
        // tidy up.
        if (history == nullptr) {
            return;
        }
        for (const qint32 id : {AnnId, BobId}) {
            // Replaces whatever Ann and Bob were still doing with an action of type 0, so that the
            // text rebuilt below comes out empty for the next test.
            history->setUserAction(registry()->user(id), cvd::base::CVUserAction(0, now()));
        }
        history->updateActivityText(now());
    }

    void recordsOnlyYoungActivitiesOfUsers_data()
    {
        QTest::addColumn<tl::Ptr<tl::TLSenderId>>("sender");
        QTest::addColumn<qint32>("age");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QString>("error");

        // The handler reads the wall clock a moment after the test, seconds later on a loaded
        // machine: the window is wide, so only the row at its edge sees the tick.
        QTest::newRow("in time") << schemaSender(AnnId) << 3 << true << QString();
        // The limit is exclusive: an age of exactly 60 is already too old. If the clock ticks
        // meanwhile the age becomes 61, with the same result.
        QTest::newRow("as old as the window") << schemaSender(AnnId) << WideWindow << false << QString();
        // No user 77 was registered, and the age of 0 rules out a refusal for being old.
        QTest::newRow("unknown user")
            << schemaSender(77) << 0 << false << QStringLiteral("<3> Typing: user/peer not found");
        QTest::newRow("channel") << channelSender() << 0 << false
                                 << QStringLiteral("<3> Typing: user/peer not found");
    }

    void recordsOnlyYoungActivitiesOfUsers()
    {
        QFETCH(tl::Ptr<tl::TLSenderId>, sender);
        QFETCH(qint32, age);
        QFETCH(bool, recorded);
        QFETCH(QString, error);
        cvd::config::ServerConfig wide;
        wide.typingExpireTimeout = WideWindow;
        cvd::config::setServerConfig(wide);
        LogCapture log;
        // Taken once, because the same date must reappear in the log line checked below.
        const qint32 date = now() - age;
        QVERIFY(pushTransient(typingUpdate(sender, date)));
        QCOMPARE(chat()->hasUserActions(), recorded);
        QCOMPARE(chat()->activityText(), recorded ? QStringLiteral("Ann is typing") : QString());
        QCOMPARE(indicator()->isActive(chat()->peer()), recorded);
        QCOMPARE(indicator()->isExpiring(), recorded);
        // The handler may read the clock a second after the test did, so the line can show date +
        // age or the second after it. Adding up both counts accepts either.
        int old = 0;
        for (const qint32 seen : {date + age, date + age + 1}) {
            old += log.count(
                "WARN", "updates::t",
                QStringLiteral("Typing old update, now: %1 , update timestamp: %2").arg(seen).arg(date));
        }
        QCOMPARE(old, age >= WideWindow ? 1 : 0);
        // Rows without an error text compare 0 with 0, and the others need exactly one such line.
        QCOMPARE(error.isEmpty() ? 0 : log.count("ERROR", "updates::t", error), error.isEmpty() ? 0 : 1);
    }

    void cancelRemovesTheUsersActivity_data()
    {
        QTest::addColumn<bool>("bobTyping");
        QTest::addColumn<QString>("text");

        QTest::newRow("the only one") << false << QString();
        QTest::newRow("one of two") << true << QStringLiteral("Bob is typing");
    }

    void cancelRemovesTheUsersActivity()
    {
        QFETCH(bool, bobTyping);
        QFETCH(QString, text);
        QVERIFY(pushTransient(typingUpdate(schemaSender(AnnId), now())));
        if (bobTyping) {
            QVERIFY(pushTransient(typingUpdate(schemaSender(BobId), now())));
        }
        // Only Ann's activity ends. With Bob still typing the chat stays active and the expiry
        // goes on; without him both stop.
        QVERIFY(pushTransient(typingUpdate(schemaSender(AnnId), now(), false)));
        QCOMPARE(chat()->activityText(), text);
        QCOMPARE(chat()->hasUserActions(), bobTyping);
        QCOMPARE(indicator()->isActive(chat()->peer()), bobTyping);
        QCOMPARE(indicator()->isExpiring(), bobTyping);
    }

    void dotsRepaintTheChatAtEachStep()
    {
        RepaintCounter counter(context());
        m_animationMs = 1000;
        QVERIFY(pushTransient(typingUpdate(schemaSender(AnnId), now())));
        // Delivers the notices caused by the push itself, so that clearing the counter leaves only
        // the repaints made by the dots.
        QCoreApplication::processEvents();
        counter.repaints.clear();
        // Ticks at the starting time first, so that the steps below are measured from 1000.
        stepDots(1000);
        const QStringList dots{".", "..", "...", ""};
        for (int i = 0; i < dots.size(); ++i) {
            // Gives 1150, 1300, 1450 and 1600: one step each 150 ms, with the fourth returning to
            // no dots. Each step must cause exactly one repaint.
            stepDots(1150 + 150 * i);
            QCOMPARE(indicator()->dotsText(), dots[i]);
            QCOMPARE(chat()->activityTextAnimated(), QStringLiteral("Ann is typing") + dots[i]);
            QCoreApplication::processEvents();
            QCOMPARE(counter.repaints.value(ChatPeer), i + 1);
        }
        // The time has not moved since the last step, so this tick changes no dots and the count
        // must stay at 4.
        stepDots(1600);
        QCoreApplication::processEvents();
        QCOMPARE(counter.repaints.value(ChatPeer), dots.size());
    }

    void expiryDropsTheChatAndStopsTheTimer()
    {
        QVERIFY(pushTransient(typingUpdate(schemaSender(AnnId), now() - 1)));
        // A one-second-old activity is within the default expiry and survives this call.
        indicator()->expire();
        QVERIFY(indicator()->isActive(chat()->peer()));
        QVERIFY(indicator()->isExpiring());
        cvd::config::ServerConfig shortExpiry;
        // Now an age of 1 reaches the limit, so the next expire() drops it without the test having
        // to wait.
        shortExpiry.typingExpireTimeout = 1;
        cvd::config::setServerConfig(shortExpiry);
        indicator()->expire();
        QVERIFY(!indicator()->isActive(chat()->peer()));
        QVERIFY(!indicator()->isExpiring());
        QVERIFY(!chat()->hasUserActions());
        QCOMPARE(chat()->activityText(), QString());
    }

    void ownActivityIsNeitherShownNorReportedBack()
    {
        const auto setTyping = [this] {
            return m_fixtures->receivedTypeIds().count(tl::messages::TLPSetTyping::TypeId);
        };
        const qsizetype before = setTyping();
        // The account's own typing, as echoed from another device: it must not appear in the chat,
        // nor be sent out again as if it had begun here.
        QVERIFY(pushTransient(typingUpdate(schemaSender(SelfId), now())));
        QVERIFY(!chat()->hasUserActions());
        // A request sent after the push arrives after anything the push made the client send.
        context()->webpagesManager()->load(1);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_fixtures->receivedTypeIds().contains(tl::opengraph::TLPGetWebPageById::TypeId); },
            WaitMs));
        QCOMPARE(setTyping(), before);
    }

    void ownActionsAreThrottledByTheClock()
    {
        const auto setTyping = [this] {
            return m_fixtures->receivedTypeIds().count(tl::messages::TLPSetTyping::TypeId);
        };
        const auto shiftClock = [](qint32 seconds) {
            // Moves the server clock relative to its present value, so a later shift by the
            // opposite amount undoes it.
            cvd::Clock::instance().setServerTime(cvd::Clock::instance().serverNow() + seconds);
        };
        // Counted rather than merely looked for, because the test before this one has already
        // requested a page.
        const auto pageRequests = [this] {
            return m_fixtures->receivedTypeIds().count(tl::opengraph::TLPGetWebPageById::TypeId);
        };
        cvd::base::CVUser* self = registry()->selfUser();
        const qsizetype before = setTyping();
        const qsizetype pagesBefore = pageRequests();
        // Built without a time, as the composer and the recorder build them.
        chat()->setUserAction(self, cvd::base::CVUserAction(cvd::base::CVUserAction::UploadPhoto, 0));
        // Three seconds take the next action past the throttle, so both are reported and the count
        // rises by 2.
        shiftClock(3);
        chat()->setUserAction(self, cvd::base::CVUserAction(cvd::base::CVUserAction::RecordAudio, 0));
        QVERIFY(QTest::qWaitFor([&] { return setTyping() == before + 2; }, WaitMs));
        // Within half the typing expiry of the last one: not reported.
        chat()->setUserAction(self, cvd::base::CVUserAction(cvd::base::CVUserAction::RecordAudio, 0));
        // Takes back the earlier shift, so the tests that follow see the clock as it was. The
        // throttled action has already been refused by then.
        shiftClock(-3);
        context()->webpagesManager()->load(2);
        // A request sent after the refused action arrives after anything the action sent.
        QVERIFY(QTest::qWaitFor([&] { return pageRequests() == pagesBefore + 1; }, WaitMs));
        QCOMPARE(setTyping(), before + 2);
    }

    void clearForgetsTheChats()
    {
        QVERIFY(pushTransient(typingUpdate(schemaSender(AnnId), now())));
        // Qt Test runs the slots in the order of declaration, so this comes last. A test placed
        // after it would miss what initTestCase() put into the context.
        context()->clear();
        QVERIFY(!indicator()->isExpiring());
        QCOMPARE(indicator()->dotsText(), QString());
    }
};

QTEST_GUILESS_MAIN(TestTypingUpdates)

#include "tst_typingupdates.moc"

/*
 * Signs a client in to a loopback server and checks how its user, account and transient streams
 * follow their sequence numbers. Recording an update makes it available to a difference, while
 * pushing delivers it, so a test creates a gap by recording more than it pushes. Tests set the
 * server's behaviour before the request it is meant to affect, wait for the handler to reach a
 * number, then compare the applied updates, counted by log lines, and the numbers from which
 * differences were asked. Those lists cover the whole session, so they start with the request made
 * at sign-in.
 */
#include "base/context/contextmodel.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvorganization.h"
#include "base/updates/accountupdateshandler.h"
#include "base/updates/persistupdateshandler.h"
#include "base/updates/transientupdateshandler.h"
#include "base/updates/updatesintervals.h"
#include "core/errorregistry.h"
#include "core/globalconfig.h"
#include "devserver/configreply.h"
#include "devserver/demo/demoaccount.h"
#include "devserver/devserver.h"
#include "devserver/dialogs/updatestreams.h"
#include "devserver/fixturetable.h"
#include "net/networkserviceimpl.h"
#include "net/networksetup.h"
#include "rpc/rpcservice.h"
#include "streamsrig.h"
#include "tests/base/manager/managerfixture.h"
#include "tests/net/clientfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/auth.h"
#include "tl/generated/config.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QtTest>

#include <algorithm>
#include <limits>

using cvd::base::AccountManager;
using cvd::base::CVAppManager;
using cvd::devserver::DemoAccount;
using cvd::devserver::DevServer;
using cvd::devserver::FixtureTable;
using cvd::devserver::UpdateStreams;

namespace {

tl::Ptr<tl::core::CVLObject> userEmpty(qint32 seq)
{
    auto update = tl::Ptr<tl::updates::TL_userUpdateEmpty>::create();
    update->organizationId = Organization;
    update->seq = seq;
    return update;
}

tl::Ptr<tl::core::CVLObject> accountEmpty(qint32 seq)
{
    auto update = tl::Ptr<tl::updates::TL_accountUpdateEmpty>::create();
    update->seq = seq;
    return update;
}

// The tests learn how many empty updates were applied by counting log lines with this text, so
// rewording the handler's message breaks the counts. The transient text differs in its capital and
// full stop.
const QString UserApplied = QStringLiteral("<3> empty update");
const QString TransientApplied = QStringLiteral("<3> Empty update.");
// Near the top of the numbers: once adopted, every number the server uses after it looks old.
constexpr qint32 FarSeq = 0x7FFFFFF0;

// The update itself gets no seq here; in the transient stream the number belongs to the container
// and is given to pushTransient.
tl::Ptr<tl::core::CVLObject> transientEmpty()
{
    auto update = tl::Ptr<tl::updates::TL_transientUpdateEmpty>::create();
    update->organizationId = Organization;
    return update;
}

} // namespace

// The client and the loopback back end's update streams: the managers sign in to the demo
// account with the real handlers, which ask for the state and the difference and then keep the
// streams in order through reorders, duplicates, drops, slices and the missed-updates errors.
class TestUpdateStreams : public QObject, private StreamsRig
{
    Q_OBJECT

private:
    // Both streams hold seq 1 to 4 before the client signs in.
    void fillStreams()
    {
        // Only recorded, not pushed: the client learns of 4 from the state it asks for, and a
        // difference from 4 has nothing to bring.
        for (qint32 seq = 1; seq <= 4; ++seq) {
            m_streams->record(UpdateStreams::User, seq, userEmpty(seq));
            m_streams->record(UpdateStreams::Account, seq, accountEmpty(seq));
        }
    }

private slots:
    void initTestCase() { QVERIFY(startNetwork()); }

    void cleanupTestCase() { cvd::net::cleanupNetwork(); }

    void init()
    {
        // The rig has to be up first, since fillStreams writes to m_streams.
        QVERIFY(setUpRig());
        fillStreams();
    }

    void cleanup() { tearDownRig(); }

    void startsFromTheStateAndTheDifference()
    {
        LogCapture log;
        QVERIFY(signIn());
        QVERIFY(userInStep(4));
        // The two streams catch up independently, so the user stream being in step says nothing
        // about the account's; its list of differences is compared only after this wait.
        QVERIFY(QTest::qWaitFor([&] { return account()->localSeq() == 4 && !account()->isCatchingUp(); },
                                WaitMs));
        QCOMPARE(m_streams->stateRequests(UpdateStreams::User), 1);
        QCOMPARE(m_streams->differencesAskedFrom(UpdateStreams::User), QList<qint32>{4});
        QCOMPARE(m_streams->differencesAskedFrom(UpdateStreams::Account), QList<qint32>{4});
        // Nothing before the state is replayed.
        QCOMPARE(log.count("ERROR", "updates::user", UserApplied), 0);
        // The host is held while a difference is being fetched, so the last entry must be a
        // release once both streams are in step.
        QCOMPARE(m_host->holds.last(), false);
    }

    void takesTheUnreadCountsOfTheState_data()
    {
        QTest::addColumn<QList<qint32>>("unread");
        QTest::addColumn<QList<qint32>>("counters");
        QTest::addColumn<qint64>("total");
        constexpr qint32 Most = std::numeric_limits<qint32>::max();
        // Dialogs, chats, channels and anonymous chats; the first list counts dialogs and chats.
        QTest::newRow("by list") << QList<qint32>{2, 3, 4, 5} << QList<qint32>{5, 4, 5} << qint64(9);
        // The sum is 2147483648, one more than a qint32 holds. The list's counter stops at the
        // 32-bit maximum, while the logged total is 64 bits wide and keeps the full value.
        QTest::newRow("dialogs and chats past 32 bits")
            << QList<qint32>{Most, 1, 0, 0} << QList<qint32>{Most, 0, 0} << qint64(Most) + 1;
    }

    void takesTheUnreadCountsOfTheState()
    {
        QFETCH(QList<qint32>, unread);
        QFETCH(QList<qint32>, counters);
        QFETCH(qint64, total);
        // Set before signIn(), because the state that carries these counts is asked for during the
        // sign-in.
        UpdateStreams::Behaviour& behaviour = m_streams->behaviour(UpdateStreams::User);
        behaviour.dialogsUnread = unread[0];
        behaviour.chatsUnread = unread[1];
        behaviour.channelsUnread = unread[2];
        behaviour.anonymousChatsUnread = unread[3];
        LogCapture log(1);
        QVERIFY(signIn());
        QVERIFY(userInStep(4));
        for (int list = 0; list < 3; ++list) {
            QCOMPARE(context()->model()->unreadCounter(list), counters[list]);
        }
        // The local seq of -1 in this line shows that the state arrived while the handler had no
        // number of its own yet.
        QVERIFY(log.contains(
            "INFO", "updates::user",
            QStringLiteral("<3> updates state -> seq(4), local seq(-1), unreadCount(%1)").arg(total)));
    }

    void keepsTheUserStreamInOrder_data()
    {
        QTest::addColumn<QList<qint32>>("pushed");
        QTest::addColumn<bool>("together");
        QTest::addColumn<qint32>("sliceSize");
        QTest::addColumn<QList<qint32>>("asked");

        QTest::newRow("in order") << QList<qint32>{5, 6, 7} << false << 0 << QList<qint32>{4};
        QTest::newRow("in one container") << QList<qint32>{5, 6, 7} << true << 0 << QList<qint32>{4};
        // 7 and 6 are parked until 5 closes the gap; that happens before the wait runs out, so the
        // sign-in's request from 4 remains the only one.
        QTest::newRow("reordered within the wait")
            << QList<qint32>{7, 6, 5} << false << 0 << QList<qint32>{4};
        // The second 5 and the last 5 are already behind the counter and the second 7 likewise, so
        // the six pushes still give three applied updates.
        QTest::newRow("duplicated") << QList<qint32>{5, 5, 6, 5, 7, 7} << false << 0 << QList<qint32>{4};
        QTest::newRow("old ones repeated") << QList<qint32>{2, 5, 6, 3, 7} << false << 0 << QList<qint32>{4};
        // 5 is recorded but not pushed. Once the wait for it runs out, a second difference is
        // asked from 4 and brings it; the parked 6 and 7 must not be applied a second time when
        // the difference holds them as well.
        QTest::newRow("one dropped: a difference")
            << QList<qint32>{6, 7} << false << 0 << QList<qint32>{4, 4};
        // With one update to a slice, the request from 4 brings 5, the one from 5 brings 6 and the
        // one from 6 brings 7. The last slice ends the chain, so nothing is asked from 7.
        QTest::newRow("a difference in slices")
            << QList<qint32>{7} << false << 1 << QList<qint32>{4, 4, 5, 6};
    }

    void keepsTheUserStreamInOrder()
    {
        QFETCH(QList<qint32>, pushed);
        QFETCH(bool, together);
        QFETCH(qint32, sliceSize);
        QFETCH(QList<qint32>, asked);

        QVERIFY(signIn());
        QVERIFY(userInStep(4));
        // Changed only after the client is in step, so the slicing concerns the differences this
        // test provokes. The records below must likewise precede the push, or a difference would
        // lack what was dropped.
        m_streams->behaviour(UpdateStreams::User).sliceSize = sliceSize;
        for (qint32 seq = 5; seq <= 7; ++seq) {
            m_streams->record(UpdateStreams::User, seq, userEmpty(seq));
        }
        LogCapture log;
        if (together) {
            m_streams->pushTogether(UpdateStreams::User, pushed);
        } else {
            m_streams->push(UpdateStreams::User, pushed);
        }
        QVERIFY(userInStep(7));
        // Every row ends with 5, 6 and 7 applied once each, whichever of pushes and differences
        // brought them.
        QCOMPARE(log.count("ERROR", "updates::user", UserApplied), 3);
        QCOMPARE(m_streams->differencesAskedFrom(UpdateStreams::User), asked);
    }

    // An update pushed while a difference is on its way is not applied at once but remembered as
    // missed, and leads to one more difference after the current one. Holding the server's answer
    // keeps that window open for as long as the test needs.
    void asksAgainForWhatArrivedDuringTheDifference()
    {
        QVERIFY(signIn());
        QVERIFY(userInStep(4));
        for (qint32 seq = 5; seq <= 7; ++seq) {
            m_streams->record(UpdateStreams::User, seq, userEmpty(seq));
        }
        m_streams->behaviour(UpdateStreams::User).holdDifferences = true;
        LogCapture log;
        // 6 without 5 is a gap, so the handler asks from 4 when its wait ends, and that answer is
        // the one held back.
        m_streams->push(UpdateStreams::User, {6});
        QVERIFY(QTest::qWaitFor([&] { return m_streams->heldDifferences() == 1; }, WaitMs));
        QVERIFY(user()->isCatchingUp());
        QCOMPARE(m_host->holds.last(), true);
        m_streams->push(UpdateStreams::User, {7});
        QVERIFY(QTest::qWaitFor([&] { return user()->hasMissedUpdates(); }, WaitMs));
        // Lifted before the release, because the follow-up difference would otherwise be held too
        // and the handler would stay in catch-up.
        m_streams->behaviour(UpdateStreams::User).holdDifferences = false;
        m_streams->releaseDifferences();
        QVERIFY(userInStep(7));
        // The requests are the sign-in from 4, the gap from 4, and the one from 7 owed to the push
        // that came in between. The last finds nothing new, which is why three updates are
        // applied, not four.
        QCOMPARE(m_streams->differencesAskedFrom(UpdateStreams::User), (QList<qint32>{4, 4, 7}));
        QCOMPARE(log.count("ERROR", "updates::user", UserApplied), 3);
        QCOMPARE(m_host->holds.last(), false);
    }

    void keepsTheAccountStreamInOrder()
    {
        QVERIFY(signIn());
        QVERIFY(QTest::qWaitFor([&] { return account()->localSeq() == 4 && !account()->isCatchingUp(); },
                                WaitMs));
        for (qint32 seq = 5; seq <= 6; ++seq) {
            m_streams->record(UpdateStreams::Account, seq, accountEmpty(seq));
        }
        LogCapture log;
        // 6 waits, its duplicate does not add a second one, and 5 releases the run, so two updates
        // are applied without another difference.
        m_streams->push(UpdateStreams::Account, {6, 6, 5});
        QVERIFY(QTest::qWaitFor([&] { return account()->localSeq() == 6; }, WaitMs));
        QCOMPARE(log.count("WARN", "updates::account", QStringLiteral("[update] empty update")), 2);
        QCOMPARE(m_streams->differencesAskedFrom(UpdateStreams::Account), QList<qint32>{4});
    }

    void retriesAFailedState()
    {
        UpdateStreams::Behaviour& behaviour = m_streams->behaviour(UpdateStreams::User);
        behaviour.stateErrorCode = cvd::errorCodeForTypeId(tl::TL_errorBadRequestChatNonEmpty::TypeId);
        // Only the first request fails; the handler has to ask a second time by itself to reach 4,
        // hence two state requests below.
        behaviour.stateErrors = 1;
        LogCapture log;
        QVERIFY(signIn());
        QVERIFY(userInStep(4));
        QCOMPARE(m_streams->stateRequests(UpdateStreams::User), 2);
        QVERIFY(log.contains("ERROR", "updates::user",
                             QStringLiteral("<3> TLPGetUserState Error::BadRequestChatNonEmpty")));
    }

    void asksForTheDifferenceAfterSilence()
    {
        // The current intervals are copied and only the resync one is shortened, so the other
        // waits keep their values. It is done before the sign-in so that the handler runs with it
        // from the start.
        cvd::base::UpdatesIntervals intervals = cvd::base::UpdatesIntervals::current();
        intervals.resyncMs = 300;
        cvd::base::UpdatesIntervals::set(intervals);
        QVERIFY(signIn());
        QVERIFY(userInStep(4));
        QVERIFY(QTest::qWaitFor(
            [&] { return m_streams->differencesAskedFrom(UpdateStreams::User).size() >= 2; }, WaitMs));
        // Silence goes on while the test runs, so more requests may already have followed; only
        // the first two are compared. Neither the resync nor the sign-in asks for a second state.
        QCOMPARE(m_streams->differencesAskedFrom(UpdateStreams::User).mid(0, 2), (QList<qint32>{4, 4}));
        QCOMPARE(m_streams->stateRequests(UpdateStreams::User), 1);
    }

    // The user stream recovers from missed updates by starting its context again and asking for a
    // fresh state, without signing out. The single error is spent on the first difference, so the
    // second round goes through.
    void startsTheContextAgainAfterMissedUserUpdates()
    {
        UpdateStreams::Behaviour& behaviour = m_streams->behaviour(UpdateStreams::User);
        behaviour.horizon = 10;
        behaviour.missedErrors = 1;
        LogCapture log;
        QVERIFY(signIn());
        QVERIFY(QTest::qWaitFor([&] { return m_streams->stateRequests(UpdateStreams::User) == 2; }, WaitMs));
        QVERIFY(userInStep(4));
        QCOMPARE(log.count("CRITICAL", "updates::user", QStringLiteral("missed user updates")), 1);
        QVERIFY(m_contextLog.contains(QStringLiteral("initialize 3")));
        QCOMPARE(m_contextLog.count(QStringLiteral("reload 3")), 2);
        // Both rounds take 4 from the state and ask from there: the first request gets the error,
        // the second succeeds.
        QCOMPARE(m_streams->differencesAskedFrom(UpdateStreams::User), (QList<qint32>{4, 4}));
    }

    // One transient container numbered far ahead neither swallows the ones the server numbers on
    // from ours nor makes them look old afterwards.
    void aFarTransientSeqIsNotKept_data()
    {
        QTest::addColumn<QList<qint32>>("before");
        QTest::addColumn<bool>("waitForIt");
        QTest::addColumn<QList<qint32>>("after");
        QTest::addColumn<int>("applied");

        // The far container is still parked when 2 and 3 arrive, and it is not applied afterwards:
        // 1, 2 and 3 make three.
        QTest::newRow("amid the stream") << QList<qint32>{1} << false << QList<qint32>{2, 3} << 3;
        // Here the far one is applied before the others are sent, so it counts as well: 1, the far
        // one, 2 and 3 make four.
        QTest::newRow("alone long enough to be applied")
            << QList<qint32>{1} << true << QList<qint32>{2, 3} << 4;
        // With no number held yet, the far container is the first the handler sees. It is applied,
        // and 1 and 2 must still be accepted after it, which makes three.
        QTest::newRow("first after the start") << QList<qint32>{} << true << QList<qint32>{1, 2} << 3;
    }

    void aFarTransientSeqIsNotKept()
    {
        QFETCH(QList<qint32>, before);
        QFETCH(bool, waitForIt);
        QFETCH(QList<qint32>, after);
        QFETCH(int, applied);
        QVERIFY(signIn());
        QVERIFY(userInStep(4));
        cvd::base::TransientUpdatesHandler* transient = context()->transient();
        LogCapture log;
        for (const qint32 useq : before) {
            m_streams->pushTransient(useq, {transientEmpty()});
        }
        // An empty list gives -1, the value of a handler that has applied nothing, so that row
        // goes straight on.
        QVERIFY(QTest::qWaitFor([&] { return transient->localSeq() == before.value(0, -1); }, WaitMs));
        m_streams->pushTransient(FarSeq, {transientEmpty()});
        if (waitForIt) {
            QVERIFY(QTest::qWaitFor(
                [&] { return log.count("INFO", "updates::t", TransientApplied) == before.size() + 1; },
                WaitMs));
        }
        for (const qint32 useq : after) {
            m_streams->pushTransient(useq, {transientEmpty()});
        }
        QVERIFY(QTest::qWaitFor([&] { return transient->localSeq() == after.last(); }, WaitMs));
        // One more container acts as an end mark: when it has been applied, anything the previous
        // ones could still set off in sequence has had its turn. It is the extra one in the count
        // below.
        m_streams->pushTransient(after.last() + 1, {transientEmpty()});
        QVERIFY(QTest::qWaitFor([&] { return transient->localSeq() == after.last() + 1; }, WaitMs));
        QCOMPARE(log.count("INFO", "updates::t", TransientApplied), applied + 1);
    }

    // A forged state far ahead of the stream is not kept: a pushed update the server numbers on
    // from the real state brings a difference from just before it, and the stream is in step again.
    void aFarStateIsNotKept_data()
    {
        QTest::addColumn<bool>("inTheStateAnswer");
        QTest::addColumn<QList<qint32>>("asked");

        // The forged number is adopted first and the sign-in's difference is asked from it. The
        // pushed 5 then brings a request from 4, the number just before it.
        QTest::newRow("in the state answer") << true << QList<qint32>{FarSeq, 4};
        // The sign-in and the gap before 6 both ask from 4; the pushed 7 then asks from 6.
        QTest::newRow("in a difference") << false << QList<qint32>{4, 4, 6};
    }

    void aFarStateIsNotKept()
    {
        QFETCH(bool, inTheStateAnswer);
        QFETCH(QList<qint32>, asked);
        UpdateStreams::Behaviour& behaviour = m_streams->behaviour(UpdateStreams::User);
        behaviour.forgedStateSeq = FarSeq;
        if (inTheStateAnswer) {
            behaviour.forgedStates = 1;
            QVERIFY(signIn());
            QVERIFY(userInStep(FarSeq));
        } else {
            // 6 alone leaves a gap; the difference that fills it holds 5 and 6 and names the forged
            // state.
            QVERIFY(signIn());
            QVERIFY(userInStep(4));
            for (qint32 seq = 5; seq <= 6; ++seq) {
                m_streams->record(UpdateStreams::User, seq, userEmpty(seq));
            }
            behaviour.forgedStates = 1;
            m_streams->push(UpdateStreams::User, {6});
            // Counts down to 0 when the server has sent the forged state; checking the number
            // sooner could miss its effect.
            QVERIFY(QTest::qWaitFor([&] { return behaviour.forgedStates == 0; }, WaitMs));
            QVERIFY(userInStep(6));
        }
        // The real stream ends at 4 in the first case and at 6 in the second, so this is the
        // number the server would give next.
        const qint32 next = inTheStateAnswer ? 5 : 7;
        m_streams->record(UpdateStreams::User, next, userEmpty(next));
        // Opened only now, so that 5 and 6 from the earlier difference are not counted and exactly
        // one applied update is expected.
        LogCapture log;
        m_streams->push(UpdateStreams::User, {next});
        QVERIFY(userInStep(next));
        QCOMPARE(log.count("ERROR", "updates::user", UserApplied), 1);
        QCOMPARE(m_streams->differencesAskedFrom(UpdateStreams::User), asked);
    }

    // A container holding a kind this build does not know, as a newer back end sends, is skipped:
    // the difference brings what it held, and nothing reaches the stream error's sign-out.
    void skipsAContainerOfAnUnknownKind_data()
    {
        QTest::addColumn<int>("stream");
        QTest::newRow("user") << int(UpdateStreams::User);
        QTest::newRow("account") << int(UpdateStreams::Account);
    }

    void skipsAContainerOfAnUnknownKind()
    {
        QFETCH(int, stream);
        const auto which = UpdateStreams::Stream(stream);
        // The handlers are fetched again on each poll instead of being kept, and being in step
        // needs both the number and the end of catching up, as the number can be reached while a
        // difference is still being handled.
        const auto inStep = [&](qint32 seq) {
            return QTest::qWaitFor(
                [&] {
                    return which == UpdateStreams::User
                               ? user()->localSeq() == seq && !user()->isCatchingUp()
                               : account()->localSeq() == seq && !account()->isCatchingUp();
                },
                WaitMs);
        };
        QVERIFY(signIn());
        QVERIFY(userInStep(4));
        QVERIFY(inStep(4));
        for (qint32 seq = 5; seq <= 6; ++seq) {
            m_streams->record(which, seq, which == UpdateStreams::User ? userEmpty(seq) : accountEmpty(seq));
        }
        // Compared as a before and after value, so only stream errors caused by the unreadable
        // container matter.
        const int streamErrors = m_platform.streamErrors;
        LogCapture log;
        m_streams->pushUnreadable(which);
        QVERIFY(inStep(6));
        // The skipped container gives the handler no update to apply, yet it still causes a
        // request from 4, which brings 5 and 6.
        QCOMPARE(m_streams->differencesAskedFrom(which), (QList<qint32>{4, 4}));
        QCOMPARE(m_platform.streamErrors, streamErrors);
        const QStringList lines = log.lines();
        // Both texts have to be on one line, and there may be only one such line, so the skip is
        // reported once and names the kind.
        QCOMPARE(std::count_if(
                     lines.cbegin(), lines.cend(),
                     [](const QString& line) {
                         return line.contains(QStringLiteral(
                                    "ERROR - app::manager - handlerGlobal() unreadable updates skipped:")) &&
                                line.contains(QStringLiteral("0xdeadbeef"));
                     }),
                 1);
    }

    // A difference is read up to the first update of a kind this build does not know: what comes
    // before it is applied and the difference asked again from there; one that begins with it stops
    // the stream, which asks no more and takes no pushes, and the user is offered the update check
    // once, however many streams stop.
    void aDifferenceIsReadUpToAnUnknownKind_data()
    {
        QTest::addColumn<int>("stream");
        QTest::addColumn<qint32>("unknownAt");
        QTest::addColumn<QList<qint32>>("asked");
        // The first request from 4 yields 5 and 6. Asked again from 6, the answer begins with the
        // unreadable 7, and the stream stops there; 8 behind it is never reached.
        QTest::newRow("user, known updates before it")
            << int(UpdateStreams::User) << 7 << QList<qint32>{4, 4, 6};
        // The difference from 4 begins with the unreadable 5, so there is nothing to apply and no
        // later number to ask from.
        QTest::newRow("user, first in the difference")
            << int(UpdateStreams::User) << 5 << QList<qint32>{4, 4};
        QTest::newRow("account, known updates before it")
            << int(UpdateStreams::Account) << 7 << QList<qint32>{4, 4, 6};
        QTest::newRow("account, first in the difference")
            << int(UpdateStreams::Account) << 5 << QList<qint32>{4, 4};
    }

    void aDifferenceIsReadUpToAnUnknownKind()
    {
        QFETCH(int, stream);
        QFETCH(qint32, unknownAt);
        QFETCH(QList<qint32>, asked);
        const auto which = UpdateStreams::Stream(stream);
        const auto other = which == UpdateStreams::User ? UpdateStreams::Account : UpdateStreams::User;
        // The return type is spelled out so that either handler comes back as the shared base,
        // through which the stop and the pending timers are read.
        const auto handler = [&](UpdateStreams::Stream of) -> cvd::base::PersistUpdatesHandler* {
            if (of == UpdateStreams::User) {
                return user();
            }
            return account();
        };
        const auto localSeq = [&] {
            return which == UpdateStreams::User ? user()->localSeq() : account()->localSeq();
        };
        const auto record = [&](UpdateStreams::Stream of, qint32 seq) {
            m_streams->record(of, seq, of == UpdateStreams::User ? userEmpty(seq) : accountEmpty(seq));
        };
        const auto applied = [&](const LogCapture& log) {
            return which == UpdateStreams::User
                       ? log.count("ERROR", "updates::user", UserApplied)
                       : log.count("WARN", "updates::account", QStringLiteral("[update] empty update"));
        };
        // Counts over all the host's messages so far, so a second offer from the other stream
        // would show up as 2.
        const auto offers = [&] {
            return std::count_if(m_host->messages.cbegin(), m_host->messages.cend(),
                                 [](const QString& message) {
                                     return message.startsWith(QLatin1String("update check ")) &&
                                            message.contains(QLatin1String("check for updates"));
                                 });
        };
        QVERIFY(signIn());
        QVERIFY(userInStep(4));
        QVERIFY(QTest::qWaitFor([&] { return account()->localSeq() == 4 && !account()->isCatchingUp(); },
                                WaitMs));
        for (qint32 seq = 5; seq <= 8; ++seq) {
            if (seq == unknownAt) {
                m_streams->recordUnreadable(which, seq);
            } else {
                record(which, seq);
            }
        }
        const int streamErrors = m_platform.streamErrors;
        LogCapture log;
        // The pushed container is unreadable too: it is skipped and the difference asked for.
        m_streams->push(which, {unknownAt});
        QVERIFY(QTest::qWaitFor([&] { return handler(which)->isStoppedAtNewerServer(); }, WaitMs));
        // The counter stays just before the unreadable update: 6 when it sits at 7, and 4 when it
        // sits at 5. The applied count follows as 7 - 5 = 2 or 5 - 5 = 0.
        QCOMPARE(localSeq(), unknownAt - 1);
        QVERIFY(!handler(which)->isCatchingUp());
        QCOMPARE(applied(log), unknownAt - 5);
        QCOMPARE(offers(), 1);

        // Neither the next pushes, readable or not, nor a timer ask again.
        m_streams->push(which, {8});
        m_streams->pushUnreadable(which);
        // 9 is left out on purpose: for a running stream, 10 after 8 would be a gap and call for a
        // difference.
        record(which, 10);
        m_streams->push(which, {10});
        // Sent behind the pushes as a marker, so that the checks for no change come after the
        // client has had them to deal with.
        QVERIFY(pushTransient(transientEmpty()));
        QCOMPARE(localSeq(), unknownAt - 1);
        QCOMPARE(applied(log), unknownAt - 5);
        // An unchanged request list could just mean that a timer has not fired yet; with none of
        // the three pending, no later request is waiting to go out.
        QVERIFY(!handler(which)->isDifferenceRetryPending());
        QVERIFY(!handler(which)->isResyncPending());
        QVERIFY(!handler(which)->isStateRetryPending());
        QCOMPARE(m_streams->differencesAskedFrom(which), asked);

        // The other stream stopping too tells the user nothing more.
        m_streams->recordUnreadable(other, 5);
        m_streams->push(other, {5});
        QVERIFY(QTest::qWaitFor([&] { return handler(other)->isStoppedAtNewerServer(); }, WaitMs));
        QCOMPARE(offers(), 1);
        QCOMPARE(m_platform.streamErrors, streamErrors);
    }

    // Missed updates end differently here than on the user stream: the account has no context to
    // start again, so the client logs out and the manager restarts.
    void logsOutOnceAfterMissedAccountUpdates()
    {
        m_streams->behaviour(UpdateStreams::Account).horizon = 10;
        LogCapture log;
        QVERIFY(signIn());
        QVERIFY(QTest::qWaitFor([&] { return m_manager->state() == CVAppManager::Restarting; }, WaitMs));
        // Counted at the server, so a repeated log-out request would be noticed even if the client
        // ended in the same state.
        QCOMPARE(m_fixtures->receivedTypeIds().count(tl::auth::TLPLogOut::TypeId), 1);
        QCOMPARE(log.count("CRITICAL", "updates::account", QStringLiteral("missed account updates")), 1);
    }
};

QTEST_GUILESS_MAIN(TestUpdateStreams)
#include "tst_updatestreams.moc"

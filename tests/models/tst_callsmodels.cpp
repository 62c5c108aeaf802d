/*
 * Checks the models of recent and scheduled calls, what they give to screen readers, and the
 * proxies that sort and filter them. init() gives each test a context that knows two users, Alice
 * as 42 and Bob as 43; user 99 is never added and stands for an unknown party. Tests add calls
 * both before and after a model is built, which covers the first filling as well as later
 * insertions. Rows refer to objects of the registry, so several tests change or remove those
 * objects and check that the model keeps up.
 */
#include "base/context/contextmodel.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/recentcall.h"
#include "base/objects/scheduledcall.h"
#include "models/modelrecentcalls.h"
#include "models/modelrecentcallsproxy.h"
#include "models/modelscheduledcalls.h"
#include "models/modelscheduledcallsproxy.h"
#include "tests/base/support/contextfixture.h"
#include "tests/models/callobjects.h"
#include "tests/search/person.h"
#include "tests/support/logcapture.h"
#include "tl/core/tlptr.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using cvd::ModelRecentCalls;
using cvd::ModelScheduledCalls;
using cvd::base::PeerId;
using namespace callobjects;

namespace {

QList<qint64> callIds(const QAbstractItemModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        // Also used on the proxy of the scheduled calls, so CallIdRole has to have the same number
        // in both models. A row without an id would read as 0.
        ids.append(model.index(row, 0).data(ModelRecentCalls::CallIdRole).toLongLong());
    }
    return ids;
}

} // namespace

// The recent and scheduled calls models and their proxies over the registry of a context.
class TestCallsModels : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestContext> m_context;

    cvd::base::ContextModel* registry() { return m_context->model(); }
    // addScheduledCall() takes the opposite flag, true for a planned call, hence the negation. The
    // returned object is the registry's, so a caller can close the call right away.
    cvd::base::meetings::ScheduledCall* addScheduled(qint64 id, qint32 userId, qint64 startAt, bool request)
    {
        return registry()->addScheduledCall(*scheduled(id, userId, startAt), !request);
    }

private slots:
    void init()
    {
        m_context = std::make_unique<TestContext>();
        registry()->addUser(Person{42, "Alice", "", ""}.object(), true);
        registry()->addUser(Person{43, "Bob", "", ""}.object(), true);
    }

    void cleanup() { m_context.reset(); }

    void recentRowsAndRoles()
    {
        // Call 5 is there before the model and call 6 comes after it, so the two rows arrive in
        // the two possible ways.
        registry()->addRecentCall(*recent(5, 42, 1000, QString(), 75));
        ModelRecentCalls model(m_context.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        registry()->addRecentCall(*recent(6, 99, 2000, QStringLiteral("Daily"), 3600));
        // The same id again, now without title and length. It adds no row, and the checks on the
        // second row show that the first title and the 3600 seconds remain.
        registry()->addRecentCall(*recent(6, 99, 2000));
        QCOMPARE(callIds(model), (QList<qint64>{5, 6}));

        const QModelIndex known = model.index(0, 0);
        QCOMPARE(known.data(ModelRecentCalls::PeerIdRole).value<PeerId>(), PeerId(PeerId::User, 42));
        QCOMPARE(known.data(ModelRecentCalls::PeerRole).value<void*>(),
                 static_cast<void*>(registry()->user(42)));
        QCOMPARE(known.data(ModelRecentCalls::FilterRole).toString(), QStringLiteral("Alice"));
        QCOMPARE(known.data(ModelRecentCalls::RecentCallRole).toBool(), true);
        // The call was added with an empty title, for which the model shows dashes.
        QCOMPARE(known.data(ModelRecentCalls::TitleRole).toString(), QStringLiteral("---"));
        // Id 5 is odd, which recent() makes an incoming call.
        QCOMPARE(known.data(ModelRecentCalls::OutgoingRole).toBool(), false);
        QCOMPARE(known.data(ModelRecentCalls::StartedRole).toBool(), true);
        QCOMPARE(known.data(ModelRecentCalls::CreatedAtRole).toLongLong(), 1000);
        // A length is seconds, whatever the time zone.
        QCOMPARE(known.data(ModelRecentCalls::DurationRole).typeId(), QMetaType::Int);
        QCOMPARE(known.data(ModelRecentCalls::DurationRole).toInt(), 75);

        const QModelIndex unknown = model.index(1, 0);
        // The call carries user 99, but the registry has no such user, so the row gives the empty
        // id and not 99. The title and the length come from the call itself and stay available.
        QCOMPARE(unknown.data(ModelRecentCalls::PeerIdRole).value<PeerId>(), PeerId());
        QVERIFY(unknown.data(ModelRecentCalls::PeerRole).value<void*>() == nullptr);
        QCOMPARE(unknown.data(ModelRecentCalls::FilterRole).toString(), QString());
        QCOMPARE(unknown.data(ModelRecentCalls::TitleRole).toString(), QStringLiteral("Daily"));
        QCOMPARE(unknown.data(ModelRecentCalls::DurationRole).toInt(), 3600);
        QVERIFY(!unknown.data(Qt::DisplayRole).isValid());
        // Row 2 is one past the end: index() returns an invalid index there, and its data is an
        // invalid value.
        QVERIFY(!model.index(2, 0).data(ModelRecentCalls::CallIdRole).isValid());
    }

    // Screen readers get the name and the mark a row shows.
    void recentRowsSpoken_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint32>("userId");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        // The cast is needed because Qt Test checks a value's type against its column, and a plain
        // 5 would be an int. The odd and even ids choose incoming and outgoing through recent().
        QTest::newRow("incoming") << qint64(5) << 42 << true << "Alice"
                                  << "Incoming call";
        QTest::newRow("outgoing") << qint64(6) << 43 << true << "Bob"
                                  << "Outgoing call";
        // Id 8 is even and thus outgoing, but a call that never started is announced as missed
        // whatever its direction.
        QTest::newRow("missed outgoing") << qint64(8) << 42 << false << "Alice"
                                         << "Missed call";
        QTest::newRow("unknown party") << qint64(7) << 99 << true << "Unknown"
                                       << "Incoming call";
    }

    void recentRowsSpoken()
    {
        QFETCH(qint64, id);
        QFETCH(qint32, userId);
        QFETCH(bool, started);
        QFETCH(QString, name);
        QFETCH(QString, description);
        auto call = recent(id, userId, 1000);
        // recent() marks its calls as started, so the flag is set here, before the registry takes
        // the call in.
        call->isStarted = started;
        registry()->addRecentCall(*call);
        ModelRecentCalls model(m_context.get());
        const QModelIndex row = model.index(0, 0);
        QCOMPARE(row.data(Qt::AccessibleTextRole).toString(), name);
        QCOMPARE(row.data(Qt::AccessibleDescriptionRole).toString(), description);
    }

    // Rows point into the registry: a clear or the end of the context empties the model.
    void registryEndsEmptyTheModels()
    {
        registry()->addRecentCall(*recent(5, 42, 1000));
        addScheduled(7, 42, 5000, false);
        ModelRecentCalls recentCalls(m_context.get());
        ModelScheduledCalls scheduledCalls(m_context.get());
        QAbstractItemModelTester recentTester(&recentCalls,
                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester scheduledTester(&scheduledCalls,
                                                 QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(recentCalls.rowCount(), 1);
        QCOMPARE(scheduledCalls.rowCount(), 1);
        // Clearing ends the registry's objects but not the context, so both models stay attached
        // and pick up the calls added next.
        m_context->clear();
        QCOMPARE(recentCalls.rowCount(), 0);
        QCOMPARE(scheduledCalls.rowCount(), 0);

        registry()->addRecentCall(*recent(8, 42, 1000));
        addScheduled(9, 42, 5000, false);
        QCOMPARE(recentCalls.rowCount(), 1);
        QCOMPARE(scheduledCalls.rowCount(), 1);
        // Now the context itself goes while both models live on. They must drop their rows and
        // also their pointer to the context.
        m_context.reset();
        QCOMPARE(recentCalls.rowCount(), 0);
        QCOMPARE(scheduledCalls.rowCount(), 0);
        QVERIFY(recentCalls.context() == nullptr);
    }

    // Which rows a peer change repaints: name and photo changes of a user, every row for none.
    void peerChangesRefreshCallsOfTheUser_data()
    {
        // User 0 stands for a change without a peer. Alice has rows 0 and 2 and Bob row 1, in both
        // models alike, so one list of expected rows serves for both.
        QTest::addColumn<qint32>("userId");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<QList<int>>("rows");

        QTest::newRow("name") << 42 << cvd::base::PeerChange::Name << QList<int>{0, 2};
        QTest::newRow("photo") << 43 << cvd::base::PeerChange::Photo << QList<int>{1};
        QTest::newRow("online status") << 42 << cvd::base::PeerChange::OnlineStatus << QList<int>{};
        QTest::newRow("every peer") << 0 << cvd::base::PeerChange::Name << QList<int>{0, 1, 2};
    }

    void peerChangesRefreshCallsOfTheUser()
    {
        QFETCH(qint32, userId);
        QFETCH(quint32, flags);
        QFETCH(QList<int>, rows);
        // Made empty, so that both list the calls in the order they come.
        ModelRecentCalls recentCalls(m_context.get());
        ModelScheduledCalls scheduledCalls(m_context.get());
        registry()->addRecentCall(*recent(1, 42, 100));
        registry()->addRecentCall(*recent(2, 43, 200));
        registry()->addRecentCall(*recent(3, 42, 300));
        addScheduled(1, 42, 100, false);
        // Bob's call is an invitation while the others are planned, so the refresh is checked for
        // both kinds.
        addScheduled(2, 43, 200, true);
        addScheduled(3, 42, 300, false);
        // The casts give both list entries one type, without which the loop's list could not be
        // deduced.
        for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(&recentCalls),
                                          static_cast<QAbstractItemModel*>(&scheduledCalls)}) {
            QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
            cvd::base::CVPeerData* peer = userId != 0 ? registry()->user(userId) : nullptr;
            if (model == &recentCalls) {
                // The handler is called directly and not through the queue, so the signals are in
                // the spy as soon as it returns.
                recentCalls.onPeerUpdated(peer, flags);
            } else {
                scheduledCalls.onPeerUpdated(peer, flags);
            }
            QList<int> seen;
            for (const QList<QVariant>& signal : std::as_const(changed)) {
                for (int row = signal.at(0).toModelIndex().row(); row <= signal.at(1).toModelIndex().row();
                     ++row) {
                    seen.append(row);
                }
            }
            // The order in which rows are announced doesn't matter, but a row announced twice
            // still fails the comparison.
            std::sort(seen.begin(), seen.end());
            QCOMPARE(seen, rows);
        }
        // A chat's change touches no call row.
        QSignalSpy changed(&recentCalls, &QAbstractItemModel::dataChanged);
        auto channel = tl::Ptr<tl::TL_channel>::create();
        // The channel has Alice's number on purpose: a model that compared the bare id and not the
        // kind of peer would refresh her calls.
        channel->id = 42;
        channel->role = tl::Ptr<tl::TL_roleRegular>::create();
        recentCalls.onPeerUpdated(registry()->addChannel(channel), cvd::base::PeerChange::Name);
        QCOMPARE(changed.size(), 0);
    }

    void recentProxyOrdersAndFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<qint64>>("shown");

        // Calls 2 and 4 start in the same second and keep the source's order.
        QTest::newRow("everything, newest first") << QString() << QList<qint64>{3, 2, 4, 1, 5};
        // Matches Alice without regard to case. Call 3 is Bob's and call 5 has no known user, so
        // both drop out.
        QTest::newRow("by the peer's name") << "ALI" << QList<qint64>{2, 4, 1};
        // These calls have no title and show dashes as one, so an empty result also proves that
        // the filter reads the name and not the title.
        QTest::newRow("a call without a peer never matches a text") << "-" << QList<qint64>{};
    }

    void recentProxyOrdersAndFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QList<qint64>, shown);
        registry()->addRecentCall(*recent(1, 42, 100));
        registry()->addRecentCall(*recent(2, 42, 200));
        registry()->addRecentCall(*recent(3, 43, 300));
        cvd::ModelRecentCallsProxy proxy(m_context.get());
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Calls 4 and 5 arrive after the proxy was built and have to be sorted into place without
        // a new sort being asked for.
        registry()->addRecentCall(*recent(4, 42, 200));
        registry()->addRecentCall(*recent(5, 99, 50));
        proxy.setFilterFixedString(filter);
        QCOMPARE(callIds(proxy), shown);
    }

    void scheduledProxyModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<qint64>>("shown");

        QTest::newRow("planned calls, earliest first")
            << int(cvd::base::ScheduledCallType::Calls) << QList<qint64>{3, 1, 5};
        // Call 4 starts at 3000 and call 2 at 4000, so the one added later comes first.
        QTest::newRow("invitations") << int(cvd::base::ScheduledCallType::Requests) << QList<qint64>{4, 2};
    }

    void scheduledProxyModes()
    {
        QFETCH(int, mode);
        QFETCH(QList<qint64>, shown);
        addScheduled(1, 42, 2000, false);
        addScheduled(2, 43, 4000, true);
        addScheduled(3, 42, 1000, false);
        cvd::ModelScheduledCallsProxy proxy(m_context.get());
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        addScheduled(4, 43, 3000, true);
        addScheduled(5, 42, 2000, false);
        // Calls 6 and 7 have the earliest start of their kind, 500 and 600. If closed calls were
        // let through, they would head the two lists.
        addScheduled(6, 42, 500, false)->setClosed(true);
        addScheduled(7, 43, 600, true)->setClosed(true);

        QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);
        proxy.setMode(cvd::base::ScheduledCallType(mode));
        // Changing the mode swaps the whole list in one reset, for either mode.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(proxy.mode(), cvd::base::ScheduledCallType(mode));
        QCOMPARE(callIds(proxy), shown);

        // A call cancelled while shown leaves the list.
        const qint64 first = shown.first();
        // The registry finds a call by user and call id together, so the owner is needed: the
        // planned calls are Alice's and the invitations Bob's.
        const qint64 owner = mode == int(cvd::base::ScheduledCallType::Calls) ? 42 : 43;
        registry()->scheduledCall({PeerId::User, owner, quint64(first)})->setClosed(true);
        // The others keep their order: 3, 1, 5 becomes 1, 5, and 4, 2 becomes 2.
        QCOMPARE(callIds(proxy), shown.mid(1));
    }

    void scheduledRoles()
    {
        addScheduled(1, 42, 2000, true);
        addScheduled(2, 99, 3000, false);
        ModelScheduledCalls model(m_context.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex invitation = model.index(0, 0);
        QCOMPARE(invitation.data(ModelScheduledCalls::PeerIdRole).value<PeerId>(), PeerId(PeerId::User, 42));
        QCOMPARE(invitation.data(ModelScheduledCalls::FilterRole).toString(), QStringLiteral("Alice"));
        QCOMPARE(invitation.data(ModelScheduledCalls::ScheduledCallRole).toBool(), true);
        QCOMPARE(invitation.data(ModelScheduledCalls::CallIdRole).toULongLong(), 1u);
        QCOMPARE(invitation.data(ModelScheduledCalls::PendingRequestRole).toBool(), true);
        QCOMPARE(invitation.data(ModelScheduledCalls::CancelledRole).toBool(), false);
        QCOMPARE(invitation.data(ModelScheduledCalls::TitleRole).toString(), QStringLiteral("Call 1"));
        QCOMPARE(invitation.data(ModelScheduledCalls::StartAtRole).toLongLong(), 2000);
        const QModelIndex unknown = model.index(1, 0);
        // As with recent calls, a user the registry doesn't know gives no id, no object and an
        // empty text to filter by.
        QVERIFY(unknown.data(ModelScheduledCalls::PeerIdRole).value<PeerId>().isNone());
        QVERIFY(unknown.data(ModelScheduledCalls::PeerRole).value<void*>() == nullptr);
        QCOMPARE(unknown.data(ModelScheduledCalls::FilterRole).toString(), QString());

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Accepting the invitation changes the row in place: one signal for row 0 and no row
        // moved, so the index taken earlier can still be read below.
        registry()->scheduledCall({PeerId::User, 42, 1})->setRequest(false);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(invitation.data(ModelScheduledCalls::PendingRequestRole).toBool(), false);
    }
};

// A core application is enough, since the models and proxies are tested without any window.
QTEST_GUILESS_MAIN(TestCallsModels)
#include "tst_callsmodels.moc"

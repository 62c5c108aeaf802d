/*
 * Pages the recent and scheduled calls through their proxies and checks both the rows shown and
 * the exact requests the stores received. The stores are filled once and shared by the tests,
 * while the context is cleared before each one. Their request lists keep growing, so a test notes
 * the length first and compares just what follows. Replies need the event loop, so results are
 * waited for with qWaitFor and never read straight after a fetch.
 */
#include "base/calls/callscontroller.h"
#include "core/errorregistry.h"
#include "devserver/calls/recentcallstore.h"
#include "devserver/meetings/scheduledcallstore.h"
#include "models/modelrecentcalls.h"
#include "models/modelrecentcallsproxy.h"
#include "models/modelscheduledcalls.h"
#include "models/modelscheduledcallsproxy.h"
#include "tests/base/api/apirig.h"
#include "tests/models/callobjects.h"
#include "tests/search/person.h"
#include "tests/support/logcapture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using cvd::ModelRecentCalls;
using cvd::devserver::RecentCallStore;
using cvd::devserver::ScheduledCallStore;
using namespace callobjects;

namespace {

// Ids come in row order, so a comparison checks order and duplicates as well as content. The
// scheduled proxy is read through the same CallIdRole, which ties both models to one role number
// for the id.
QList<qint64> callIds(const QAbstractItemModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        ids.append(model.index(row, 0).data(ModelRecentCalls::CallIdRole).toLongLong());
    }
    return ids;
}

// Both ends are included and the direction follows from them: range(20, 11) counts down through
// ten ids, range(1, 17) counts up through seventeen.
QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> ids;
    for (qint64 id = from; from <= to ? id <= to : id >= to; id += from <= to ? 1 : -1) {
        ids.append(id);
    }
    return ids;
}

} // namespace

// The calls page's proxies page the recent and scheduled calls in from the back end.
class TestCallsPaging : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    std::unique_ptr<RecentCallStore> m_store;
    std::unique_ptr<ScheduledCallStore> m_scheduled;

    cvd::base::Context* context() { return m_rig.active(); }
    // The count is a total since the store was made, so a caller adds the length it noted
    // beforehand. Gives false once the wait runs out.
    bool requestsSeen(int count)
    {
        return QTest::qWaitFor([&] { return m_store->requests().size() >= count; }, ApiRig::WaitMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        m_store = std::make_unique<RecentCallStore>(m_rig.fixtures.get());
        m_store->addUser(Person{42, "Alice", "", ""}.object());
        // Call 20 alone is with user 99, whom the store does not know; the other nineteen are with
        // Alice.
        for (qint64 id = 1; id <= 20; ++id) {
            m_store->add(recent(id, id == 20 ? 99 : 42, 1000 + id * 10, QString(), qint32(id)));
        }
        m_scheduled = std::make_unique<ScheduledCallStore>(m_rig.fixtures.get());
        for (qint64 id = 1; id <= 17; ++id) {
            m_scheduled->add(ScheduledCallStore::Calls, scheduled(id, 42, 5000 + id * 100));
        }
        // Id 100 lies outside 1 to 17, so a mix-up of the two lists would show in the ids.
        m_scheduled->add(ScheduledCallStore::Requests, scheduled(100, 42, 9000));
    }

    void cleanupTestCase()
    {
        // The stores were built on the rig's fixtures and go before the rig stops.
        m_scheduled.reset();
        m_store.reset();
        m_rig.stop();
    }

    void init() { context()->clear(); }

    void recentCallsPageIn()
    {
        cvd::ModelRecentCallsProxy proxy(context());
        const int asked = int(m_store->requests().size());
        // Held by pointer so that it can be dropped ahead of the clear further down.
        auto tester = std::make_unique<QAbstractItemModelTester>(
            &proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(proxy.canFetchMore(QModelIndex()));
        proxy.fetchMore(QModelIndex());
        // Asked again, the page in flight is replaced: its calls are listed once.
        proxy.fetchMore(QModelIndex());
        QVERIFY(QTest::qWaitFor([&] { return proxy.rowCount() == 10; }, ApiRig::WaitMs));
        QCOMPARE(callIds(proxy), range(20, 11));
        QVERIFY(proxy.canFetchMore(QModelIndex()));
        // Row 0 is call 20, whose unknown user leaves the filter text empty; row 1 is call 19,
        // with Alice.
        QCOMPARE(proxy.index(0, 0).data(ModelRecentCalls::FilterRole).toString(), QString());
        QCOMPARE(proxy.index(1, 0).data(ModelRecentCalls::FilterRole).toString(), QStringLiteral("Alice"));

        proxy.fetchMore(QModelIndex());
        QVERIFY(QTest::qWaitFor([&] { return proxy.rowCount() == 20; }, ApiRig::WaitMs));
        QCOMPARE(callIds(proxy), range(20, 1));
        // Twenty calls fill exactly two pages of ten, and the end is known without an empty third
        // request, as the list of pages below confirms.
        QVERIFY(!proxy.canFetchMore(QModelIndex()));

        // A cleared context starts the list again from the newest call.
        tester.reset();
        context()->clear();
        QCOMPARE(proxy.rowCount(), 0);
        QVERIFY(proxy.canFetchMore(QModelIndex()));
        proxy.fetchMore(QModelIndex());
        QVERIFY(QTest::qWaitFor([&] { return proxy.rowCount() == 10; }, ApiRig::WaitMs));
        // A repeated ask replaced the page in flight with the same page.
        QStringList pages = m_store->requests().mid(asked);
        // Only neighbouring equal entries are merged. The first request may stand there twice, but
        // the same request after the clear survives because "11 10" lies between them; 11 is the
        // last id of the first page.
        pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
        QCOMPARE(pages, (QStringList{"9223372036854775807 10", "11 10", "9223372036854775807 10"}));
    }

    // The shown list loads on demand, page after page; a page the registry announces while it is
    // applied asks for no page twice.
    void scheduledCallsLoadByMode()
    {
        cvd::ModelScheduledCallsProxy proxy(context());
        const int asked = int(m_scheduled->pages().size());
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The test asks once; the second page follows without another call from here.
        proxy.fetchMore(QModelIndex());
        QVERIFY(QTest::qWaitFor([&] { return !proxy.canFetchMore(QModelIndex()); }, ApiRig::WaitMs));
        QCOMPARE(callIds(proxy), range(1, 17));

        proxy.setMode(cvd::base::ScheduledCallType::Requests);
        QCOMPARE(proxy.mode(), cvd::base::ScheduledCallType::Requests);
        proxy.fetchMore(QModelIndex());
        QVERIFY(QTest::qWaitFor([&] { return proxy.rowCount() == 1; }, ApiRig::WaitMs));
        QCOMPARE(callIds(proxy), QList<qint64>{100});
        QVERIFY(QTest::qWaitFor([&] { return !proxy.canFetchMore(QModelIndex()); }, ApiRig::WaitMs));
        // The first number tells the list, 1 for Calls and 0 for Requests. 6500 belongs to call 15
        // (5000 + 15 * 100), where the second page carries on.
        QCOMPARE(m_scheduled->pages().mid(asked), (QStringList{"1 0", "1 6500", "0 0"}));
    }

    // A page that failed for a while is logged and leaves the list as it was, ready to be asked
    // again; any other failure stops the list.
    void failedPage_data()
    {
        QTest::addColumn<quint32>("error");
        QTest::addColumn<bool>("askedAgain");
        QTest::newRow("flood wait") << tl::TL_errorBadRequestFloodWait20::TypeId << true;
        QTest::newRow("bad request") << tl::TL_errorBadRequest::TypeId << false;
    }

    void failedPage()
    {
        QFETCH(quint32, error);
        QFETCH(bool, askedAgain);
        LogCapture log;
        // Set before the fetch and spent by one request: the repeated fetch below gets its ten
        // calls with no reset.
        m_store->fail(cvd::errorCodeForTypeId(error));
        cvd::ModelRecentCallsProxy proxy(context());
        const int asked = int(m_store->requests().size());
        proxy.fetchMore(QModelIndex());
        QVERIFY(requestsSeen(asked + 1));
        // The request reaches the store before the proxy has handled the reply. Without waiting
        // for the log line, the empty row count would prove nothing.
        QVERIFY(QTest::qWaitFor(
            [&] { return log.lines().join(QString()).contains(QStringLiteral("onGetRecentCallsError:")); },
            ApiRig::WaitMs));
        QCOMPARE(proxy.rowCount(), 0);
        QVERIFY(m_store->requests().at(asked).startsWith(QStringLiteral("failed ")));
        QCOMPARE(proxy.canFetchMore(QModelIndex()), askedAgain);
        if (askedAgain) {
            proxy.fetchMore(QModelIndex());
            QVERIFY(QTest::qWaitFor([&] { return proxy.rowCount() == 10; }, ApiRig::WaitMs));
        }
    }
};

QTEST_GUILESS_MAIN(TestCallsPaging)
#include "tst_callspaging.moc"

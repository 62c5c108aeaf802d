#include "base/calls/callscontroller.h"
#include "base/objects/scheduledcall.h"
#include "devserver/scheduledcallstore.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/support/logcapture.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/calls_scheduled.h"

#include <QtTest>

using namespace cvd::base;
using cvd::calls::CallsController;
using cvd::devserver::ScheduledCallStore;
using fixtures::codeOf;

namespace {

namespace sched = tl::calls::scheduled;

constexpr qint32 Peer = 42;

QSharedPointer<sched::TLScheduledCall> scheduled(qint64 id, qint64 start)
{
    auto call = QSharedPointer<sched::TL_scheduledCall>::create();
    call->id = id;
    auto peer = QSharedPointer<tl::TL_peerUser>::create();
    peer->userId = Peer;
    call->peer = peer;
    call->title = QStringLiteral("C%1").arg(id);
    auto time = QSharedPointer<tl::TL_realDateTime>::create();
    time->timestamp = start;
    call->startAt = time;
    return call;
}

using RecentPage = QList<qint64>;

// A page of recent calls; the slice constructor while more are said to follow.
QSharedPointer<tl::core::CVLObject> recentPage(const RecentPage& ids, bool slice)
{
    QSharedPointer<tl::calls::recent::TLRecentCalls> page;
    if (slice) {
        page = QSharedPointer<tl::calls::recent::TL_recentCallsSlice>::create();
    } else {
        page = QSharedPointer<tl::calls::recent::TL_recentCalls>::create();
    }
    for (const qint64 id : ids) {
        auto call = QSharedPointer<tl::calls::recent::TL_recentCall>::create();
        call->callId = id;
        auto peer = QSharedPointer<tl::TL_peerUser>::create();
        peer->userId = Peer;
        call->peer = peer;
        call->type = QSharedPointer<tl::calls::TL_callTypeRegular>::create();
        auto time = QSharedPointer<tl::TL_realDateTime>::create();
        time->timestamp = 1000 + id;
        call->createdAt = time;
        page->calls.append(call);
    }
    page->mentionedUserEntities = QSharedPointer<tl::TL_mentionedUserEntities>::create();
    return page;
}

} // namespace

Q_DECLARE_METATYPE(RecentPage)

// The lists of scheduled calls a context's calls controller loads from the loopback back end:
// page after page from the registry's cursor, each call with the request flag of its list.
class TestCallsController : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    std::unique_ptr<ScheduledCallStore> m_store;

    Context* context() { return m_rig.active(); }
    CallsController* controller() { return context()->callsController(); }
    ContextModel* model() { return context()->model(); }
    const meetings::ScheduledCall* call(qint64 id)
    {
        return model()->scheduledCall({PeerId::User, Peer, quint64(id)});
    }

    bool loaded(ScheduledCallType type)
    {
        return QTest::qWaitFor([&] { return controller()->scheduledCallsLoadState(type) != 0; },
                               ApiRig::WaitMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        m_store = std::make_unique<ScheduledCallStore>(m_rig.fixtures.get());
        // Twenty agreed calls, a page and a third; one request.
        for (qint64 id = 1; id <= 20; ++id) {
            m_store->add(ScheduledCallStore::Calls, scheduled(id, 1000 + id));
        }
        m_store->add(ScheduledCallStore::Requests, scheduled(100, 5000));
    }

    void cleanupTestCase()
    {
        m_store.reset();
        m_rig.stop();
    }

    void init()
    {
        context()->clear();
        m_rig.ui.events.clear();
    }

    void loadsEveryPageOfAList_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<bool>("requests");
        QTest::newRow("agreed calls")
            << 1 << QStringList{"1 0", "1 1015"} << QList<qint64>{1, 15, 16, 20} << false;
        QTest::newRow("requests") << 0 << QStringList{"0 0"} << QList<qint64>{100} << true;
    }

    void loadsEveryPageOfAList()
    {
        QFETCH(int, type);
        QFETCH(QStringList, pages);
        QFETCH(QList<qint64>, ids);
        QFETCH(bool, requests);
        const auto list = ScheduledCallType(type);
        const qsizetype before = m_store->pages().size();
        controller()->loadScheduledCalls(list);
        QVERIFY(loaded(list));
        QCOMPARE(controller()->scheduledCallsLoadState(list), 1);
        QCOMPARE(m_store->pages().mid(before), pages);
        for (const qint64 id : ids) {
            QVERIFY2(call(id) != nullptr, qPrintable(QString::number(id)));
            QCOMPARE(call(id)->isPendingRequest(), requests);
        }
        // A complete list asks nothing more.
        controller()->loadScheduledCalls(list);
        QVERIFY(m_rig.fence());
        QCOMPARE(m_store->pages().size(), before + pages.size());
        QVERIFY(m_rig.ui.events.isEmpty());
    }

    void failure_data()
    {
        QTest::addColumn<quint32>("error");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("retryMs");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("flood wait: asked again after the back-off")
            << tl::TL_errorBadRequestFloodWait20::TypeId << "WARN" << 20000 << QStringList();
        QTest::newRow("other error: shown, the list stops")
            << tl::TL_errorBadRequest::TypeId << "ERROR" << 0
            << QStringList{"error Failed to load scheduled calls.|"};
    }

    void failure()
    {
        QFETCH(quint32, error);
        QFETCH(QString, level);
        QFETCH(int, retryMs);
        QFETCH(QStringList, boxes);
        LogCapture log;
        m_store->fail(codeOf(error));
        const qsizetype before = m_store->pages().size();
        controller()->loadScheduledCalls(ScheduledCallType::Requests);
        QVERIFY(QTest::qWaitFor([&] { return m_store->pages().size() > before; }, ApiRig::WaitMs));
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.ui.events, boxes);
        QCOMPARE(call(100), nullptr);
        QVERIFY(log.contains(level.toLatin1().constData(), "calls::controller",
                             "onGetScheduledCallsError: 0 " + cvd::Error(codeOf(error)).toString()));
        QTimer& retry = controller()->scheduledCallsRetry(ScheduledCallType::Requests);
        QCOMPARE(retry.isActive(), retryMs != 0);
        if (retryMs == 0) {
            QCOMPARE(controller()->scheduledCallsLoadState(ScheduledCallType::Requests), 2);
            controller()->loadScheduledCalls(ScheduledCallType::Requests);
            QVERIFY(m_rig.fence());
            QCOMPARE(m_store->pages().mid(before), QStringList{"failed 0 0"});
            return;
        }
        QCOMPARE(retry.interval(), retryMs);
        QMetaObject::invokeMethod(&retry, "timeout");
        QVERIFY(loaded(ScheduledCallType::Requests));
        QCOMPARE(m_store->pages().mid(before), (QStringList{"failed 0 0", "0 0"}));
        QVERIFY(call(100) != nullptr);
    }

    void clearDropsTheLateAnswerAndOpensTheList()
    {
        controller()->loadScheduledCalls(ScheduledCallType::Calls);
        context()->clear();
        QVERIFY(m_rig.fence());
        QCOMPARE(call(1), nullptr);
        QCOMPARE(controller()->scheduledCallsLoadState(ScheduledCallType::Calls), 0);
        const qsizetype before = m_store->pages().size();
        controller()->loadScheduledCalls(ScheduledCallType::Calls);
        QVERIFY(loaded(ScheduledCallType::Calls));
        QCOMPARE(m_store->pages().mid(before), (QStringList{"1 0", "1 1015"}));
    }

    // How a page of recent calls ends the list or keeps it open: the second page is asked only
    // while the first left it open.
    void recentCallsPageEnds_data()
    {
        QTest::addColumn<RecentPage>("first");
        QTest::addColumn<bool>("firstSlice");
        QTest::addColumn<RecentPage>("second");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("an empty slice ends the list")
            << RecentPage{} << true << RecentPage{} << true << QStringList();
        QTest::newRow("an empty last page ends the list")
            << RecentPage{} << false << RecentPage{} << true << QStringList();
        QTest::newRow("a slice of new calls keeps it open")
            << RecentPage{9, 8} << true << RecentPage{7} << false << QStringList();
        QTest::newRow("a slice of known calls stops it")
            << RecentPage{9, 8} << true << RecentPage{8} << true
            << QStringList{"error Failed to load recent calls.|"};
        QTest::newRow("known calls before new ones are skipped")
            << RecentPage{9, 8} << true << RecentPage{8, 6} << false << QStringList();
    }

    void recentCallsPageEnds()
    {
        QFETCH(RecentPage, first);
        QFETCH(bool, firstSlice);
        QFETCH(RecentPage, second);
        QFETCH(bool, complete);
        QFETCH(QStringList, boxes);
        const quint32 request = tl::calls::recent::TLPGetRecentCalls::TypeId;
        m_rig.fixtures->setReplies(request,
                                   {cvd::devserver::DevServer::Reply::result(recentPage(first, firstSlice)),
                                    cvd::devserver::DevServer::Reply::result(recentPage(second, true))});
        const int before = m_rig.mark();
        controller()->loadMoreRecentCalls();
        QVERIFY(m_rig.fence());
        if (!controller()->isRecentListComplete()) {
            controller()->loadMoreRecentCalls();
            QVERIFY(m_rig.fence());
        }
        QCOMPARE(controller()->isRecentListComplete(), complete);
        QCOMPARE(m_rig.ui.events, boxes);
        const int asked =
            int(std::count_if(m_rig.fixtures->received().cbegin() + before, m_rig.fixtures->received().cend(),
                              [&](const auto& received) { return received.typeId == request; }));
        QCOMPARE(asked, first.isEmpty() ? 1 : 2);
        for (const qint64 id : first + second) {
            QVERIFY(model()->recentCall(quint64(id)) != nullptr);
        }
        controller()->loadMoreRecentCalls();
        QVERIFY(m_rig.fence());
        const int after =
            int(std::count_if(m_rig.fixtures->received().cbegin() + before, m_rig.fixtures->received().cend(),
                              [&](const auto& received) { return received.typeId == request; }));
        QCOMPARE(after, asked + (complete ? 0 : 1));
        QVERIFY(m_rig.fence());
    }
};

QTEST_GUILESS_MAIN(TestCallsController)
#include "tst_callscontroller.moc"

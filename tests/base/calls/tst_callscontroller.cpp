#include "base/calls/callscontroller.h"
#include "base/objects/scheduledcall.h"
#include "devserver/scheduledcallstore.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/support/logcapture.h"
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

} // namespace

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
};

QTEST_GUILESS_MAIN(TestCallsController)
#include "tst_callscontroller.moc"

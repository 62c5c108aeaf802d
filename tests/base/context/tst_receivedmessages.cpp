/*
 * Queues received-message confirmations on a context and checks what goes out after a pass of the
 * event loop. The context subclass records each confirmation instead of sending it, so one pair in
 * its list stands for one request. The same steps run with the host's window active and inactive.
 */
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvuser.h"

#include "tests/base/manager/managerrig.h"
#include "tests/base/support/schemausers.h"

#include <QTest>

using namespace cvd::base;

namespace {

// A context that records the confirmations it would send.
class ConfirmingContext : public FakeContext
{
public:
    explicit ConfirmingContext(QStringList* log)
        : FakeContext(7, false, log)
    {}

    void confirmReceivedMessages(CVPeerData* peer, qint32 maxId) override { confirmed.append({peer, maxId}); }

    QList<QPair<CVPeerData*, qint32>> confirmed;
};

} // namespace

// The confirmation of received messages: one per peer and turn, only while the main window is active.
class TestReceivedMessages : public QObject
{
    Q_OBJECT

private slots:
    void receivedMessagesCoalesced_data();
    void receivedMessagesCoalesced();
};

void TestReceivedMessages::receivedMessagesCoalesced_data()
{
    QTest::addColumn<bool>("windowActive");
    QTest::newRow("main window active") << true;
    QTest::newRow("main window inactive") << false;
}

void TestReceivedMessages::receivedMessagesCoalesced()
{
    QFETCH(bool, windowActive);
    QStringList contextLog;
    ManagerRig rig;
    rig.setUp(&contextLog);
    rig.host->windowActive = windowActive;
    {
        // The inner scope destroys the context before the rig is torn down.
        ConfirmingContext context(&contextLog);
        CVUser* first = context.model()->addUser(schemaUser(5), true);
        CVUser* second = context.model()->addUser(schemaUser(6), true);
        context.queueReceivedMessage(first, 10);
        context.queueReceivedMessage(second, 3);
        // The later call wins although its id is lower: 10 and then 7 for the same peer is
        // confirmed as 7, the last id queued and not the highest.
        context.queueReceivedMessage(first, 7);
        // Queueing alone sends nothing; the confirmations wait for the event loop.
        QVERIFY(context.confirmed.isEmpty());
        QCoreApplication::processEvents();
        if (windowActive) {
            QCOMPARE(context.confirmed.size(), 2);
            QVERIFY(context.confirmed.contains({first, 7}));
            QVERIFY(context.confirmed.contains({second, 3}));
        } else {
            QVERIFY(context.confirmed.isEmpty());
        }
        // What was pending is gone either way.
        context.confirmed.clear();
        // Ids dropped while the window was inactive must not come back once it is active.
        rig.host->windowActive = true;
        QCoreApplication::processEvents();
        QVERIFY(context.confirmed.isEmpty());
    }
    rig.tearDown();
}

QTEST_GUILESS_MAIN(TestReceivedMessages)
#include "tst_receivedmessages.moc"

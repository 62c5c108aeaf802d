// The program's host and the current call at the end of an account or of the network: the host
// leaves the call through the calls engine, and the back end hears the leave, never the end of a
// scheduled meeting for everybody.
#include "app/apphost.h"
#include "tests/calls/callsrig.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"

using cvd::CallStates;
using cvd::base::PeerId;

namespace {

const PeerId Ann(PeerId::User, CallsRig::PeerUser);
const PeerId Chat(PeerId::Chat, CallsRig::ChatId);
constexpr qint64 CallId = 9;

} // namespace

class TestAppHostCallDrop : public QObject
{
    Q_OBJECT

private:
    CallsRig m_rig;
    cvd::AppHost m_host{nullptr};

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        QVERIFY(m_rig.addWeeklyMeeting(300, CallsRig::ChatId));
    }

    void cleanupTestCase() { m_rig.stop(); }

    void cleanup()
    {
        m_rig.engine()->deactivate();
        QVERIFY(m_rig.settle());
    }

    void dropped_data()
    {
        QTest::addColumn<PeerId>("peer");
        QTest::addColumn<bool>("multiparty");
        QTest::addColumn<quint32>("sent");
        QTest::newRow("one-to-one call") << Ann << false << quint32(tl::calls::TLPSendDrop::TypeId);
        QTest::newRow("a scheduled meeting's conference")
            << Chat << true << quint32(tl::calls::conference::TLPDropCall::TypeId);
    }

    // A running call is active for the host; dropping it ends it here and there, and a meeting
    // goes on for the others.
    void dropped()
    {
        QFETCH(PeerId, peer);
        QFETCH(bool, multiparty);
        QFETCH(quint32, sent);
        QVERIFY(!m_host.isCallActive());
        m_rig.setCall(Organization, peer, CallId, CallStates::ACTIVE, 0, multiparty);
        QVERIFY(m_host.isCallActive());
        const int mark = m_rig.mark();
        m_host.dropCurrentCall();
        QCOMPARE(m_rig.call().state(), CallStates::DISCONNECTING);
        QVERIFY(!m_host.isCallActive());
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(sent, mark), 1);
        QCOMPARE(m_rig.received(tl::calls::scheduled::meeting::TLPFinishScheduledMeeting::TypeId, mark), 0);
    }

    // Without a call nothing is sent.
    void nothingToDrop()
    {
        const int mark = m_rig.mark();
        m_host.dropCurrentCall();
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(tl::calls::TLPSendDrop::TypeId, mark), 0);
        QCOMPARE(m_rig.received(tl::calls::conference::TLPDropCall::TypeId, mark), 0);
    }
};

QTEST_GUILESS_MAIN(TestAppHostCallDrop)
#include "tst_apphostcalldrop.moc"

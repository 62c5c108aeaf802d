// The program's host and the calls: a chat's conference announced to the user reaches the call
// window and the calls manager, and closing it ends the announcement.
#include "app/apphost.h"
#include "base/context/contextmodel.h"
#include "base/objects/conferencecall.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/animationmanager.h"
#include "tests/base/api/apirig.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/recordingcallsmanager.h"

#include <QTest>

using cvd::base::CallParticipantId;
using cvd::base::ConferenceCallType;
using cvd::base::PeerId;
using cvd::gui::UiFacade;

namespace {

const PeerId Chat(PeerId::Chat, 2);
const PeerId OtherChat(PeerId::Chat, 3);

} // namespace

class TestAppHostCalls : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    cvd::AppHost m_host{nullptr};

    cvd::base::ContextModel* model() { return m_rig.active()->model(); }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
    }

    void cleanupTestCase() { m_rig.stop(); }

    void cleanup()
    {
        UiFacade::instance()->closeConferenceInvitation();
        UiFacade::instance()->setCallGuiMode(0);
        UiFacade::instance()->destroyWindows();
        model()->removeConferenceCall(Chat);
        cvd::AnimationManager::instance()->stopAll();
    }

    void invitationShownAndClosed()
    {
        RecordingCallsManager calls;
        calls.setCall(ApiRig::ActiveId, PeerId(), 0, cvd::CallStates::INACTIVE);
        cvd::base::ConferenceCall* conference = model()->addConferenceCall(
            Chat, 100, CallParticipantId::forUser(10), ConferenceCallType(0, true, true));
        m_host.showConferenceInvitation(m_rig.active(), Chat, false);
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), conference);
        QCOMPARE(UiFacade::instance()->callGuiMode(), 3);
        QVERIFY(UiFacade::instance()->callWindow() != nullptr);
        QCOMPARE(calls.calls, QStringList{QStringLiteral("joinable 100")});

        // A second announcement waits for the first.
        model()->addConferenceCall(OtherChat, 101, CallParticipantId::forUser(10),
                                   ConferenceCallType(0, true, true));
        m_host.showConferenceInvitation(m_rig.active(), OtherChat, false);
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), conference);
        QCOMPARE(calls.calls.size(), 1);
        model()->removeConferenceCall(OtherChat);

        m_host.closeConferenceInvitation();
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), nullptr);
        QCOMPARE(UiFacade::instance()->callGuiMode(), 0);
    }

    // A chat without a running conference announces nothing.
    void chatWithoutConference()
    {
        RecordingCallsManager calls;
        m_host.showConferenceInvitation(m_rig.active(), Chat, false);
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), nullptr);
        QCOMPARE(UiFacade::instance()->callGuiMode(), 0);
        QVERIFY(calls.calls.isEmpty());
    }
};

QTEST_MAIN(TestAppHostCalls)
#include "tst_apphostcalls.moc"

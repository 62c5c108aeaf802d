// The program's host and the calls: a chat's conference announced to the user reaches the call
// window and the calls manager, and closing it ends the announcement; the managers' call
// presentation and the account's second deletion question reach the facade.
#include "app/apphost.h"
#include "app/defaultstartupsteps.h"
#include "base/context/contextkinds.h"
#include "base/context/contextmodel.h"
#include "base/context/tempcontextimpl.h"
#include "base/context/tempmeetingmanager.h"
#include "base/manager/accountmanager.h"
#include "base/objects/conferencecall.h"
#include "base/objects/invitationinfo.h"
#include "gui/calls/calljoinwidget.h"
#include "gui/creation/joinanonymouscalldialog.h"
#include "gui/meetings/joinmeetingcalldialog.h"
#include "gui/meetings/joinquickcalldialog.h"
#include "gui/screens/callscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/messagebox.h"
#include "tests/base/api/apirig.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/recordingcallsmanager.h"
#include "tl/generated/account.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/conversation.h"
#include "tl/generated/tl.h"

#include <QScopeGuard>
#include <QTest>

using cvd::CallGuiMode;
using cvd::base::CallParticipantId;
using cvd::base::ConferenceCallType;
using cvd::base::PeerId;
using cvd::gui::UiFacade;

namespace {

// The two chats of the announcement cases. cleanup() removes the conference of this one alone, so
// a case that gives the other chat a conference has to remove it itself.
const PeerId Chat(PeerId::Chat, 2);
const PeerId OtherChat(PeerId::Chat, 3);
constexpr qint32 GuestOrganization = 9;

} // namespace

// One rig and one host serve all cases, and the facade is shared by the process. A case that
// follows calls makes its own calls manager as a local, before it uses the host.
class TestAppHostCalls : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    cvd::AppHost m_host{nullptr};

    // Asked anew each time because the active context can change. cleanup() relies on the account
    // being active again by then, which the guest case's guard sees to.
    cvd::base::ContextModel* model() { return m_rig.active()->model(); }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
    }

    void cleanupTestCase() { m_rig.stop(); }

    // Runs after each case, also after one that failed halfway or never opened a window or a
    // conference. The invitation held by the facade is the model's own conference object, so it is
    // closed before that conference is removed.
    void cleanup()
    {
        UiFacade::instance()->closeConferenceInvitation();
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Hidden);
        UiFacade::instance()->destroyWindows();
        model()->removeConferenceCall(Chat);
        cvd::AnimationManager::instance()->stopAll();
    }

    void invitationShownAndClosed()
    {
        // Never handed to the host, yet its list shows what the host asks of the calls manager; it
        // therefore has to exist before the announcement.
        RecordingCallsManager calls;
        calls.setCall(ApiRig::ActiveId, PeerId(), 0, cvd::CallStates::INACTIVE);
        cvd::base::ConferenceCall* conference = model()->addConferenceCall(
            Chat, 100, CallParticipantId::forUser(10), ConferenceCallType(0, true, true));
        // The host is given the context and the chat, not the conference. The comparison below
        // shows that it finds the very object the model holds.
        m_host.showConferenceInvitation(m_rig.active(), Chat, false);
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), conference);
        QCOMPARE(UiFacade::instance()->callGuiMode(), CallGuiMode::Window);
        QVERIFY(UiFacade::instance()->callWindow() != nullptr);
        // The entry carries the id of the conference, 100, given to addConferenceCall() above.
        QCOMPARE(calls.calls, QStringList{QStringLiteral("joinable 100")});

        // A second announcement waits for the first.
        model()->addConferenceCall(OtherChat, 101, CallParticipantId::forUser(10),
                                   ConferenceCallType(0, true, true));
        m_host.showConferenceInvitation(m_rig.active(), OtherChat, false);
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), conference);
        // Still the one entry for 100: the second conference was not offered to the calls manager
        // either.
        QCOMPARE(calls.calls.size(), 1);
        // Removed while the first still shows, so that no second conference is left to announce
        // when the first closes and the mode can be checked as Hidden.
        model()->removeConferenceCall(OtherChat);

        m_host.closeConferenceInvitation();
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), nullptr);
        QCOMPARE(UiFacade::instance()->callGuiMode(), CallGuiMode::Hidden);
    }

    // The managers choose the presentation through the host: a mode asked for is taken, and a
    // refresh re-evaluates it for the call (a one-to-one call keeps the main screen).
    void callPresentation()
    {
        SurfaceCallsManager calls;
        calls.setCall(ApiRig::ActiveId, PeerId(PeerId::User, 5), 1, cvd::CallStates::INACTIVE);
        // Type and role are filled in while the call is inactive, so they are already there when
        // the change to PREACTIVE is reported.
        calls.record().setCallType(cvd::CallTypes::Video);
        calls.record().setMediaRole(cvd::calls::CallEntity::Participant);
        calls.setCallState(cvd::CallStates::PREACTIVE);
        // A mode the refresh would not choose for this call: it is first taken as asked, and the
        // refresh then turns it into Window.
        m_host.setCallGuiMode(CallGuiMode::SharingStrip);
        QCOMPARE(UiFacade::instance()->callGuiMode(), CallGuiMode::SharingStrip);
        m_host.refreshCallGui();
        QCOMPARE(UiFacade::instance()->callGuiMode(), CallGuiMode::Window);
        calls.setCallState(cvd::CallStates::INACTIVE);
        // Set to Window first, so that the Hidden checked below can come from nothing but the
        // refresh, which finds no call any more.
        m_host.setCallGuiMode(CallGuiMode::Window);
        m_host.refreshCallGui();
        QCOMPARE(UiFacade::instance()->callGuiMode(), CallGuiMode::Hidden);
    }

    // A guest's name is asked in its dialog, which a click beside it does not close; "Join" hands
    // the name to the join.
    void guestNameAsked()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->mainWindow()->show();
        QStringList names;
        // The callback appends to a list instead of setting a string, so a second call would show
        // in the comparison at the end.
        m_host.askGuestName(m_rig.active(), [&names](const QString& name) { names.append(name); });
        auto* window = qobject_cast<cvd::gui::MainWindow*>(UiFacade::instance()->mainWindow());
        cvd::gui::DialogHolder* holder = window->overlayLayer()->openHolder();
        QVERIFY(holder != nullptr);
        auto* dialog = qobject_cast<cvd::gui::JoinMeetingCallDialog*>(holder->dialog());
        QVERIFY(dialog != nullptr);
        // The point (2, 2) lies in the corner of the layer, beside the dialog. Events are
        // processed afterwards so that a close put off by the click would have happened before the
        // holder is checked.
        QTest::mouseClick(window->overlayLayer(), Qt::LeftButton, {}, QPoint(2, 2));
        QCoreApplication::processEvents();
        QVERIFY(!holder->isFinished());
        dialog->nameInput()->setText(QStringLiteral("Guest One"));
        // Takes the place of a click on "Join"; true means that the name was accepted.
        QVERIFY(dialog->apply());
        QCOMPARE(names, QStringList{QStringLiteral("Guest One")});
    }

    // The invite link of a quick meeting whose chat the user is not in asks before joining.
    void joinCallAsked()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        tl::calls::scheduled::meeting::TL_invitationInfo object;
        object.title = QStringLiteral("Standup");
        // No case gives the model a chat 4, so the user counts as not being in it.
        object.chatId = 4;
        const auto info = cvd::base::InvitationInfo::fromMeetingInfo(QStringLiteral("tok"), object);
        m_host.showJoinCallDialog(m_rig.active(), info, false);
        auto* window = qobject_cast<cvd::gui::MainWindow*>(UiFacade::instance()->mainWindow());
        cvd::gui::DialogHolder* holder = window->overlayLayer()->openHolder();
        QVERIFY(holder != nullptr);
        auto* dialog = qobject_cast<cvd::gui::JoinQuickCallDialog*>(holder->dialog());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->text(), QStringLiteral("Do you want to join meeting 'Standup'?"));
    }

    // A call link of an anonymous group the user is not in asks for the name to join under.
    void anonymousCallJoinAsked()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        tl::conversation::TL_conferenceCallInvitationTokenInfo object;
        // The kind of peer object decides the kind of id: anonChatId 77 becomes
        // PeerId(AnonymousChat, 77) in the invitation.
        auto peer = tl::Ptr<tl::calls::conference::TL_conferencePeerAnonymousChat>::create();
        peer->anonChatId = 77;
        object.peer = peer;
        object.chatTitle = QStringLiteral("Night shift");
        const auto info = cvd::base::InvitationInfo::fromTokenInfo(QStringLiteral("tok"), object);
        m_host.showJoinCallDialog(m_rig.active(), info, true);
        auto* window = qobject_cast<cvd::gui::MainWindow*>(UiFacade::instance()->mainWindow());
        cvd::gui::DialogHolder* holder = window->overlayLayer()->openHolder();
        QVERIFY(holder != nullptr);
        auto* dialog = qobject_cast<cvd::gui::JoinAnonymousCallDialog*>(holder->dialog());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->title(), QStringLiteral("Join the anonymous call"));
        // The dialog keeps the whole invitation, peer and token, and not just the title it shows.
        QCOMPARE(dialog->invitation().peer(), PeerId(PeerId::AnonymousChat, 77));
        QCOMPARE(dialog->invitation().token(), QStringLiteral("tok"));
    }

    // The server refuses to delete the account of a creator of chats: the user is asked again.
    void deletionAskedAgain()
    {
        // Given the host under test, through which the manager puts its second question to the
        // user.
        cvd::base::AccountManager accounts(&m_host);
        QVERIFY(UiFacade::instance()->createMainWindow());
        // The refusal has to be set up before the request is sent, or the account's deletion would
        // get another answer.
        m_rig.fixtures->fail(tl::account::TLPDeleteAccount::TypeId, 22);
        accounts.deleteAccount(false, QStringLiteral("secret"));
        // Walks from the window to the box afresh at each call, because the box appears some time
        // after the request. A null on the way means "not yet" to the wait below.
        const auto shown = [] {
            const auto* window = qobject_cast<cvd::gui::MainWindow*>(UiFacade::instance()->mainWindow());
            const cvd::gui::OverlayLayer* layer = window != nullptr ? window->overlayLayer() : nullptr;
            return layer != nullptr && layer->openHolder() != nullptr
                       ? qobject_cast<cvd::gui::MessageBox*>(layer->openHolder()->dialog())
                       : nullptr;
        };
        QVERIFY(QTest::qWaitFor([&] { return shown() != nullptr; }, ApiRig::WaitMs));
        QCOMPARE(shown()->text(),
                 QStringLiteral("You're creator of some chats. Do you want to delete account anyway?"));
    }

    // A guest who gave its name joins from the call screen with the invitation its link gave: the
    // join goes by the link's token.
    void aGuestJoinsWithItsLinksInvitation()
    {
        cvd::base::ContextKinds kinds(m_rig.manager.get());
        m_rig.manager->createTempContext(GuestOrganization, QStringLiteral("orgtoken"));
        // Also runs when a check fails and the case returns early. Later cases use the rig's
        // active context, so the account has to be activated again. The guard is declared after
        // the kinds and so runs while they still exist.
        const auto removeGuest = qScopeGuard([this] {
            m_rig.manager->removeContext(GuestOrganization, false);
            m_rig.manager->activateContext(ApiRig::ActiveId, PeerId(), false);
        });
        auto* guest =
            qobject_cast<cvd::base::TempContextImpl*>(m_rig.manager->findContext(GuestOrganization));
        QVERIFY(guest != nullptr);
        auto info = tl::Ptr<tl::calls::scheduled::meeting::TL_invitationInfo>::create();
        info->meetingId = 77;
        info->title = QStringLiteral("Weekly");
        info->startAt = tl::Ptr<tl::TL_realDateTime>::create();
        info->chatId = 12;
        // The running conference inside the invitation is what later puts a call into the guest's
        // model, under chat 12 as the invitation says.
        auto running = tl::Ptr<tl::calls::conference::TL_conferenceCallInfo>::create();
        running->callId = 900;
        running->type = tl::Ptr<tl::calls::conference::TL_conferenceCallTypeDemocracy>::create();
        running->service = tl::Ptr<tl::calls::conference::TL_conferenceCallServiceJanus>::create();
        info->callInfo = running;
        // The answer is prepared before startMeeting() asks for it, and the mark taken next keeps
        // earlier requests out of the count.
        m_rig.fixtures->answer(tl::calls::scheduled::meeting::TLPGetInvitationInfo::TypeId, info);
        const int mark = m_rig.mark();
        guest->startMeeting(true, QStringLiteral("guest-token"));
        QVERIFY(m_rig.waitFor(tl::calls::scheduled::meeting::TLPGetInvitationInfo::TypeId, 1, mark));
        // The wait above ends when the request has arrived, which says nothing of its answer; the
        // fence comes before the effect of that answer is checked.
        QVERIFY(m_rig.fence());
        // The guest's context asks the rig's own host for the name, not m_host, so the case picks
        // up the stored callback and answers it as a dialog would.
        QVERIFY(m_rig.host.guestNameEntered);
        m_rig.host.guestNameEntered(QStringLiteral("Guest One"));
        const PeerId meetingChat(PeerId::Chat, 12);
        QVERIFY(guest->model()->conferenceCall(meetingChat) != nullptr);

        RecordingCallsManager calls;
        cvd::DefaultStartupSteps program;
        QVERIFY(program.createMainWindow());
        auto* window = qobject_cast<cvd::gui::MainWindow*>(UiFacade::instance()->mainWindow());
        // Gives the layout real room, so the join button has a proper area whose centre can be
        // clicked.
        window->resize(1000, 700);
        window->show();
        m_host.showCallScreen(guest, meetingChat);
        QCOMPARE(window->currentScreenId(), cvd::ScreenId::Call);
        cvd::gui::FlatButton* join = window->callScreen()->joinWidget()->joinButton();
        QTest::mouseClick(join, Qt::LeftButton, {}, join->rect().center());
        // The space matters: "join " leaves out entries such as "joinable 100", which report an
        // offered conference and not a join.
        QCOMPARE(calls.calls.filter(QStringLiteral("join ")).size(), 1);
        // The token passed to startMeeting(), not the "orgtoken" the guest's context was created
        // with.
        QCOMPARE(calls.joined.invitation.token(), QStringLiteral("guest-token"));
        QCOMPARE(calls.joined.invitation.kind(), cvd::base::InvitationInfo::Meeting);
    }

    // A chat without a running conference announces nothing.
    void chatWithoutConference()
    {
        // The chat has no conference here because cleanup() removed the one an earlier case may
        // have added. The empty list at the end shows that the calls manager was not asked for
        // anything.
        RecordingCallsManager calls;
        m_host.showConferenceInvitation(m_rig.active(), Chat, false);
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), nullptr);
        QCOMPARE(UiFacade::instance()->callGuiMode(), CallGuiMode::Hidden);
        QVERIFY(calls.calls.isEmpty());
    }
};

// The application object is made before the test object, whose rig and host are members and are
// built along with it.
QTEST_MAIN(TestAppHostCalls)
#include "tst_apphostcalls.moc"

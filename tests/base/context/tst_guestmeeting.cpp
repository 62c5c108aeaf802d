/*
 * Drives a guest context from an invitation link to a joined call and checks what the host is told
 * on the way. Fixtures script the answer to a look-up, startMeeting() sends it, and the manager's
 * reaction is read from the host's event and message lists, the model and two timers. Entering a
 * guest name through the host then builds the chat and its call, and a recording calls manager
 * plays the later call states. Each test gets a fresh guest context, while rig, fixtures and lists
 * are shared, so lists are cleared and marks taken just before the step under test.
 */
#include "base/context/contextkinds.h"
#include "base/context/tempcontextimpl.h"
#include "base/context/tempmeetingmanager.h"
#include "base/history/history.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/applink.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvuser.h"
#include "base/updates/updateshandlerbase.h"
#include "core/globalconfig.h"
#include "tests/base/api/apirig.h"
#include "tests/support/recordingcallsmanager.h"
#include "tl/generated/acl.h"
#include "tl/generated/auth.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/conversation.h"

#include <QtTest>

using namespace cvd::base;
namespace conf = tl::calls::conference;
namespace meeting = tl::calls::scheduled::meeting;

namespace {

constexpr qint32 GuestOrganization = 9;
// Wider than 32 bits, so an id cut down on its way through the code would no longer compare equal.
constexpr qint64 CallId = 0x1234567890LL;
constexpr qint64 MeetingId = 77;
// Close to the top of qint32 but still positive, since plain chat ids are 32-bit.
constexpr qint32 MeetingChatId = 0x7ffffff0;
// Just above 32 bits: cut down to a qint32 it would become 5.
constexpr qint64 AnonymousChatId = 0x100000005LL;

// Call id 0 gives the empty variant, which stands both for a meeting that has not started and for
// a conference that is over.
tl::Ptr<conf::TLConferenceCallInfo> callInfo(qint64 callId)
{
    if (callId == 0) {
        return tl::Ptr<conf::TL_conferenceCallInfoEmpty>::create();
    }
    auto call = tl::Ptr<conf::TL_conferenceCallInfo>::create();
    call->callId = callId;
    call->type = tl::Ptr<conf::TL_conferenceCallTypeBroadcast>::create();
    call->service = tl::Ptr<conf::TL_conferenceCallServiceJanus>::create();
    return call;
}

// The chat is the same for every meeting. The meeting id can be changed to one that the guest has
// no permission for.
tl::Ptr<meeting::TL_invitationInfo> meetingInfo(qint64 callId, bool joined = false,
                                                qint64 meetingId = MeetingId)
{
    auto info = tl::Ptr<meeting::TL_invitationInfo>::create();
    info->meetingId = meetingId;
    info->title = QStringLiteral("weekly");
    info->isJoined = joined;
    auto start = tl::Ptr<tl::TL_realDateTime>::create();
    start->timestamp = 1000;
    info->startAt = start;
    info->chatId = MeetingChatId;
    info->callInfo = callInfo(callId);
    return info;
}

// Returns the concrete type, so that a test can put another callInfo in before scripting the
// answer.
tl::Ptr<tl::conversation::TL_conferenceCallInvitationTokenInfo> callTokenInfo(const PeerId& peer)
{
    auto info = tl::Ptr<tl::conversation::TL_conferenceCallInvitationTokenInfo>::create();
    if (peer.kind == PeerId::AnonymousChat) {
        auto conferencePeer = tl::Ptr<conf::TL_conferencePeerAnonymousChat>::create();
        conferencePeer->anonChatId = peer.id;
        info->peer = conferencePeer;
    } else {
        auto conferencePeer = tl::Ptr<conf::TL_conferencePeerChat>::create();
        // Narrowing is harmless for plain chats, whose ids fit 32 bits; the 64-bit id takes the
        // branch above.
        conferencePeer->chatId = qint32(peer.id);
        info->peer = conferencePeer;
    }
    info->chatTitle = QStringLiteral("room");
    info->callInfo = callInfo(CallId);
    return info;
}

// The same ids serve to script an answer and to recognize the request when it arrives.
constexpr quint32 MeetingLookup = meeting::TLPGetInvitationInfo::TypeId;
constexpr quint32 CallLookup = tl::conversation::TLPGetConferenceCallInvitationTokenInfo::TypeId;

} // namespace

// A guest's way into a meeting or conference call from a link, against the loopback back end.
class TestGuestMeeting : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    std::unique_ptr<ContextKinds> m_kinds;

    // Looked up on each call and not stored, because every test removes the context and the next
    // one creates another under the same id.
    TempContextImpl* guest()
    {
        return qobject_cast<TempContextImpl*>(m_rig.manager->findContext(GuestOrganization));
    }
    // Null once the context has been cleared, until a link is started again.
    TempMeetingManager* meetingManager() { return guest()->meetingManager(); }
    // References into the host, so clearing through them empties the host's own lists.
    QStringList& events() { return m_rig.host.events; }
    QStringList& messages() { return m_rig.host.messages; }

    // The look-up's answer has been handled.
    bool lookedUp(quint32 typeId, int mark) { return m_rig.waitFor(typeId, 1, mark) && m_rig.fence(); }

    // Starts the link's meeting and lets the first look-up be answered.
    bool startAndAnswer(bool isMeeting, const QString& token = QStringLiteral("tok"))
    {
        const int mark = m_rig.mark();
        guest()->startMeeting(isMeeting, token);
        return lookedUp(isMeeting ? MeetingLookup : CallLookup, mark);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        // Made before init() creates the first guest context and kept until the last one is gone.
        m_kinds = std::make_unique<ContextKinds>(m_rig.manager.get());
    }

    void cleanupTestCase()
    {
        // Holds the rig's manager by plain pointer, so it goes before the rig stops.
        m_kinds.reset();
        m_rig.stop();
    }

    void init()
    {
        m_rig.manager->createTempContext(GuestOrganization, QStringLiteral("orgtoken"));
        QVERIFY(guest() != nullptr);
        // Creating the context may itself leave entries, and several tests compare the whole list.
        events().clear();
        messages().clear();
    }

    void cleanup()
    {
        m_rig.manager->removeContext(GuestOrganization, false);
        // The rig's own requests go in its active context.
        m_rig.manager->activateContext(ApiRig::ActiveId, PeerId(), false);
    }

    void aGuestContextHasNoOrganization()
    {
        TempContextImpl* context = guest();
        QVERIFY(context->isTemporary());
        QVERIFY(!context->profilesEditable());
        QVERIFY(context->organizationName().isEmpty());
        QVERIFY(context->organization() == nullptr);
        QVERIFY(context->feature8Enabled());
        QCOMPARE(context->organizationToken(), QStringLiteral("orgtoken"));
        // The placeholder name until the guest enters one; the join test below sees it replaced.
        QCOMPARE(context->model()->selfUser()->displayName(), QStringLiteral("???"));
        QVERIFY(!context->userUpdatesHandler()->isPaused());
    }

    void waitsUntilTheMeetingStarts()
    {
        m_rig.fixtures->answer(MeetingLookup, meetingInfo(0));
        QVERIFY(startAndAnswer(true));
        // Only the first entry is compared. Taking it with mid() yields an empty list when nothing
        // was recorded, which fails the comparison instead of reading out of range.
        QCOMPARE(events().mid(0, 1), QStringList{QStringLiteral("screen 0")});
        QVERIFY(events().contains(QStringLiteral("showWaitingRoom weekly")));
        QTimer& retry = meetingManager()->retryTimer();
        QVERIFY(retry.isActive());
        QCOMPARE(retry.interval(), TempMeetingManager::RetryMs);

        // Still not started: the waiting room again; then the call exists and the name is asked.
        for (const qint64 callId : {qint64(0), CallId}) {
            m_rig.fixtures->answer(MeetingLookup, meetingInfo(callId));
            events().clear();
            const int mark = m_rig.mark();
            // The tick is played by hand to avoid waiting for the interval. The timer is stopped
            // first, so that being active afterwards means the manager started it again. QTimer's
            // timeout is a private signal, hence the call by name.
            retry.stop();
            QMetaObject::invokeMethod(&retry, "timeout");
            QVERIFY(lookedUp(MeetingLookup, mark));
            QCOMPARE(events().contains(QStringLiteral("showWaitingRoom weekly")), callId == 0);
            QCOMPARE(events().contains(QStringLiteral("askGuestName")), callId != 0);
            QCOMPARE(retry.isActive(), callId == 0);
        }
    }

    void refusesWithAMessage_data()
    {
        QTest::addColumn<bool>("isMeeting");
        // 0 means that the look-up succeeds and the refusal comes from the content of the answer.
        QTest::addColumn<qint32>("errorCode");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<QString>("message");
        QTest::newRow("meeting not found")
            << true << 129 << false
            << "Meeting link isn't available or access to this meeting has been revoked";
        QTest::newRow("call link failed") << false << 10 << false << "Failed to open meeting link";
        QTest::newRow("already joined") << true << 0 << true << "You already joined this meeting";
    }

    void refusesWithAMessage()
    {
        QFETCH(bool, isMeeting);
        QFETCH(qint32, errorCode);
        QFETCH(bool, joined);
        QFETCH(QString, message);
        const quint32 lookup = isMeeting ? MeetingLookup : CallLookup;
        if (errorCode != 0) {
            m_rig.fixtures->fail(lookup, errorCode);
        } else {
            // Always a meeting answer, which fits because the one row without an error code is a
            // meeting link. A call link here would need callTokenInfo() instead.
            m_rig.fixtures->answer(lookup, meetingInfo(CallId, joined));
        }
        QVERIFY(startAndAnswer(isMeeting));
        // Comparing the whole list also makes sure that the refusal is told once and alone.
        QCOMPARE(messages(), QStringList{QStringLiteral("message %1|").arg(message)});
        QVERIFY(!events().contains(QStringLiteral("askGuestName")));
        QVERIFY(!meetingManager()->retryTimer().isActive());
    }

    void joinBuildsTheChatAndItsCall_data()
    {
        QTest::addColumn<PeerId>("peer");
        // Both kinds of peer a call link can name. They differ in the width of the id, which has
        // to survive up to the showCallScreen event.
        QTest::newRow("chat, 32-bit id") << PeerId(PeerId::Chat, MeetingChatId);
        QTest::newRow("anonymous chat, 64-bit id") << PeerId(PeerId::AnonymousChat, AnonymousChatId);
    }

    void joinBuildsTheChatAndItsCall()
    {
        QFETCH(PeerId, peer);
        m_rig.fixtures->answer(CallLookup, callTokenInfo(peer));
        QVERIFY(startAndAnswer(false, QStringLiteral("calltoken")));
        QVERIFY(events().contains(QStringLiteral("askGuestName")));
        events().clear();
        // Plays the user's input. Chat, history and call are checked right after it, without
        // waiting, so they are built within this call.
        m_rig.host.guestNameEntered(QStringLiteral("Guest"));

        ContextModel* model = guest()->model();
        CVPeerData* chat = model->peer(peer);
        QVERIFY(chat != nullptr);
        QCOMPARE(chat->displayName(), QStringLiteral("room"));
        QCOMPARE(model->selfUser()->displayName(), QStringLiteral("Guest"));
        History* history = model->history(peer, false);
        QVERIFY(history != nullptr && history->isInDialogs());
        // A guest's chat starts out as loaded to its oldest message, with every kind of shared
        // media complete.
        QCOMPARE(history->loadState(), 1);
        QVERIFY(history->isOldestLoaded());
        for (int type = 0; type < SharedMediaTypeCount; ++type) {
            QVERIFY2(history->isMediaComplete(SharedMediaType(type)), qPrintable(QString::number(type)));
        }
        ConferenceCall* call = model->conferenceCall(peer);
        QVERIFY(call != nullptr);
        QCOMPARE(call->callId(), CallId);
        QVERIFY(call->isBroadcast());
        QCOMPARE(meetingManager()->conferenceCall(), call);
        // With the list cleared before the name was entered, this is everything the join tells the
        // host.
        QCOMPARE(events(), QStringList{QStringLiteral("showCallScreen %1").arg(peer.id)});

        // The same call again with a name given changes nothing.
        const int mark = m_rig.mark();
        // The look-up repeats the call already joined. The single event from before stays alone:
        // no second question for the name and no second call screen.
        meetingManager()->requestInvitationInfo();
        QVERIFY(lookedUp(CallLookup, mark));
        QCOMPARE(events().size(), 1);
    }

    void followsTheCallItJoined()
    {
        m_rig.fixtures->answer(MeetingLookup, meetingInfo(CallId));
        QVERIFY(startAndAnswer(true));
        m_rig.host.guestNameEntered(QStringLiteral("Guest"));
        events().clear();

        RecordingCallsManager callsManager;
        const PeerId chat(PeerId::Chat, MeetingChatId);
        // Same chat but another call id: states of a call the guest did not join are ignored.
        callsManager.setCall(GuestOrganization, chat, CallId + 1, cvd::CallStates::PREACTIVE);
        QVERIFY(events().isEmpty());
        // The right call, but a state that changes nothing on the screen.
        callsManager.setCall(GuestOrganization, chat, CallId, cvd::CallStates::CONNECTING);
        QVERIFY(events().isEmpty());
        // Taken before the state change, since that change sends the request waited for below.
        const int mark = m_rig.mark();
        callsManager.setCall(GuestOrganization, chat, CallId, cvd::CallStates::PREACTIVE);
        QVERIFY(events().contains(QStringLiteral("setCallGuiMode 1")));
        // A meeting's chat gets its full conversation.
        QVERIFY(m_rig.waitFor(tl::conversation::TLPGetFullConversation::TypeId, 1, mark));
        events().clear();
        callsManager.setCall(GuestOrganization, chat, CallId, cvd::CallStates::DISCONNECTING);
        QCOMPARE(events(), QStringList{QStringLiteral("showPeerHistory")});

        // The call object goes: the placeholder screen and a new look-up.
        events().clear();
        // Removing the call triggers the new look-up at once, so the mark comes first.
        const int again = m_rig.mark();
        guest()->model()->removeConferenceCall(PeerId(PeerId::Chat, MeetingChatId));
        // value() gives an empty string for an empty list, so a missing event fails the comparison
        // and does not read out of range.
        QCOMPARE(events().value(0), QStringLiteral("screen 0"));
        QVERIFY(meetingManager()->conferenceCall() == nullptr);
        QVERIFY(lookedUp(MeetingLookup, again));
        // The name is asked again although it was given before: after losing the call object the
        // manager starts from the beginning.
        QVERIFY(events().contains(QStringLiteral("askGuestName")));
    }

    // The guest hears of no end of the conference it joined: out of its call, the link tells.
    // While it runs the chat keeps it; once the link names no call or another one the chat loses
    // it and the guest stays on the chat, nothing started over.
    void theEndedConferenceLeavesTheChat_data()
    {
        QTest::addColumn<bool>("isMeeting");
        QTest::addColumn<cvd::CallStates>("ending");
        // The call id that the link names at the end: 0 for none, or CallId + 1 for a different
        // conference.
        QTest::addColumn<qint64>("after");
        QTest::newRow("meeting left, no call") << true << cvd::CallStates::DISCONNECTING << qint64(0);
        QTest::newRow("meeting failed, another call") << true << cvd::CallStates::ERROR << CallId + 1;
        QTest::newRow("call link left, no call") << false << cvd::CallStates::DISCONNECTING << qint64(0);
    }

    void theEndedConferenceLeavesTheChat()
    {
        QFETCH(bool, isMeeting);
        QFETCH(cvd::CallStates, ending);
        QFETCH(qint64, after);
        // The call link answers with this chat too, so both kinds of link can share the checks
        // below.
        const PeerId chat(PeerId::Chat, MeetingChatId);
        const quint32 lookup = isMeeting ? MeetingLookup : CallLookup;
        // The two look-ups have different answer types. Each call replaces what the next look-up
        // is told.
        const auto answer = [&](qint64 callId) {
            if (isMeeting) {
                m_rig.fixtures->answer(MeetingLookup, meetingInfo(callId));
                return;
            }
            auto info = callTokenInfo(chat);
            info->callInfo = callInfo(callId);
            m_rig.fixtures->answer(CallLookup, info);
        };
        // Plays a tick of the given timer and returns true only if a look-up followed it.
        const auto timeout = [&](QTimer& timer) {
            const int mark = m_rig.mark();
            timer.stop();
            QMetaObject::invokeMethod(&timer, "timeout");
            return lookedUp(lookup, mark);
        };
        answer(CallId);
        QVERIFY(startAndAnswer(isMeeting));
        m_rig.host.guestNameEntered(QStringLiteral("Guest"));
        // Runs from the moment of joining, because nothing else would tell a guest outside the
        // call that the conference has ended.
        QTimer& held = meetingManager()->heldCallTimer();
        QVERIFY(held.isActive());
        QCOMPARE(held.interval(), TempMeetingManager::RetryMs);
        ContextModel* model = guest()->model();

        // In the call nothing more is asked; out of it, the link is asked while the call runs.
        RecordingCallsManager callsManager;
        callsManager.setCall(GuestOrganization, chat, CallId, cvd::CallStates::ACTIVE);
        // This first tick still sends its look-up, but with the guest in the call the timer is not
        // started again.
        QVERIFY(timeout(held));
        QVERIFY(!held.isActive());
        // Leaving the call asks the link by itself, without a tick; the mark therefore precedes
        // the state change.
        const int mark = m_rig.mark();
        callsManager.setCall(GuestOrganization, chat, CallId, ending);
        QVERIFY(lookedUp(lookup, mark));
        callsManager.setCall(GuestOrganization, chat, CallId, cvd::CallStates::INACTIVE);
        // The link still names CallId, so the chat keeps the call and the timer goes on.
        QVERIFY(model->conferenceCall(chat) != nullptr);
        QVERIFY(held.isActive());
        QVERIFY(timeout(held));
        QVERIFY(held.isActive());

        answer(after);
        events().clear();
        // Emptied so that the final comparisons cover only what the end of the conference causes.
        messages().clear();
        QVERIFY(timeout(held));
        QVERIFY(model->conferenceCall(chat) == nullptr);
        // Only the call is gone: the chat stays in the dialogs.
        QVERIFY(model->history(chat, false)->isInDialogs());
        QVERIFY(!held.isActive());
        QVERIFY(!meetingManager()->retryTimer().isActive());
        // Lets anything still under way arrive before the lists are compared with empty ones.
        QVERIFY(m_rig.fence());
        QCOMPARE(events(), QStringList());
        QCOMPARE(messages(), QStringList());
    }

    // A manager replaced or cleared away with its look-up on the way hears nothing of the answer.
    void aLateAnswerReachesNoOldManager()
    {
        m_rig.fixtures->answer(MeetingLookup, meetingInfo(0));
        const int mark = m_rig.mark();
        guest()->startMeeting(true, QStringLiteral("first"));
        // Replaces the first manager before the event loop can deliver its answer. Both look-ups
        // would show the waiting room, so exactly one such event means that the first manager
        // stayed silent.
        guest()->startMeeting(true, QStringLiteral("second"));
        QVERIFY(lookedUp(MeetingLookup, mark));
        QVERIFY(m_rig.fence());
        QCOMPARE(events().count(QStringLiteral("showWaitingRoom weekly")), 1);

        events().clear();
        const int second = m_rig.mark();
        meetingManager()->requestInvitationInfo();
        // Follows the request without running the event loop, so no answer can have been handled
        // yet.
        guest()->clear();
        QVERIFY(guest()->meetingManager() == nullptr);
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.fence());
        QVERIFY(events().isEmpty());
        // Whether the request still reached the server is left open; both outcomes are accepted as
        // long as nothing was shown.
        QVERIFY(m_rig.arrived(MeetingLookup, second).size() <= 1);

        // A later link makes a new manager.
        QVERIFY(startAndAnswer(true));
        QVERIFY(guest()->meetingManager() != nullptr);
    }

    // A guest account may join only what its permissions name; the link reaches the guest context.
    void checksTheGuestsPermissions()
    {
        // A copy, because the authorization below may change the process-wide key and other tests
        // rely on the old one.
        const cvd::config::CurrentAuthKey savedKey = cvd::config::currentAuthKey();
        {
            AccountManager accounts(&m_rig.host);
            auto permissions = tl::Ptr<tl::acl::TL_tempPermissionSet>::create();
            permissions->organizationId = GuestOrganization;
            permissions->organizationToken = QStringLiteral("orgtoken");
            // The only permission in the set: it names one meeting and no call.
            auto joinMeeting = tl::Ptr<tl::acl::TL_tempPermissionJoinMeeting>::create();
            joinMeeting->meetingId = MeetingId;
            permissions->permissions.append(joinMeeting);
            tl::auth::TL_tempAuthorization authorization;
            authorization.expires = 0x7fffffff;
            authorization.tempAccountId = 99;
            authorization.permissions.append(permissions);
            accounts.updateAuthorization(authorization);
            QVERIFY(accounts.account()->isTemporary());
            m_rig.manager->activateContext(ApiRig::ActiveId, PeerId(), false);

            // Meeting 78 against a permission for 77. The call id 0 would otherwise lead to the
            // waiting room, but the refusal comes first.
            m_rig.fixtures->answer(MeetingLookup, meetingInfo(0, false, MeetingId + 1));
            messages().clear();
            QVERIFY(startAndAnswer(true));
            QCOMPARE(messages(),
                     QStringList{QStringLiteral("message You don't have permissions to join this meeting|")});

            // Even the chat used elsewhere is refused, as a permission for a meeting does not
            // cover a call link.
            m_rig.fixtures->answer(CallLookup, callTokenInfo(PeerId(PeerId::Chat, MeetingChatId)));
            messages().clear();
            QVERIFY(startAndAnswer(false));
            QCOMPARE(messages(),
                     QStringList{QStringLiteral("message You don't have permissions to join this call|")});

            messages().clear();
            const int mark = m_rig.mark();
            // The organization in the link is written out and has to stay equal to
            // GuestOrganization.
            const cvd::AppLink link = cvd::parseAppLink(QStringLiteral("corvani:///org/9/calls/linktoken"));
            // Handled means that the link found its context and started a look-up. The answer
            // scripted above still refuses the call, so only the general error is excluded from
            // the messages.
            QCOMPARE(m_rig.manager->onAppLink(link), qint32(cvd::AppLinksListener::Handled));
            QVERIFY(lookedUp(CallLookup, mark));
            QVERIFY(!messages().contains(QStringLiteral("error Error happened|")));
            QVERIFY(guest()->meetingManager() != nullptr);
            QVERIFY(!guest()->meetingManager()->isMeetingLink());
        }
        // Put back after the account manager has gone out of scope, so nothing it does on its way
        // out can replace the key again.
        cvd::config::currentAuthKey() = savedKey;
    }
};

QTEST_MAIN(TestGuestMeeting)
#include "tst_guestmeeting.moc"

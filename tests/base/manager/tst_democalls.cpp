/*
 * Drives a client program and the demo back end from one test process and checks that what happens
 * on one side shows on the other. A step is taken either by a direct call to a server object,
 * whose reply is there at once, or through a controller of the client, whose effect arrives later
 * and is awaited with QTest::qWaitFor for up to WaitMs. The tests build their own back end and
 * session as locals, so the platform member is the one thing they share and they can run in any
 * order. Within a test the order is strict: the chat or conversations are loaded, the server acts,
 * the client's model catches up, and then the details are compared. Ids are read back from the
 * server objects and carried to the client's side to find the same call or meeting there.
 */
#include "base/calls/calendarcontroller.h"
#include "base/calls/callscontroller.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/history/historymessage.h"
#include "base/manager/applink.h"
#include "base/manager/applinkslistener.h"
#include "base/manager/tempaccount.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "base/objects/recentcall.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "base/objects/temppermissions.h"
#include "core/errorregistry.h"
#include "demorig.h"
#include "devserver/dialogs/anonymousgroups.h"
#include "devserver/dialogs/groupchatcreation.h"
#include "devserver/meetings/guestbook.h"
#include "models/modelmeetingsproxy.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"

using cvd::devserver::DemoAccount;

// Calls, conferences and meetings of the demo, on its media server where they need one.
class TestDemoCalls : public QObject
{
    Q_OBJECT

    TestPlatform m_platform;

private slots:
    // Qt Test runs this once before the first test. A failed check here keeps the test functions
    // from running at all, so none of them meets a network that did not start.
    void initTestCase() { QVERIFY(startNetwork(m_platform)); }

    // Runs once after the last test. Back ends and sessions are locals of the tests, so they are
    // already destroyed when the network is taken down.
    void cleanupTestCase() { cvd::net::cleanupNetwork(); }

    // The clinic's meetings come a page at a time as each tab of the meetings list asks for more.
    void theClinicsMeetingsComePageByPage_data()
    {
        // A row gives the tab and the total number of rows after each fetch, not the size of the
        // pages: 15, 30, 40 means pages of 15, 15 and 10. The last number is therefore also the
        // length of the whole list.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("upcoming") << int(cvd::ModelMeetingsProxy::Upcoming) << QList<int>{15, 30, 40};
        QTest::newRow("previous") << int(cvd::ModelMeetingsProxy::Previous) << QList<int>{15, 20};
        // A list that fits in one short page: a single fetch must bring all three rows, and the
        // proxy must then report that there is nothing more to ask for.
        QTest::newRow("invitations") << int(cvd::ModelMeetingsProxy::Invitations) << QList<int>{3};
    }

    // Plays the view's part by hand, alternating canFetchMore and fetchMore, so that the proxy
    // asks the back end for one page per round. The totals of the data row are checked after every
    // round.
    void theClinicsMeetingsComePageByPage()
    {
        QFETCH(int, tab);
        QFETCH(QList<int>, pages);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        {
            // The session is declared after the back end and in a block of its own, so it and the
            // proxy built on its clinic are gone before the back end they talk to is destroyed.
            ClinicSession session(backEnd);
            QVERIFY(session.clinic != nullptr);
            cvd::ModelMeetingsProxy meetings(session.clinic, tab);
            for (int rows : pages) {
                // Checked before every page, so a proxy that declares its list complete too early
                // fails here, for instance after 30 of the 40 upcoming meetings.
                QVERIFY(meetings.canFetchMore({}));
                meetings.fetchMore({});
                // The page arrives asynchronously. The comparison is for equality, so a page that
                // brings too many rows does not pass either: the count skips the expected value
                // and the wait runs out.
                QVERIFY(QTest::qWaitFor([&] { return meetings.rowCount() == rows; }, WaitMs));
            }
            // The end of the list may become known later than its last rows, hence a wait and not
            // a plain check. The count is compared once more afterwards to show that nothing was
            // added in the meantime.
            QVERIFY(QTest::qWaitFor([&] { return !meetings.canFetchMore({}); }, WaitMs));
            QCOMPARE(meetings.rowCount(), pages.last());
        }
    }

    // A call of the clinic that ends is listed by each side in its own direction: the colleague's
    // unanswered call reaches the demo user's program in its user stream as a missed incoming one.
    void theClinicsEndedCallIsListed()
    {
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        DemoBackEnd& backEnd = signedIn.backEnd;
        cvd::base::Context* clinic = signedIn.clinic;
        // The colleague has to be in the model before the call is made, because the last check
        // compares the call's peer with that very user object.
        clinic->controller()->loadConversations(0);
        QVERIFY(QTest::qWaitFor(
            [clinic] { return clinic->model()->user(DemoAccount::ColleagueId) != nullptr; }, WaitMs));

        cvd::devserver::CallRelay* relay = backEnd.demo.callRelay();
        // The relay is called directly with the colleague as caller and the demo user as callee.
        // The caller drops the call before anybody answers, so it ends without having started.
        const qint64 callId = relay->offer(DemoAccount::ColleagueId, DemoAccount::AccountId, QString(), true);
        relay->drop(callId, DemoAccount::ColleagueId);
        // The client files the call under the server's id, converted to unsigned. The lookup gives
        // null until the news of the ended call has come in.
        QVERIFY(
            QTest::qWaitFor([&] { return clinic->model()->recentCall(quint64(callId)) != nullptr; }, WaitMs));
        const cvd::base::RecentCall* listed = clinic->model()->recentCall(quint64(callId));
        // Seen from the callee, a missed call is the combination of not outgoing and not started.
        // The peer is the other side, here the caller.
        QVERIFY(!listed->isOutgoing());
        QVERIFY(!listed->isStarted());
        QCOMPARE(listed->peer(), clinic->model()->user(DemoAccount::ColleagueId));
    }

    // The clinic's team chat: it comes with the conversations and its newest message, what the
    // user writes there reaches the other members, and a conference begun in it by another member
    // announces itself to the user's program with its service message until its end takes it back.
    void theTeamChatCarriesMessagesAndConferences()
    {
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        DemoBackEnd& backEnd = signedIn.backEnd;
        ClinicSession& session = *signedIn.session;
        cvd::base::Context* clinic = signedIn.clinic;
        clinic->controller()->loadConversations(0);
        const cvd::base::PeerId team(cvd::base::PeerId::Chat, DemoAccount::TeamChatId);
        // Looks the history up afresh on every call, since it may not be there yet and its last
        // message changes during the test. A null result covers both a history that is not loaded
        // and one without messages, which lets the waits below poll it from the start.
        const auto newest = [&]() -> cvd::base::HistoryMessage* {
            cvd::base::History* history = clinic->model()->history(team, false);
            return history != nullptr ? history->lastMessage() : nullptr;
        };
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The null check comes first because the lambda is polled from before the history
                // is loaded. Once this text is there, the team's peer can be used below without a
                // check of its own.
                return newest() != nullptr && newest()->text() == "Shall we go through the week together?";
            },
            WaitMs));
        QCOMPARE(clinic->model()->peer(team)->displayName(), QStringLiteral("Clinic team"));
        QVERIFY(clinic->model()->peer(team)->canStartConference());

        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        // Sent from the client's side. The loop that follows looks at the server's copies for the
        // two other members, so it covers the way from the program to the server and on to their
        // chats.
        QVERIFY(clinic->controller()->sendMessage(team, QStringLiteral("Friday suits me."), {}, {}));
        for (const qint32 member : {DemoAccount::ColleagueId, DemoAccount::NurseId}) {
            QVERIFY(QTest::qWaitFor(
                [&] {
                    // The newest entry is asked for per member, because the same message is
                    // outgoing for its author and incoming for the others. The cast gives null
                    // when the newest entry is of another kind, and the wait then simply goes on.
                    const auto seen = dialogs->groupChats()
                                          ->newestIn(DemoAccount::TeamChatId, member)
                                          .dynamicCast<tl::TL_message>();
                    return seen && !seen->isOutgoing &&
                           seen->message->asRichText()->text.toQString() == "Friday suits me.";
                },
                WaitMs));
        }
        // Both conditions are needed: until the sent message takes its place, the newest one is
        // still the message that came with the chat. The wait ends when the newest is the user's
        // own and carries the id 2.
        QVERIFY(QTest::qWaitFor([&] { return newest()->id() == 2 && newest()->isOut(); }, WaitMs));

        namespace conference = tl::calls::conference;
        // The service message is put together by hand and posted straight into the chat, so this
        // test runs without a conference service. The client has to build its conference from the
        // contents of this message alone.
        auto creator = tl::Ptr<conference::TL_conferenceParticipantId>::create();
        creator->userId = DemoAccount::ColleagueId;
        auto created = tl::Ptr<tl::TL_messageActionConferenceCallCreated>::create();
        // The number is free to choose, but the finishing message below must carry the same one,
        // as it is what ties the end to this conference.
        created->callId = 77;
        created->createdBy = creator;
        auto open = tl::Ptr<conference::TL_conferenceCallTypeDemocracy>::create();
        open->videoAllowed = true;
        created->type = open;
        created->isStartedBySystem = false;
        created->service = tl::Ptr<conference::TL_conferenceCallServiceJanus>::create();
        // Posted in the colleague's name, so to the demo user's program the conference is somebody
        // else's and comes as an invitation.
        dialogs->groupChats()->post(DemoAccount::TeamChatId, DemoAccount::ColleagueId, created);
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->conferenceCall(team) != nullptr; }, WaitMs));
        QCOMPARE(clinic->model()->conferenceCall(team)->callId(), qint64(77));
        // The recorded event names the peer as kind:id. There is no wait here, so the invitation
        // must already have been recorded by the time the model holds the conference.
        QVERIFY(session.host.events.contains(
            QStringLiteral("showConferenceInvitation %1:%2 1").arg(team.kind).arg(team.id)));

        // The end is a second service message with the same call id. After it the model must give
        // null for the team again, the state it was in before the conference began.
        auto finished = tl::Ptr<tl::TL_messageActionConferenceCallFinished>::create();
        finished->callId = 77;
        finished->duration = 60;
        dialogs->groupChats()->post(DemoAccount::TeamChatId, DemoAccount::ColleagueId, finished);
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->conferenceCall(team) == nullptr; }, WaitMs));
    }

    // The running conferences of the chats the asker is in are listed, and a reload of the list
    // keeps the one the program knows; a conference of a chat without the asker is not listed.
    void runningConferencesAreListedToTheirMembers()
    {
        // With this option the session comes with a conference service, which the test then calls
        // directly. On failure the reason is in the failure text, which is printed with the check.
        DemoClinic signedIn(m_platform, DemoClinic::HoldingConferences);
        QVERIFY2(signedIn.clinic != nullptr, qPrintable(signedIn.failure));
        DemoBackEnd& backEnd = signedIn.backEnd;
        cvd::devserver::ConferenceService* conferences = signedIn.conferences.get();
        cvd::base::Context* clinic = signedIn.clinic;
        const cvd::base::PeerId team = chatPeer(true);
        QVERIFY(loadedChat(clinic, team) != nullptr);

        namespace conference = tl::calls::conference;
        // A chat whose members are the colleague and the nurse. The demo user is left out on
        // purpose: its conference runs on the same server and must still not show up in the demo
        // user's list.
        const qint32 others = backEnd.demo.dialogs()->groupCreation()->createGroupChat(
            QStringLiteral("Night shift"), {DemoAccount::ColleagueId, DemoAccount::NurseId});
        QList<qint64> started;
        // The team's conference is started first, so started.first() is the one the demo user may
        // see and the second entry is the one that must stay out of the list.
        for (const auto& [creator, chatId] : {std::pair{DemoAccount::ColleagueId, DemoAccount::TeamChatId},
                                              std::pair{DemoAccount::NurseId, others}}) {
            conference::TLPCreateConferenceCall request;
            request.peer = inputChat(chatId);
            auto open = tl::Ptr<conference::TL_inputConferenceCallParametersDemocracy>::create();
            open->videoAllowed = true;
            request.parameters = open;
            // The reply holds an object when the request was granted. The id is then read from the
            // service by chat, since the service keeps the running conference of a chat under the
            // chat's id.
            QVERIFY(conferences->create(creator, request).object);
            started.append(conferences->conferenceOf(chatId));
        }
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->conferenceCall(team) != nullptr; }, WaitMs));

        // Sends requests of its own through the client's connection and returns the error code,
        // with 0 for success. This shows the server's answer itself, apart from what the client's
        // controllers make of it.
        Asker asker(clinic);
        QList<qint64> listed;
        QCOMPARE(listConferenceCalls(asker, listed), 0);
        // The comparison is with the whole list, so it fails both when the team's conference is
        // absent and when the night shift's is listed along with it.
        QCOMPARE(listed, QList<qint64>{started.first()});

        // The flag is what shows that the reload was answered. The model holds the conference
        // already, so without waiting for the callback the checks below would pass before the
        // reload had done anything.
        bool reloaded = false;
        clinic->callsController()->loadConferenceCalls([&reloaded] { reloaded = true; });
        QVERIFY(QTest::qWaitFor([&] { return reloaded; }, WaitMs));
        QVERIFY(clinic->model()->conferenceCall(team) != nullptr);
        QCOMPARE(clinic->model()->conferenceCall(team)->callId(), started.first());
    }

    // An anonymous group's conference is its members' alone, who know each other there by their
    // anonymous users, each one itself as its own; while it runs the group's call link names it and
    // the members' list of running conferences holds it.
    void anAnonymousGroupHoldsAConference()
    {
        DemoClinic signedIn(m_platform, DemoClinic::HoldingConferences);
        QVERIFY2(signedIn.clinic != nullptr, qPrintable(signedIn.failure));
        DemoBackEnd& backEnd = signedIn.backEnd;
        cvd::devserver::ConferenceService* conferences = signedIn.conferences.get();
        cvd::base::Context* clinic = signedIn.clinic;
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        Asker asker(clinic);
        tl::Ptr<tl::anonymous::TLAnonymousChat> made;
        // The demo user makes the group and is known in it as Dana. The answer goes into made,
        // which later also supplies the group's id and the token of its call link.
        QCOMPARE(makeAnonymousGroup(asker, QStringLiteral("Night round"), QStringLiteral("Dana"), made), 0);
        // The group was made by a bare request and not through a controller, so it is put into the
        // model by hand before its history is loaded.
        clinic->model()->addAnonymousChat(made);
        const qint64 group = made->id.value;
        const cvd::base::PeerId peer(cvd::base::PeerId::AnonymousChat, group);
        QVERIFY(loadedHistory(clinic, peer) != nullptr);
        QVERIFY(dialogs->anonymousGroups()->join(group, DemoAccount::ColleagueId, QStringLiteral("Grace")));
        // Maps an account to its anonymous user within this group, with 0 for none. The two ids
        // must differ, or the later checks could not tell the demo user from the colleague. The
        // nurse never joins and serves as the outsider.
        const qint64 self = dialogs->anonymousGroups()->userOf(group, DemoAccount::AccountId);
        const qint64 colleague = dialogs->anonymousGroups()->userOf(group, DemoAccount::ColleagueId);
        QVERIFY(self != 0 && colleague != 0 && self != colleague);

        namespace conference = tl::calls::conference;
        auto where = tl::Ptr<conference::TL_inputConferencePeerAnonymousChat>::create();
        where->anonChatId = group;
        // Starts a conference in the group as the given account and returns just the kind of the
        // reply, so granted and refused attempts can be compared in one line.
        const auto start = [&](qint32 account) {
            conference::TLPCreateConferenceCall request;
            request.peer = where;
            auto open = tl::Ptr<conference::TL_inputConferenceCallParametersDemocracy>::create();
            open->videoAllowed = true;
            request.parameters = open;
            return conferences->create(account, request).kind;
        };
        // Joins by group and call id. The audio offer is the empty variant, so no sound has to be
        // set up and the result turns on whether the account may take part.
        const auto joinAs = [&](qint32 account, qint64 callId) {
            conference::TLPJoinConferenceCall request;
            request.peer = where;
            auto parameters = tl::Ptr<conference::TL_inputJoinConferenceCallParametersJanus>::create();
            parameters->callId = callId;
            parameters->offerAudio = tl::Ptr<conference::TL_inputOfferEmpty>::create();
            request.parameters = parameters;
            return conferences->join(account, request).kind;
        };
        // An outsider starts nothing there.
        QCOMPARE(start(DemoAccount::NurseId), cvd::devserver::DevServer::Reply::Error);
        // The refusal alone would not show that the attempt left nothing behind, so the list of
        // running conferences is checked as well.
        QVERIFY(conferences->conferences().isEmpty());
        QCOMPARE(start(DemoAccount::ColleagueId), cvd::devserver::DevServer::Reply::Result);
        // An anonymous group is looked up by a conference peer, unlike ordinary chats, for which
        // conferenceOf takes the chat id. A result of 0 means that none is running there.
        const qint64 callId = conferences->conferenceIn(cvd::devserver::ConferencePeer::anonymous(group));
        QVERIFY(callId != 0);
        // The group's history tells the members, who see its creator by the anonymous user alone.
        QTRY_VERIFY_WITH_TIMEOUT(clinic->model()->conferenceCall(peer) != nullptr, WaitMs);
        QCOMPARE(clinic->model()->conferenceCall(peer)->callId(), callId);
        // The creator must be the colleague's anonymous user in this group and not the account id
        // that was passed to start, otherwise the group would give away who its members are.
        QCOMPARE(clinic->model()->conferenceCall(peer)->creatorId(),
                 cvd::base::CallParticipantId(cvd::base::CallParticipantId::Anonymous, colleague));

        using CallInfo = tl::conversation::TLConferenceCallInvitationTokenInfo;
        // Stays 0 when the answer names no running conference. As callId was checked to be
        // nonzero, the comparison after the request then fails.
        qint64 linked = 0;
        QCOMPARE(asker.ask<CallInfo>(
                     tl::Ptr<tl::conversation::TLPGetConferenceCallInvitationTokenInfo>::create(
                         made->asAnonymousChatGroupPrivate()->callInvitationToken),
                     [&linked](const CallInfo& answer) {
                         const auto& info =
                             static_cast<const tl::conversation::TL_conferenceCallInvitationTokenInfo&>(
                                 answer);
                         // The info comes in more than one form, and the conversion gives null for
                         // a form that describes no running call.
                         if (const auto* running = info.callInfo->asConferenceCallInfo()) {
                             linked = running->callId.value;
                         }
                     }),
                 0);
        QCOMPARE(linked, callId);
        QList<qint64> listed;
        QCOMPARE(listConferenceCalls(asker, listed), 0);
        QCOMPARE(listed, QList<qint64>{callId});

        // Knowing the right call id does not help an outsider: the nurse is refused, while the two
        // members get in with the same request.
        QCOMPARE(joinAs(DemoAccount::NurseId, callId), cvd::devserver::DevServer::Reply::Error);
        QCOMPARE(joinAs(DemoAccount::AccountId, callId), cvd::devserver::DevServer::Reply::Result);
        QCOMPARE(joinAs(DemoAccount::ColleagueId, callId), cvd::devserver::DevServer::Reply::Result);
        // On the server participants are kept by account. The client's view checked next holds the
        // same two people under their anonymous ids, and the two lists together show the
        // translation.
        QCOMPARE(conferences->participants(callId),
                 (QList<qint32>{DemoAccount::AccountId, DemoAccount::ColleagueId}));
        // Gives an empty list when the conference is not in the model, so it can be polled safely
        // while the full information is on its way.
        const auto participants = [&] {
            const cvd::base::ConferenceCall* call = clinic->model()->conferenceCall(peer);
            return call != nullptr ? call->participants().keys() : QList<cvd::base::CallParticipantId>();
        };
        // Lists are compared in order, so the colleague's entry has to stand before the user's
        // own. The demo user appears under the kind AnonymousSelf, which is how the program
        // recognises itself among anonymous ids.
        const QList<cvd::base::CallParticipantId> expected{
            {cvd::base::CallParticipantId::Anonymous, colleague},
            {cvd::base::CallParticipantId::AnonymousSelf, self}};
        clinic->callsController()->loadConferenceCallFullInfo(*clinic->model()->conferenceCall(peer));
        QTRY_COMPARE_WITH_TIMEOUT(participants(), expected, WaitMs);
        QVERIFY(clinic->model()->conferenceCall(peer)->selfParticipant() != nullptr);

        // Once both left, the demo user starts one: its full information names the demo user's
        // program as the one who started it.
        for (const qint32 account : {DemoAccount::AccountId, DemoAccount::ColleagueId}) {
            // Both participants leave with the same kind of request. The next conference in the
            // group is started once the second drop has been granted.
            conference::TLPDropCall drop;
            drop.peer = where;
            drop.callId = callId;
            drop.reason = tl::Ptr<conference::TL_conferenceCallDropReasonFinished>::create();
            QCOMPARE(conferences->drop(account, drop).kind, cvd::devserver::DevServer::Reply::Result);
        }
        QCOMPARE(start(DemoAccount::AccountId), cvd::devserver::DevServer::Reply::Result);
        const qint64 own = conferences->conferenceIn(cvd::devserver::ConferencePeer::anonymous(group));
        // Comparing the id matters here: the model may still hold the first conference for a
        // moment, and a check for non-null alone would be satisfied by that one.
        QTRY_VERIFY_WITH_TIMEOUT(clinic->model()->conferenceCall(peer) != nullptr &&
                                     clinic->model()->conferenceCall(peer)->callId() == own,
                                 WaitMs);
        // The demo user joins before the full information is asked for, because the following wait
        // uses the own participant as the sign that the answer has arrived. After that the creator
        // can be read.
        QCOMPARE(joinAs(DemoAccount::AccountId, own), cvd::devserver::DevServer::Reply::Result);
        clinic->callsController()->loadConferenceCallFullInfo(*clinic->model()->conferenceCall(peer));
        QTRY_VERIFY_WITH_TIMEOUT(clinic->model()->conferenceCall(peer)->selfParticipant() != nullptr, WaitMs);
        QVERIFY(clinic->model()->conferenceCall(peer)->isCreatedBySelf());
    }

    // A meeting its scheduler starts reaches the invitee who accepted it: the meeting's chat, then
    // its conference, which rings; nobody else may start it.
    void aStartedMeetingReachesItsInvitees()
    {
        DemoClinic signedIn(m_platform, DemoClinic::HoldingConferences);
        QVERIFY2(signedIn.clinic != nullptr, qPrintable(signedIn.failure));
        DemoBackEnd& backEnd = signedIn.backEnd;
        cvd::devserver::ConferenceService* conferences = signedIn.conferences.get();
        ClinicSession& session = *signedIn.session;
        cvd::base::Context* clinic = signedIn.clinic;
        QVERIFY(loadedChat(clinic, chatPeer(true)) != nullptr);

        namespace meeting = tl::calls::scheduled::meeting;
        meeting::TLPScheduleMeeting request;
        auto start = tl::Ptr<tl::TL_realDateTime>::create();
        // An hour ahead, so the meeting does not begin by the clock while the test runs: it begins
        // when the scheduler starts it below.
        start->timestamp = QDateTime::currentSecsSinceEpoch() + 3600;
        request.start = start;
        // The title contains an ampersand and a hash sign and must come back unchanged as the name
        // of the meeting's chat.
        request.title = QStringLiteral("R&D #1");
        auto invitee = tl::Ptr<meeting::TL_inputScheduledMeetingParticipant>::create();
        invitee->userId = DemoAccount::AccountId;
        invitee->role = tl::Ptr<tl::TL_inputRoleRegular>::create();
        request.participants.append(invitee);
        auto open = tl::Ptr<tl::calls::conference::TL_inputConferenceCallParametersDemocracy>::create();
        open->videoAllowed = true;
        request.parameters = open;
        request.allowNonRegistered = false;
        cvd::devserver::ScheduledMeetingStore* store = backEnd.demo.meetings();
        QVERIFY(store->schedule(DemoAccount::ColleagueId, request).object);
        // Takes the meeting's id from the last entry of the store's log. It has to be read right
        // after scheduling, before another action is added to the log.
        const qint64 id = lastActionId(store->actions());
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->scheduledMeeting(quint64(id)) != nullptr; },
                                WaitMs));
        // The pointer is used to the end of the test, so the checks also depend on the model
        // updating this object in place when the meeting is accepted and started.
        cvd::base::meetings::ScheduledMeeting* held = clinic->model()->scheduledMeeting(quint64(id));
        QVERIFY(held->isPendingRequest());

        // The invitee's start is refused.
        Asker asker(clinic);
        // The invitee is told that there is no such meeting. Finishing it, further down, is
        // refused differently, as forbidden, so the two codes must not be mixed up.
        QCOMPARE(asker.ask<tl::CVLVoid>(tl::Ptr<meeting::TLPStartScheduledMeeting>::create(id),
                                        [](const tl::CVLVoid&) {}),
                 cvd::errorCodeForTypeId(tl::TL_errorNotFoundMeeting::TypeId));
        QVERIFY(conferences->conferences().isEmpty());

        clinic->callsController()->acceptMeeting(held);
        // First the server's log must show the acceptance, for example accept 12 for a meeting
        // with the id 12. The client's pending mark is awaited separately, since it clears when
        // the news comes back.
        QVERIFY(QTest::qWaitFor(
            [&] { return store->actions().last() == QStringLiteral("accept %1").arg(id); }, WaitMs));
        // The invitee's program learns the meeting is among its upcoming ones.
        QVERIFY(QTest::qWaitFor([&] { return !held->isPendingRequest(); }, WaitMs));
        QVERIFY(store->start(DemoAccount::ColleagueId, id).object);
        // The meeting has no chat until it is started. The chat's id is then the key to the
        // conference on both sides.
        QVERIFY(QTest::qWaitFor([&] { return held->chat() != nullptr; }, WaitMs));
        const cvd::base::PeerId chat = held->chat()->peerId();
        QCOMPARE(held->chat()->displayName(), QStringLiteral("R&D #1"));
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->conferenceCall(chat) != nullptr; }, WaitMs));
        // The client's peer id is narrowed to the 32 bits in which the server's chat ids are
        // passed.
        QCOMPARE(clinic->model()->conferenceCall(chat)->callId(), conferences->conferenceOf(qint32(chat.id)));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return session.host.events.contains(
                    QStringLiteral("showConferenceInvitation %1:%2 1").arg(chat.kind).arg(chat.id));
            },
            WaitMs));
        // The chat consists of the scheduler and the invited user, in this order, and of nobody
        // else.
        QCOMPARE(backEnd.demo.dialogs()->groupChats()->membersOf(qint32(chat.id)),
                 (QList<qint32>{DemoAccount::ColleagueId, DemoAccount::AccountId}));

        // Only its scheduler ends it for everybody: the invitee in its conference is taken out and
        // finds the conference among its recent calls; an ended meeting has nothing more to end.
        const qint64 callId = conferences->conferenceOf(qint32(chat.id));
        // The demo user joins first, so that ending the meeting has somebody to take out. The call
        // id is read while the conference runs, because it is needed afterwards to find the recent
        // call.
        auto parameters = tl::Ptr<tl::calls::conference::TL_inputJoinConferenceCallParametersJanus>::create();
        parameters->callId = callId;
        parameters->offerAudio = tl::Ptr<tl::calls::conference::TL_inputOfferEmpty>::create();
        QCOMPARE(conferences->joinChat(DemoAccount::AccountId, qint32(chat.id), parameters).kind,
                 cvd::devserver::DevServer::Reply::Result);
        QCOMPARE(asker.ask<tl::CVLVoid>(tl::Ptr<meeting::TLPFinishScheduledMeeting>::create(id),
                                        [](const tl::CVLVoid&) {}),
                 cvd::errorCodeForTypeId(tl::TL_errorForbidden::TypeId));
        // The refused request must leave the conference as it was, with the demo user still in it.
        QCOMPARE(conferences->participants(callId), QList<qint32>{DemoAccount::AccountId});
        QCOMPARE(store->finish(DemoAccount::ColleagueId, id).kind, cvd::devserver::DevServer::Reply::Result);
        // The server's side is settled when finish returns and is checked at once. The client
        // hears of it later, so its model is awaited, first for the conference to go and then for
        // the recent call to appear.
        QVERIFY(conferences->conferences().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->conferenceCall(chat) == nullptr; }, WaitMs));
        QVERIFY(
            QTest::qWaitFor([&] { return clinic->model()->recentCall(quint64(callId)) != nullptr; }, WaitMs));
        QCOMPARE(clinic->model()->recentCall(quint64(callId))->peer(), held->chat());
        QCOMPARE(store->finish(DemoAccount::ColleagueId, id).kind, cvd::devserver::DevServer::Reply::Error);
    }

    // The calendar holds the clinic's meetings the demo user sees, its invitations as requests,
    // and marks their days.
    void theCalendarHoldsTheMeetings()
    {
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        cvd::base::Context* clinic = signedIn.clinic;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The range runs from now for 3 * 24 * 3600 = 259200 seconds, which is three days. Both
        // meetings looked up below have to fall within it or otherwise be known to the model.
        clinic->calendarController()->loadCalendar({now, now + 3 * 24 * 3600});
        // The end of the loaded range is 0 until the calendar's answer is in, which makes it the
        // sign that the meetings can be looked up.
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->calendarRange().to != 0; }, WaitMs));
        const cvd::base::meetings::ScheduledMeeting* round = clinic->model()->scheduledMeeting(5000);
        const cvd::base::meetings::ScheduledMeeting* training = clinic->model()->scheduledMeeting(7000);
        QVERIFY(round != nullptr);
        QVERIFY(training != nullptr);
        QVERIFY(!round->isPendingRequest());
        QVERIFY(training->isPendingRequest());
        // The markers are kept by day, so the start in seconds is turned into a local date first.
        // The day is derived from the meeting itself and not written out, as the demo's times move
        // with the clock.
        QVERIFY(
            !clinic->model()->dayMarkers(QDateTime::fromSecsSinceEpoch(round->startAt()).date()).isEmpty());
    }

    // A guest without an account opens the link of a meeting open to guests: the back end gives the
    // key a temporary account with the right to join that meeting alone, and the guest waits in the
    // meeting's waiting room until its scheduler starts it, gives a name and joins its conference.
    // The link of a meeting closed to guests signs nobody in, and the guest's right opens no other.
    void aGuestJoinsAMeetingByItsLink()
    {
        // Without the automatic sign-in a connecting program's key belongs to no account, which is
        // the state a guest starts from.
        DemoBackEnd backEnd(m_platform, DemoAccount::NoAutomaticSignIn);
        QVERIFY(backEnd.start());
        std::unique_ptr<cvd::devserver::ConferenceService> conferences;
        const QString failure = holdConferences(backEnd, conferences);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        namespace meeting = tl::calls::scheduled::meeting;
        namespace conference = tl::calls::conference;
        cvd::devserver::ScheduledMeetingStore* store = backEnd.demo.meetings();
        // Schedules a meeting in the colleague's name and returns its id, or 0 when it was
        // refused. No participants are listed, so the link is the guest's sole way in; the two
        // meetings differ in title and in whether guests are allowed.
        const auto schedule = [store](const QString& title, bool guests) {
            meeting::TLPScheduleMeeting request;
            auto start = tl::Ptr<tl::TL_realDateTime>::create();
            start->timestamp = QDateTime::currentSecsSinceEpoch() + 3600;
            request.start = start;
            request.title = title;
            auto open = tl::Ptr<conference::TL_inputConferenceCallParametersDemocracy>::create();
            open->videoAllowed = true;
            request.parameters = open;
            request.allowNonRegistered = guests;
            return store->schedule(DemoAccount::ColleagueId, request).object ? lastActionId(store->actions())
                                                                             : 0;
        };
        const qint64 open = schedule(QStringLiteral("R&D #1"), true);
        const qint64 closed = schedule(QStringLiteral("Staff only"), false);
        QVERIFY(open != 0 && closed != 0);
        // Rebuilds the store's token from the meeting's id, so that id 12 gives token-12-0. The
        // links and the joins by token below use the same form.
        const auto tokenOf = [](qint64 id) { return QStringLiteral("token-%1-0").arg(id); };
        const auto linkOf = [&tokenOf](qint64 id) {
            return cvd::parseAppLink(QStringLiteral("corvani:///org/%1/joinmeeting/%2")
                                         .arg(DemoAccount::ClinicId)
                                         .arg(tokenOf(id)));
        };
        {
            ClinicSession session(backEnd, ClinicSession::SignedOut);
            QVERIFY(session.started);
            // The closed link is opened first, while there is no account at all. After the open
            // link a temporary account exists, and the checks that nobody was signed in would no
            // longer mean anything.
            cvd::AppLinksListener::openLink(linkOf(closed));
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return session.host.messages.contains(
                        QStringLiteral("message Please login or register to join meeting|"));
                },
                WaitMs));
            QVERIFY(session.accounts.account()->isEmpty());
            QVERIFY(session.manager.findContext(DemoAccount::ClinicId) == nullptr);

            cvd::AppLinksListener::openLink(linkOf(open));
            QVERIFY(QTest::qWaitFor(
                [&] { return session.host.events.contains(QStringLiteral("showWaitingRoom R&D #1")); },
                WaitMs));
            // The conversion gives null for an account that is not temporary, so the check also
            // tells a guest from an ordinary signed-in user.
            const cvd::base::TempAccount* guest = session.accounts.account()->asTemporary();
            QVERIFY(guest != nullptr);
            QVERIFY(guest->id() >= cvd::devserver::GuestBook::FirstGuestId);
            // Rights are held per organisation and name single meetings: the open one is allowed
            // and the closed one is not, although both belong to the same clinic.
            QVERIFY(guest->permissionSet(DemoAccount::ClinicId)->allowsMeeting(quint64(open)));
            QVERIFY(!guest->permissionSet(DemoAccount::ClinicId)->allowsMeeting(quint64(closed)));
            cvd::base::Context* temporary = session.manager.findContext(DemoAccount::ClinicId);
            QVERIFY(temporary != nullptr && temporary->isTemporary());
            // The guest's key is signed in to no account.
            const QList<quint64> keys = backEnd.server.keys().keys();
            // The guest's program is the only one connected, so the server's one key is the
            // guest's. It leads to no account, which is what 0 stands for, but to an entry of the
            // guest book with the id the client knows.
            QCOMPARE(keys.size(), 1);
            QCOMPARE(backEnd.demo.accounts()->accountOfKey(keys.first()), 0);
            QCOMPARE(backEnd.demo.guests()->guestOfKey(keys.first()), guest->id());

            // The guest's program is in the waiting room at this point, and the start alone must
            // move it on to the question for a name.
            QVERIFY(store->start(DemoAccount::ColleagueId, open).object);
            QVERIFY(QTest::qWaitFor(
                [&] { return session.host.events.contains(QStringLiteral("askGuestName")); }, WaitMs));
            qint32 chatId = 0;
            // Fills in the id of the chat that belongs to the started meeting. The conference is
            // then found by this chat.
            store->meetingOfToken(tokenOf(open), &chatId);
            const qint64 callId = conferences->conferenceOf(chatId);
            QVERIFY(callId != 0);
            // Answers the question for a name in the host's place. The call screen and the
            // conference are checked straight afterwards without a wait, so both must be in place
            // when this call returns.
            session.host.guestNameEntered(QStringLiteral("Visitor"));
            QVERIFY(session.host.events.contains(QStringLiteral("showCallScreen %1").arg(chatId)));
            QCOMPARE(temporary->model()
                         ->conferenceCall(cvd::base::PeerId(cvd::base::PeerId::Chat, chatId))
                         ->callId(),
                     callId);

            // Joins over the guest's own connection and returns the error code. The call id is
            // that of the open meeting in every attempt, so what decides the outcome is the token.
            const auto join = [&](const QString& token) {
                auto parameters = tl::Ptr<conference::TL_inputJoinConferenceCallParametersJanus>::create();
                parameters->callId = callId;
                parameters->audioMuted = true;
                parameters->videoMuted = true;
                parameters->screenMuted = true;
                parameters->offerAudio = tl::Ptr<conference::TL_inputOfferEmpty>::create();
                auto request = tl::Ptr<meeting::TLPJoinMeetingCallByToken>::create();
                request->token = token;
                request->name = QStringLiteral("Visitor");
                request->parameters = parameters;
                Asker asker(temporary);
                return asker.ask<tl::CVLVoid>(request, [](const tl::CVLVoid&) {});
            };
            // The two refusals differ: the closed meeting exists but lies outside the guest's
            // right, so it is forbidden, while the second token belongs to no meeting and is
            // answered as not found.
            QCOMPARE(join(tokenOf(closed)), cvd::errorCodeForTypeId(tl::TL_errorForbidden::TypeId));
            QCOMPARE(join(QStringLiteral("token-1-0")),
                     cvd::errorCodeForTypeId(tl::TL_errorNotFoundMeeting::TypeId));
            // The meeting's scheduler is there before the guest.
            const auto joinAs = [&](qint32 account) {
                auto parameters = tl::Ptr<conference::TL_inputJoinConferenceCallParametersJanus>::create();
                parameters->callId = callId;
                parameters->offerAudio = tl::Ptr<conference::TL_inputOfferEmpty>::create();
                return conferences->joinChat(account, chatId, parameters).object != nullptr;
            };
            // The order sets up the two ways of learning names: the colleague is in before the
            // guest and is known from the full information, while the demo user comes after the
            // guest and is known from the news.
            QVERIFY(joinAs(DemoAccount::ColleagueId));
            QCOMPARE(join(tokenOf(open)), 0);
            QVERIFY(
                conferences->events().contains(QStringLiteral("join %1 %2").arg(callId).arg(guest->id())));
            // The name sent with the granted request is now in the guest book, where other
            // participants' names for the guest can come from.
            QCOMPARE(backEnd.demo.guests()->guest(guest->id())->name, QStringLiteral("Visitor"));

            // The guest learns who was there from the conference's full information, and who comes
            // after from the news of the coming: nobody shows as an unknown user.
            cvd::base::ContextModel* seen = temporary->model();
            // Gives an empty name for a user the model does not know, so the comparisons below can
            // keep polling until the right name is there.
            const auto named = [seen](qint32 account) {
                const cvd::base::CVUser* user = seen->user(account);
                return user != nullptr ? user->displayName() : QString();
            };
            temporary->callsController()->loadConferenceCallFullInfo(
                *seen->conferenceCall(cvd::base::PeerId(cvd::base::PeerId::Chat, chatId)));
            QTRY_COMPARE_WITH_TIMEOUT(named(DemoAccount::ColleagueId), QStringLiteral("Grace Hill"), WaitMs);
            QVERIFY(joinAs(DemoAccount::AccountId));
            QTRY_COMPARE_WITH_TIMEOUT(named(DemoAccount::AccountId), QStringLiteral("Demo User"), WaitMs);
        }
    }

    // A call the colleague schedules with the demo user is accepted or declined from the
    // program, one the demo user schedules is cancelled from it; the program follows the answer.
    void scheduledCallsAreAnsweredAndCancelled_data()
    {
        // The last column is the state expected after the answer: an accepted call stays open,
        // while a declined or a cancelled one is closed.
        QTest::addColumn<qint32>("scheduler");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("closed");
        QTest::newRow("accepted") << DemoAccount::ColleagueId << "accept" << false;
        QTest::newRow("declined") << DemoAccount::ColleagueId << "decline" << true;
        QTest::newRow("cancelled") << DemoAccount::AccountId << "cancel" << true;
    }

    void scheduledCallsAreAnsweredAndCancelled()
    {
        QFETCH(qint32, scheduler);
        QFETCH(QString, action);
        QFETCH(bool, closed);
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        // The helper has already checked the pending state, so a call scheduled by the colleague
        // arrives here as a request and one by the demo user does not.
        cvd::base::meetings::ScheduledCall* call = scheduleFollowUp(signedIn, scheduler);
        QVERIFY(call != nullptr);
        cvd::devserver::ScheduledCallStore* store = signedIn.backEnd.demo.scheduledCalls();
        const qint64 id = lastActionId(store->actions());

        cvd::calls::CallsController* controller = signedIn.clinic->callsController();
        // Accepting and declining answer a request of the colleague. Cancelling is done by the one
        // who scheduled the call, which is why that row names the demo user as scheduler.
        if (action == "accept") {
            controller->acceptScheduledCallRequest(call);
        } else if (action == "decline") {
            controller->declineScheduledCallRequest(call);
        } else {
            controller->cancelScheduledCall(call);
        }
        QVERIFY(QTest::qWaitFor(
            [&] { return store->actions().last() == QStringLiteral("%1 %2").arg(action).arg(id); }, WaitMs));
        // Which half of the condition does the waiting depends on the row. After accept the call
        // was open all along and the pending mark has to clear; after cancel it was never pending
        // and has to become closed.
        QVERIFY(
            QTest::qWaitFor([&] { return call->isClosed() == closed && !call->isPendingRequest(); }, WaitMs));
        QVERIFY(!call->isPendingRequest());
    }

    // An answer to one's own request is refused and changes nothing.
    void anOwnScheduledCallCannotBeAccepted()
    {
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        cvd::base::meetings::ScheduledCall* call = scheduleFollowUp(signedIn, DemoAccount::AccountId);
        QVERIFY(call != nullptr);
        cvd::devserver::ScheduledCallStore* store = signedIn.backEnd.demo.scheduledCalls();
        const qint64 id = lastActionId(store->actions());
        // The size of the log before the request. A refused answer must not be recorded, so the
        // size has to be the same afterwards.
        const qsizetype before = store->actions().size();

        Asker asker(signedIn.clinic);
        // The request is sent directly, so the refusal comes from the server itself. The peer is
        // taken from the call and is therefore the right one, which leaves the asker as the reason
        // for the error.
        QCOMPARE(asker.ask<tl::CVLVoid>(tl::Ptr<tl::calls::scheduled::TLPAcceptScheduledCallRequest>::create(
                                            id, call->peer()->tlPeer()),
                                        [](const tl::CVLVoid&) {}),
                 cvd::errorCodeForTypeId(tl::TL_errorBadRequest::TypeId));
        QCOMPARE(store->actions().size(), before);
        QVERIFY(!call->isPendingRequest());
    }

private:
    // The ids of the conference calls the server lists, into listed; the request's error.
    static qint32 listConferenceCalls(Asker& asker, QList<qint64>& listed)
    {
        namespace conference = tl::calls::conference;
        // The ids are appended and the list is not cleared first, so the callers pass an empty
        // one. They are taken from the raw answer and not from the model, which may know
        // conferences from other sources.
        return asker.ask<conference::TLGetConferenceCallsResponse>(
            tl::Ptr<conference::TLPGetConferenceCalls>::create(),
            [&listed](const conference::TLGetConferenceCallsResponse& answer) {
                for (const auto& call :
                     static_cast<const conference::TL_getConferenceCallsResponse&>(answer).calls) {
                    listed.append(call->asConferenceCall()->callId.value);
                }
            });
    }

    // A call in an hour between the demo user and the colleague that one of them schedules, once
    // the program lists it: a pending request when the colleague asked. Null when it does not come.
    static cvd::base::meetings::ScheduledCall* scheduleFollowUp(DemoClinic& signedIn, qint32 scheduler)
    {
        cvd::base::Context* clinic = signedIn.clinic;
        // The chat is loaded before the server schedules anything, and if that fails the helper
        // gives up with null, which the tests check for.
        if (loadedChat(clinic, chatPeer(false)) == nullptr) {
            return nullptr;
        }
        tl::calls::scheduled::TLPScheduleCall request;
        auto other = tl::Ptr<tl::TL_inputPeerUser>::create();
        // The request names the other side of the call: the colleague when the demo user
        // schedules, the demo user when the colleague does.
        other->userId =
            scheduler == DemoAccount::AccountId ? DemoAccount::ColleagueId : DemoAccount::AccountId;
        request.peer = other;
        auto start = tl::Ptr<tl::TL_realDateTime>::create();
        start->timestamp = QDateTime::currentSecsSinceEpoch() + 3600;
        request.start = start;
        request.title = QStringLiteral("Follow-up");
        cvd::devserver::ScheduledCallStore* store = signedIn.backEnd.demo.scheduledCalls();
        if (!store->schedule(scheduler, request).object) {
            return nullptr;
        }
        // The client files the call under the person at the other end as it sees it. That is the
        // colleague whoever scheduled the call, so the key does not depend on the scheduler,
        // unlike the request above.
        const cvd::base::ScheduledCallKey key{cvd::base::PeerId::User, DemoAccount::ColleagueId,
                                              quint64(lastActionId(store->actions()))};
        if (!QTest::qWaitFor([&] { return clinic->model()->scheduledCall(key) != nullptr; }, WaitMs)) {
            return nullptr;
        }
        cvd::base::meetings::ScheduledCall* call = clinic->model()->scheduledCall(key);
        // A call must be pending exactly when the colleague asked for it. With the demo user as
        // scheduler the expected value is false, and a pending call would give null, so the
        // callers' null check covers this case too.
        return call->isPendingRequest() == (scheduler != DemoAccount::AccountId) ? call : nullptr;
    }
};

// Builds a main function with a QCoreApplication and no graphical interface, which gives the waits
// an event loop to run. The moc output is included after it because the class with Q_OBJECT is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDemoCalls)
#include "tst_democalls.moc"

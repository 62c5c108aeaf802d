/*
 * Checks scheduled meetings, scheduled calls and recent calls as built from schema objects, along
 * with the notices their changes raise. The helpers fill the schema objects with fixed values that
 * the tests compare later. A Fixture joins a context to a member that writes down the hooks it
 * receives; a test changes an event, then takes that list and compares names and order.
 * Participant changes go another way, to the meeting's own subscribers, and are written down by a
 * separate journal.
 */
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "base/objects/recentcall.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "base/objects/scheduledmeetingsubscriber.h"

#include "tests/base/support/contextfixture.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QTest>

using namespace cvd::base;
using namespace cvd::base::meetings;
namespace sched = tl::calls::scheduled;
namespace meet = tl::calls::scheduled::meeting;

namespace {

// The seconds count from the Unix epoch, as the calendar test shows: 1700000000 comes out as 14
// November 2023, 22:13:20 UTC.
tl::Ptr<tl::TL_realDateTime> at(qint64 seconds)
{
    auto time = tl::Ptr<tl::TL_realDateTime>::create();
    time->timestamp = seconds;
    return time;
}

// A chat id of 0 stands for no chat. The fixed scheduler -3 and start time return in the calendar
// UID, and the token is the value that must count as unchanged when it is set again.
meet::TL_scheduledMeeting meetingObject(qint64 id, const QString& title, qint32 chatId)
{
    meet::TL_scheduledMeeting meeting;
    meeting.id = id;
    meeting.scheduledBy = -3;
    meeting.title = title;
    meeting.startAt = at(1700000000);
    meeting.invitationToken = "tok";
    meeting.chatId = chatId;
    meeting.isOwn = true;
    return meeting;
}

// The peer may be a null pointer; the call is then built without one.
sched::TL_scheduledCall callObject(const tl::Ptr<tl::TLPeer>& peer)
{
    sched::TL_scheduledCall call;
    call.id = 91;
    call.peer = peer;
    call.scheduledBy = -2;
    call.title = "sync";
    call.startAt = at(1700003600);
    call.audioOnly = true;
    return call;
}

tl::Ptr<tl::TLPeer> userPeer(qint32 id)
{
    auto peer = tl::Ptr<tl::TL_peerUser>::create();
    peer->userId = id;
    return peer;
}

// Users reach the model only through here, so a test that skips it sees the id as unknown. The
// returned pointer is the model's own object, which the tests compare by address.
CVUser* addUser(ContextModel* model, qint32 id)
{
    auto user = tl::Ptr<tl::TL_user>::create();
    user->id = id;
    user->firstName = QStringLiteral("U%1").arg(id);
    return model->addUser(user, true);
}

CVChat* addChat(ContextModel* model, qint32 id)
{
    auto chat = tl::Ptr<tl::TL_chatPrivate>::create();
    chat->id = id;
    chat->title = "meeting chat";
    chat->version = 1;
    chat->role = tl::Ptr<tl::TL_roleRegular>::create();
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    return model->addChat(chat);
}

// The status uses the stored numbers: 1 is pending, 2 accepted and 3 declined, as the schema
// conversion test maps them. Role 1 is the regular one.
ScheduledMeetingParticipant participant(ScheduledMeeting* meeting, qint64 userId, qint32 status)
{
    ScheduledMeetingParticipant p;
    p.meeting = meeting;
    p.userId = userId;
    p.role = 1;
    p.invitationStatus = status;
    return p;
}

// Writes down the scheduled-event hooks by their names, in order.
class EventsMember : public ContextMember
{
public:
    using ContextMember::ContextMember;

    void onScheduledCallUpdated(ScheduledCall*) override { hooks.append("callUpdated"); }
    void onScheduledCallsChanged() override { hooks.append("callsChanged"); }
    void onScheduledMeetingUpdated(ScheduledMeeting*) override { hooks.append("meetingUpdated"); }
    void onScheduledMeetingsChanged() override { hooks.append("meetingsChanged"); }

    // Hands out the record and empties it, so the next check sees just the hooks raised since.
    QStringList take() { return std::exchange(hooks, {}); }
    QStringList hooks;
};

// Turns the subscriber calls into text with user id and status, so that one list comparison covers
// which calls came, with what, and in which order.
class ParticipantsJournal : public ScheduledMeetingSubscriber
{
public:
    using ScheduledMeetingSubscriber::ScheduledMeetingSubscriber;

    void onParticipantsLoaded() override { events.append("loaded"); }
    void onParticipantAdded(const ScheduledMeetingParticipant& p) override
    {
        events.append(QStringLiteral("added %1").arg(p.userId));
    }
    void onParticipantChanged(const ScheduledMeetingParticipant& p) override
    {
        events.append(QStringLiteral("changed %1 %2").arg(p.userId).arg(p.invitationStatus));
    }

    QStringList events;
};

struct Fixture
{
    // Has to stand before the member, which is built with its address: fields are made in this
    // order and destroyed in reverse, so the context outlives its member.
    TestContext context;
    EventsMember member{&context};

    ContextModel* model() { return context.model(); }
};

} // namespace

class TestScheduledEvents : public QObject
{
    Q_OBJECT

private slots:
    void requestAndClosedStates_data();
    void requestAndClosedStates();
    void meetingStatus_data();
    void meetingStatus();
    void meetingChatAndToken();
    void meetingFromSchema_data();
    void meetingFromSchema();
    void participants();
    void participantFromSchema_data();
    void participantFromSchema();
    void subscriberOutlivesMeeting();
    void scheduledCallPeer_data();
    void scheduledCallPeer();
    void scheduledCallHooks();
    void recentCall_data();
    void recentCall();
    void meetingAsVEvent();
};

void TestScheduledEvents::requestAndClosedStates_data()
{
    // The steps are a small script: r sets the request flag and c the closed flag, to the digit
    // that follows. "c1 c0" closes the meeting and opens it again.
    QTest::addColumn<bool>("request");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("notifications");
    QTest::addColumn<bool>("pending");

    QTest::newRow("clearing a confirmed event's request") << false << "r0" << 0 << false;
    QTest::newRow("accepting a request") << true << "r0" << 1 << false;
    // Setting a flag to the value it already has is silent, so two equal steps give one
    // notification.
    QTest::newRow("accepting twice") << true << "r0 r0" << 1 << false;
    QTest::newRow("closing twice") << false << "c1 c1" << 1 << false;
    QTest::newRow("a closed request is not pending") << true << "c1" << 1 << false;
    QTest::newRow("a request stays pending") << true << "" << 0 << true;
    // Closing hides the request without clearing it: once reopened, the meeting is pending again,
    // after two real changes.
    QTest::newRow("reopened request") << true << "c1 c0" << 2 << true;
}

void TestScheduledEvents::requestAndClosedStates()
{
    QFETCH(bool, request);
    QFETCH(QString, steps);
    QFETCH(int, notifications);
    QFETCH(bool, pending);

    Fixture f;
    ScheduledMeeting meeting(f.model(), meetingObject(5, "plan", 0), request);
    // The empty parts must be skipped: the row without steps would otherwise yield one empty
    // string, and reading its characters would be out of range.
    for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
        const bool value = step.at(1) == '1';
        if (step.at(0) == 'r') {
            meeting.setRequest(value);
        } else {
            meeting.setClosed(value);
        }
    }
    // Every change raises the meetings-changed hook before the meeting's own.
    QStringList expected;
    for (int i = 0; i < notifications; ++i) {
        expected << "meetingsChanged"
                 << "meetingUpdated";
    }
    QCOMPARE(f.member.take(), expected);
    QCOMPARE(meeting.isPendingRequest(), pending);
    QCOMPARE(meeting.isNotPendingRequest(), !pending);
}

void TestScheduledEvents::meetingStatus_data()
{
    QTest::addColumn<bool>("request");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<qint32>("chatId");
    QTest::addColumn<int>("status");

    // A pending request wins over the chat. Once the meeting is confirmed or closed, the chat id
    // alone decides between planned and with chat.
    QTest::newRow("request with a chat") << true << false << 40 << int(ScheduledMeeting::PendingRequest);
    QTest::newRow("request without chat") << true << false << 0 << int(ScheduledMeeting::PendingRequest);
    QTest::newRow("confirmed without chat") << false << false << 0 << int(ScheduledMeeting::Planned);
    QTest::newRow("confirmed with a chat") << false << false << 40 << int(ScheduledMeeting::WithChat);
    QTest::newRow("closed request with a chat") << true << true << 40 << int(ScheduledMeeting::WithChat);
    QTest::newRow("closed request without chat") << true << true << 0 << int(ScheduledMeeting::Planned);
}

void TestScheduledEvents::meetingStatus()
{
    QFETCH(bool, request);
    QFETCH(bool, closed);
    QFETCH(qint32, chatId);
    QFETCH(int, status);

    Fixture f;
    ScheduledMeeting meeting(f.model(), meetingObject(5, "plan", chatId), request);
    meeting.setClosed(closed);
    QCOMPARE(meeting.status(), status);
    // This goes by the id and not by the model: no chat has been added here, yet a meeting with id
    // 40 has one.
    QCOMPARE(meeting.hasChat(), chatId != 0);
}

void TestScheduledEvents::meetingChatAndToken()
{
    Fixture f;
    ScheduledMeeting meeting(f.model(), meetingObject(5, "plan", 0), false);
    QCOMPARE(meeting.chat(), nullptr);

    // Both calls repeat the values the meeting was built with, so no hook may be raised.
    meeting.setChatId(0);
    meeting.setInvitationToken("tok");
    QVERIFY(f.member.take().isEmpty());

    meeting.setChatId(40);
    QCOMPARE(f.member.take(), QStringList({"meetingsChanged", "meetingUpdated"}));
    // The id is set, but the model does not know the chat yet. The lookup is made again on the
    // next call, so the chat appears as soon as the model has it, without setting the id again.
    QCOMPARE(meeting.chat(), nullptr);
    CVChat* chat = addChat(f.model(), 40);
    QCOMPARE(meeting.chat(), chat);

    meeting.setInvitationToken("new");
    // A new token raises the meeting's own hook alone; unlike a new chat id, it does not count as
    // a change of the list of meetings.
    QCOMPARE(f.member.take(), QStringList({"meetingUpdated"}));
    QCOMPARE(meeting.invitationToken(), QStringLiteral("new"));
}

void TestScheduledEvents::meetingFromSchema_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("avatarText");

    // The avatar shows the first character of the title in upper case, or a question mark if there
    // is no title.
    QTest::newRow("lower-case first letter") << "weekly review"
                                             << "W";
    QTest::newRow("empty title") << ""
                                 << "?";
    QTest::newRow("digit") << "1:1"
                           << "1";
}

void TestScheduledEvents::meetingFromSchema()
{
    QFETCH(QString, title);
    QFETCH(QString, avatarText);

    Fixture f;
    ScheduledMeeting meeting(f.model(), meetingObject(-12, title, 33), true);
    QCOMPARE(meeting.avatarText(), avatarText);
    QCOMPARE(meeting.kind(), int(ScheduledEvent::Meeting));
    QCOMPARE(meeting.asScheduledMeeting(), &meeting);
    QCOMPARE(meeting.asScheduledCall(), nullptr);
    QCOMPARE(meeting.id(), -12);
    QCOMPARE(meeting.scheduledBy(), -3);
    QCOMPARE(meeting.startAt(), 1700000000);
    QCOMPARE(meeting.chatId(), 33);
    QVERIFY(meeting.isOwn());
    QVERIFY(!meeting.isClosed());
    QVERIFY(meeting.participants().isEmpty());
    // The colour comes from the meeting's id as a signed number, and both arguments tried here
    // give the same index.
    QCOMPARE(meeting.placeholderColor(0), avatarColorIndex(-12, true));
    QCOMPARE(meeting.placeholderColor(1), avatarColorIndex(-12, true));
}

void TestScheduledEvents::participants()
{
    Fixture f;
    ScheduledMeeting meeting(f.model(), meetingObject(5, "plan", 0), false);
    ParticipantsJournal journal(&meeting);

    meeting.setParticipants({participant(&meeting, 1, 1), participant(&meeting, 2, 2)});
    QVERIFY(meeting.addParticipant(participant(&meeting, 3, 1)));
    // The user id is what makes a participant unique. A second entry for user 3 is refused and
    // does not overwrite the first, whose status is still 1 below.
    QVERIFY(!meeting.addParticipant(participant(&meeting, 3, 2)));
    QVERIFY(meeting.updateParticipant(participant(&meeting, 1, 3)));
    // Updating does not add: an unknown user is refused, and the journal has no entry for it.
    QVERIFY(!meeting.updateParticipant(participant(&meeting, 9, 3)));

    QCOMPARE(journal.events, QStringList({"loaded", "added 3", "changed 1 3"}));
    QCOMPARE(meeting.participants().size(), 3);
    // New participants go to the end, so user 3 follows the two that were set.
    QCOMPARE(meeting.indexOfParticipant(3), 2);
    QCOMPARE(meeting.indexOfParticipant(9), -1);
    QCOMPARE(meeting.participants().at(0).invitationStatus, 3);
    QCOMPARE(meeting.participants().at(2).invitationStatus, 1);
    // Participant changes reach the subscribers only, never the context.
    QVERIFY(f.member.take().isEmpty());

    ScheduledMeetingParticipant p = meeting.participants().at(1);
    // A failed lookup is not remembered: the same copy finds the user once the model has it, and
    // keeps the pointer in userCache from then on.
    QCOMPARE(p.user(), nullptr);
    CVUser* user = addUser(f.model(), 2);
    // The cast brings both sides to one pointer type, which QCOMPARE needs.
    QCOMPARE(p.user(), static_cast<CallerUser*>(user));
    QCOMPARE(p.userCache, static_cast<CallerUser*>(user));
}

void TestScheduledEvents::participantFromSchema_data()
{
    QTest::addColumn<tl::Ptr<tl::TLRole>>("role");
    QTest::addColumn<tl::Ptr<meet::TLInvitationStatus>>("status");
    QTest::addColumn<qint32>("expectedRole");
    QTest::addColumn<qint32>("expectedStatus");

    // The pointers are converted to the base type because a test row must match the type of its
    // column exactly.
    QTest::newRow("admin, pending") << tl::Ptr<tl::TLRole>(tl::Ptr<tl::TL_roleAdmin>::create())
                                    << tl::Ptr<meet::TLInvitationStatus>(
                                           tl::Ptr<meet::TL_invitationStatusPending>::create())
                                    << 2 << 1;
    QTest::newRow("creator, accepted")
        << tl::Ptr<tl::TLRole>(tl::Ptr<tl::TL_roleCreator>::create())
        << tl::Ptr<meet::TLInvitationStatus>(tl::Ptr<meet::TL_invitationStatusAccepted>::create()) << 6 << 2;
    QTest::newRow("regular, declined")
        << tl::Ptr<tl::TLRole>(tl::Ptr<tl::TL_roleRegular>::create())
        << tl::Ptr<meet::TLInvitationStatus>(tl::Ptr<meet::TL_invitationStatusDeclined>::create()) << 1 << 3;
    // A null status pointer must be accepted and stored as 0, apart from the three real states.
    QTest::newRow("outsider, missing status") << tl::Ptr<tl::TLRole>(tl::Ptr<tl::TL_roleOutsider>::create())
                                              << tl::Ptr<meet::TLInvitationStatus>() << 0 << 0;
}

void TestScheduledEvents::participantFromSchema()
{
    QFETCH(tl::Ptr<tl::TLRole>, role);
    QFETCH(tl::Ptr<meet::TLInvitationStatus>, status);
    QFETCH(qint32, expectedRole);
    QFETCH(qint32, expectedStatus);

    Fixture f;
    ScheduledMeeting meeting(f.model(), meetingObject(5, "plan", 0), false);
    meet::TL_scheduledMeetingParticipant object;
    object.userId = -8;
    object.role = role;
    object.invitationStatus = status;
    const ScheduledMeetingParticipant p(&meeting, object);
    QCOMPARE(p.meeting, &meeting);
    QCOMPARE(p.userId, -8);
    QCOMPARE(p.role, expectedRole);
    QCOMPARE(p.invitationStatus, expectedStatus);
    // Building a participant does not look its user up; that waits for the first user() call.
    QCOMPARE(p.userCache, nullptr);
}

void TestScheduledEvents::subscriberOutlivesMeeting()
{
    Fixture f;
    // Held by pointer so that the test can end the meeting while the journal is still there.
    auto meeting = std::make_unique<ScheduledMeeting>(f.model(), meetingObject(5, "plan", 0), false);
    ParticipantsJournal journal(meeting.get());
    {
        // One that leaves during a walk is skipped; the walk goes on.
        ParticipantsJournal early(meeting.get());
    }
    // The early subscriber is destroyed by now and must have taken itself off the meeting's list,
    // or this call would reach a dead object.
    meeting->setParticipants({});
    QCOMPARE(journal.events, QStringList({"loaded"}));
    meeting.reset();
    // The meeting clears the pointer of the subscribers it leaves behind, so the journal can be
    // destroyed later without touching it.
    QCOMPARE(journal.meeting(), nullptr);
}

void TestScheduledEvents::scheduledCallPeer_data()
{
    QTest::addColumn<tl::Ptr<tl::TLPeer>>("peer");
    QTest::addColumn<bool>("addKnownUser");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("id");

    QTest::newRow("known user") << userPeer(6) << true << int(PeerId::User) << qint64(6);
    // A peer that the model cannot find is dropped altogether: kind None and id 0, not the 6 from
    // the schema object. A missing peer ends the same way, even with a known user at hand.
    QTest::newRow("unknown user") << userPeer(6) << false << int(PeerId::None) << qint64(0);
    QTest::newRow("bookmarks") << tl::Ptr<tl::TLPeer>(tl::Ptr<tl::TL_peerBookmarks>::create()) << false
                               << int(PeerId::Bookmarks) << qint64(1);
    QTest::newRow("missing peer") << tl::Ptr<tl::TLPeer>() << true << int(PeerId::None) << qint64(0);
}

void TestScheduledEvents::scheduledCallPeer()
{
    QFETCH(tl::Ptr<tl::TLPeer>, peer);
    QFETCH(bool, addKnownUser);
    QFETCH(int, kind);
    QFETCH(qint64, id);

    Fixture f;
    f.model()->initSelf();
    if (addKnownUser) {
        addUser(f.model(), 6);
    }
    const ScheduledCall call(f.model(), callObject(peer), true);
    QCOMPARE(int(call.peerId().kind), kind);
    QCOMPARE(call.peerId().id, id);
    QCOMPARE(call.peer() != nullptr, kind != PeerId::None);
    // The key is built from the resolved peer. A call with an unknown user is therefore filed
    // under kind None and id 0, together with its call id 91.
    QCOMPARE(call.key(), ScheduledCall::Key(quint8(kind), id, 91));
    QCOMPARE(call.kind(), int(ScheduledEvent::Call));
    QCOMPARE(call.id(), 91);
    QCOMPARE(call.scheduledBy(), -2);
    QCOMPARE(call.title(), QStringLiteral("sync"));
    QCOMPARE(call.startAt(), 1700003600);
    QVERIFY(call.isAudioOnly());
    QVERIFY(call.isPendingRequest());
}

void TestScheduledEvents::scheduledCallHooks()
{
    Fixture f;
    ScheduledCall call(f.model(), callObject(userPeer(6)), true);
    call.setRequest(false);
    // Repeats the value just set and must raise nothing: the four hooks below come from the first
    // change and from the closing.
    call.setRequest(false);
    call.setClosed(true);
    // Calls raise their own hook first and then that of the list, the reverse of the order for
    // meetings.
    QCOMPARE(f.member.take(), QStringList({"callUpdated", "callsChanged", "callUpdated", "callsChanged"}));

    // The registry orders its calls by peer kind, peer id, then call id.
    QVERIFY(ScheduledCall::Key(0, 9, 1) < ScheduledCall::Key(1, 1, 1));
    // The smaller peer id decides although the call id is larger, 9 against 1.
    QVERIFY(ScheduledCall::Key(0, 1, 9) < ScheduledCall::Key(0, 2, 1));
}

void TestScheduledEvents::recentCall_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("displayTitle");

    QTest::newRow("titled") << "standup"
                            << "standup";
    // Only the displayed title gets the dashes; title() stays empty.
    QTest::newRow("untitled") << ""
                              << "---";
}

void TestScheduledEvents::recentCall()
{
    QFETCH(QString, title);
    QFETCH(QString, displayTitle);

    Fixture f;
    // The user is added before the call is built, so that its peer can be found in the model.
    CVUser* user = addUser(f.model(), 6);
    tl::calls::recent::TL_recentCall object;
    object.callId = 77;
    object.peer = userPeer(6);
    object.type = tl::Ptr<tl::calls::TL_callTypeRegular>::create();
    object.title = title;
    object.isOutgoing = true;
    object.createdAt = at(1690000000);
    object.duration = 42;
    object.isStarted = true;
    const RecentCall call(f.model(), object);
    QCOMPARE(call.displayTitle(), displayTitle);
    QCOMPARE(call.title(), title);
    QCOMPARE(call.callId(), 77);
    QCOMPARE(call.peer(), static_cast<CVPeerData*>(user));
    QVERIFY(call.isOutgoing());
    QCOMPARE(call.createdAt(), 1690000000);
    QCOMPARE(call.duration(), 42);
    QVERIFY(call.isStarted());
}

void TestScheduledEvents::meetingAsVEvent()
{
    Fixture f;
    // The semicolon in the title is there for the escaping check: calendar text needs a backslash
    // before it, as a bare one separates values.
    const ScheduledMeeting meeting(f.model(), meetingObject(5, "plan; review", 0), false);
    // Calendar lines end in CR LF. The last part has to be the END line, so the text carries no
    // line break after it.
    const QStringList lines = meeting.toVEvent().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.first(), QStringLiteral("BEGIN:VEVENT"));
    // The UID joins the scheduler's id -3 and the start time with a dash, so the first dash is the
    // minus sign.
    QCOMPARE(lines.at(1), QStringLiteral("UID:-3-1700000000"));
    QVERIFY(lines.contains(QStringLiteral("DTSTART:20231114T221320Z")));
    QVERIFY(lines.contains(QStringLiteral("SUMMARY:plan\\; review")));
    QCOMPARE(lines.last(), QStringLiteral("END:VEVENT"));
}

// Nothing here draws, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestScheduledEvents)
#include "tst_scheduledevents.moc"

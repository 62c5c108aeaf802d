/*
 * Exercises a conference call object together with its participants and subscribers, without a
 * server. Tests feed schema objects into a call built on a ContextFixture model, and a Journal
 * subscribed to that call writes down the hooks it hears, so both the events and their order are
 * checked. Emptying the journal with take() between steps limits each comparison to what the last
 * step caused. Several tests also let calls, participants and subscribers die in different orders,
 * to check that none of them keeps a pointer to one that is gone.
 */
#include "base/objects/calleruserunknown.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/cvuser.h"
#include "base/objects/scheduledmeeting.h"

#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemaparticipants.h"
#include "tests/support/logcapture.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/tl.h"

#include <QTest>

using namespace cvd::base;
namespace conf = tl::calls::conference;
using P = ConferenceCallParticipant;

namespace {

// Builds a connected anonymous participant with no mute flag set by the test. The type of the id
// object, not a flag, says whether it is the own participant, and that is what the call reads back
// as kind 1 or 2.
tl::Ptr<conf::TLConferenceCallParticipant> anonymousParticipant(qint64 id, bool self)
{
    auto state = tl::Ptr<conf::TL_callParticipantState>::create();
    // A participant that is not connected is not taken into a call, as addAndRemove() shows, so
    // this must be set for the helper to be of use.
    state->isConnected = true;
    auto participant = tl::Ptr<conf::TL_conferenceCallParticipantAnonymous>::create();
    if (self) {
        auto pid = tl::Ptr<tl::TL_anonymousParticipantIdSelf>::create();
        pid->anonUserId = id;
        participant->participantId = pid;
    } else {
        auto pid = tl::Ptr<tl::TL_anonymousParticipantId>::create();
        pid->anonUserId = id;
        participant->participantId = pid;
    }
    participant->state = state;
    return participant;
}

// Writes down every hook it hears, in order.
class Journal : public ConferenceCallSubscriber
{
public:
    void onParticipantConnected(const Participant& p) override { add("connected", p); }
    void onParticipantLeaving(const Participant& p) override { add("leaving", p); }
    void onParticipantDisconnected(const Participant& p) override { add("disconnected", p); }
    void onVideoPublishedChanged(const Participant& p) override { add("video", p); }
    void onMediaMutedChanged(const Participant& p) override { add("media", p); }
    void onAudioMutedChanged(const Participant& p) override { add("audio", p); }
    void onCameraMutedChanged(const Participant& p) override { add("camera", p); }
    void onScreenMutedChanged(const Participant& p) override { add("screen", p); }
    void onAllowedToSpeakChanged(const Participant& p) override { add("allowed", p); }
    void onSpeakingChanged(const Participant& p) override { add("speaking", p); }
    void onParticipantChanged(const Participant& p) override { add("changed", p); }
    void onParticipantsChanged() override { events.append("list"); }
    void onConferenceCallDestroyed() override { events.append("destroyed"); }
    void onConferenceCallChanged() override { events.append("call"); }

    // Returns what was heard since the last call and leaves the list empty, so that a following
    // check starts afresh.
    QStringList take() { return std::exchange(events, {}); }
    QStringList events;

private:
    void add(const char* what, const Participant& p)
    {
        events.append(QStringLiteral("%1 %2").arg(what).arg(p->id().id));
    }
};

} // namespace

class TestConferenceCall : public QObject
{
    Q_OBJECT

private slots:
    void scheduledMeetingCall()
    {
        ContextFixture f;
        // Only the numbers count: a meeting chat 2 matches the conversation of id 2 of any kind.
        const ConferenceCall call(f.model(), ConferenceCallType(), 1, PeerId(PeerId::Channel, 2), {}, 0);
        QVERIFY(!call.isScheduledMeetingCall());
        tl::calls::scheduled::meeting::TL_scheduledMeeting meeting;
        meeting.id = 30;
        meeting.chatId = 3;
        // The meetings are added after the call was built, so the answer has to be looked up in
        // the model on each question and cannot be fixed at construction.
        f.model()->addScheduledMeeting(meeting, false);
        QVERIFY(!call.isScheduledMeetingCall());
        meeting.id = 31;
        meeting.chatId = 2;
        f.model()->addScheduledMeeting(meeting, false);
        QVERIFY(call.isScheduledMeetingCall());
    }

    void participantIds();
    void callTypes();
    void addAndRemove();
    void flagsAndLog();
    void versions();
    void reloadKeepsObjects();
    void activeParticipants();
    void creators();
    void destructionDetaches();
    void leavingDetaches_data();
    void leavingDetaches();
    void subscriberLeavingDuringWalk();
    void unknownCaller();
};

void TestConferenceCall::participantIds()
{
    QVERIFY(CallParticipantId(1, 5) < CallParticipantId(2, 5));
    // The kind is compared before the id: 0 with id 7 sorts before 1 with id 5.
    QVERIFY(CallParticipantId(0, 7) < CallParticipantId(1, 5));
    QVERIFY(CallParticipantId(1, 5) != CallParticipantId(2, 5));
    // An id of zero makes it null even though a kind is set.
    QVERIFY(CallParticipantId(2, 0).isNull());
    // A user id is sent with 32 bits, so 0x1'0000'0005 arrives as 5, while the anonymous id below
    // keeps its 64 bits.
    const auto input = CallParticipantId::forUser(0x1'0000'0005LL).toInputParticipant();
    QCOMPARE(input->asInputConferenceParticipant()->userId.value, 5);
    QCOMPARE(CallParticipantId(1, 0x1'0000'0005LL)
                 .toInputParticipant()
                 ->asInputConferenceParticipantAnonymous()
                 ->anonUserId.value,
             0x1'0000'0005LL);
    // For kind 2 the schema type alone says who is meant.
    QVERIFY(CallParticipantId(2, 9).toInputParticipant()->asInputConferenceParticipantAnonymousSelf());
    QCOMPARE(CallParticipantId::fromTLParticipant(anonymousParticipant(4, true)), CallParticipantId(2, 4));
}

void TestConferenceCall::callTypes()
{
    const auto broadcast =
        ConferenceCallType::fromTL(tl::Ptr<conf::TL_conferenceCallTypeBroadcast>::create());
    // A broadcast object carries no settings from the test; the conversion itself allows video and
    // denies speaking by default.
    QCOMPARE(broadcast.kind, 2);
    QVERIFY(broadcast.videoAllowed);
    QVERIFY(!broadcast.defaultAllowedToSpeak);
    QVERIFY(broadcast.toInputParameters()->asInputConferenceCallParametersBroadcast());
    auto democracy = tl::Ptr<conf::TL_conferenceCallTypeDemocracy>::create();
    democracy->videoAllowed = true;
    const auto type = ConferenceCallType::fromTL(democracy);
    // Only videoAllowed was set above, so the right to speak comes from the democracy type.
    QVERIFY(type.defaultAllowedToSpeak);
    QVERIFY(type.toInputParameters()->asInputConferenceCallParametersDemocracy()->videoAllowed);
    // The arguments are the kind, whether video is allowed and whether participants may speak by
    // default; kind 1 is the moderated one.
    const ConferenceCallType moderated(1, false, true);
    QVERIFY(moderated.toInputParameters()->asInputConferenceCallParametersModerated()->defaultAllowedToSpeak);
}

void TestConferenceCall::addAndRemove()
{
    ContextFixture f;
    ConferenceCall call(f.model(), ConferenceCallType(), 1, PeerId(PeerId::Chat, 2), {}, 0);
    Journal journal;
    journal.setConferenceCall(&call);
    // Attaching to a call is itself reported as a change of the call, so tests that start with a
    // journal drop this entry first.
    QCOMPARE(journal.take(), QStringList{"call"});
    // A state without IsConnected yields no participant and no event; the journal check after the
    // next add would show one.
    QVERIFY(call.addParticipant(schemaParticipant(5, 0)).isNull());
    const auto added = call.addParticipant(schemaParticipant(5, P::IsConnected));
    QCOMPARE(journal.take(), (QStringList{"list", "connected 5"}));
    // Adding a known id updates the existing object and returns it. As the state is the same,
    // nothing is reported.
    QCOMPARE(call.addParticipant(schemaParticipant(5, P::IsConnected)), added);
    QVERIFY(journal.take().isEmpty());
    // Removing an id that is not in the call does nothing, not even a "list" event.
    call.removeParticipant(CallParticipantId::forUser(99));
    QVERIFY(journal.take().isEmpty());
    call.removeParticipant(CallParticipantId::forUser(5));
    QCOMPARE(journal.take(), (QStringList{"list", "disconnected 5"}));
}

void TestConferenceCall::flagsAndLog()
{
    LogCapture log(1);
    ContextFixture f;
    ConferenceCall call(f.model(), ConferenceCallType(), 1, PeerId(PeerId::Chat, 2), {}, 0);
    Journal journal;
    journal.setConferenceCall(&call);
    const auto p = call.addParticipant(schemaParticipant(5, P::IsConnected));
    journal.take();
    // The first state is applied silently in the log.
    p->setState(P::IsConnected | P::IsSpeaking);
    QCOMPARE(journal.take(), (QStringList{"speaking 5", "changed 5"}));
    QVERIFY(log.lines().filter("Participant state flag changed").isEmpty());
    p->setState(P::IsConnected | P::IsSpeaking);
    QVERIFY(journal.take().isEmpty());
    // The result says whether the flag really changed; speaking was already set.
    QVERIFY(!p->setFlag(P::IsSpeaking, true));
    QVERIFY(p->setFlag(P::IsCameraMuted, true));
    // A camera change is told three times, from the specific hook to the general one: camera, then
    // media, then changed.
    QCOMPARE(journal.take(), (QStringList{"camera 5", "media 5", "changed 5"}));
    QVERIFY(log.contains("INFO", "calls::conference",
                         "Participant state flag changed: IsCameraMuted = 1 [ uid = 5 ]"));
    // The third argument decides whether "changed" follows. Passing false leaves just the hook of
    // the flag itself.
    p->setFlag(P::IsLeaving, true, false);
    QCOMPARE(journal.take(), QStringList{"leaving 5"});
    // Clearing IsLeaving has no hook of its own, so only the requested "changed" is heard.
    p->setFlag(P::IsLeaving, false, true);
    QCOMPARE(journal.take(), QStringList{"changed 5"});
    // Losing the connected flag has the same events as a removal from the call.
    p->setFlag(P::IsConnected, false, false);
    QCOMPARE(journal.take(), (QStringList{"list", "disconnected 5"}));
}

void TestConferenceCall::versions()
{
    ContextFixture f;
    ConferenceCall call(f.model(), ConferenceCallType(), 1, PeerId(PeerId::Chat, 2), {}, 0);
    QVERIFY(call.acceptVersion(0));
    QVERIFY(call.acceptVersion(1));
    QCOMPARE(call.version(), 1);
    // From version 1 a jump to 3 leaves a gap and a 0 is out of date; both are refused, and the
    // stored version stays at 1.
    QVERIFY(!call.acceptVersion(3));
    QVERIFY(!call.acceptVersion(0));
    QCOMPARE(call.version(), 1);
}

void TestConferenceCall::reloadKeepsObjects()
{
    ContextFixture f;
    ConferenceCall call(f.model(), ConferenceCallType(), 1, PeerId(PeerId::Chat, 2), {}, 0);
    const auto kept = call.addParticipant(schemaParticipant(5, P::IsConnected));
    call.addParticipant(schemaParticipant(6, P::IsConnected));
    Journal journal;
    journal.setConferenceCall(&call);
    journal.take();
    // A reload is matched by id against the present list: 5 is updated in place, 7 is new, 8 is
    // not connected and so not taken in, and 6 is missing and therefore dropped. That leaves 5 and
    // 7, a count of 2.
    call.setParticipants({schemaParticipant(5, P::IsConnected | P::IsAudioMuted),
                          schemaParticipant(7, P::IsConnected), schemaParticipant(8, 0)},
                         9);
    // Here "list" comes once, at the very end, whereas a single add or remove reports it before
    // the participant's own event.
    QCOMPARE(journal.take(), (QStringList{"audio 5", "changed 5", "connected 7", "disconnected 6", "list"}));
    QCOMPARE(call.participant(CallParticipantId::forUser(5)), kept);
    QVERIFY(kept->isAudioMuted());
    QCOMPARE(call.participantCount(), 2);
    // A full reload brings its own version and is not held to the step-by-step rule of
    // acceptVersion().
    QCOMPARE(call.version(), 9);
}

void TestConferenceCall::activeParticipants()
{
    ContextFixture f;
    ConferenceCall call(f.model(), ConferenceCallType(), 1, PeerId(PeerId::AnonymousChat, 2), {}, 0);
    QVERIFY(!call.hasActiveParticipant());
    call.addParticipant(anonymousParticipant(3, true));
    // Being alone with one's own unmuted participant counts as active.
    QVERIFY(call.hasActiveParticipant());
    const auto other = call.addParticipant(
        schemaParticipant(5, P::IsConnected | P::IsAudioMuted | P::IsCameraMuted | P::IsScreenMuted));
    // The own participant is still unmuted, but with another one present that is not enough: the
    // other has audio, camera and screen all muted.
    QVERIFY(!call.hasActiveParticipant());
    // One unmuted source of the other participant is sufficient.
    other->setFlag(P::IsScreenMuted, false);
    QVERIFY(call.hasActiveParticipant());
    // In a moderated call where speaking is not allowed by default, an unmuted source does not
    // count until its participant has IsAllowedToSpeak.
    call.setType(ConferenceCallType(ConferenceCallType::Moderated, true, false));
    QVERIFY(!call.hasActiveParticipant());
    other->setFlag(P::IsAllowedToSpeak, true);
    QVERIFY(call.hasActiveParticipant());
    QCOMPARE(call.selfParticipantId(), CallParticipantId(2, 3));
}

void TestConferenceCall::creators()
{
    ContextFixture f;
    // Kind 2 means the own anonymous participant, so the creator is recognised without a look at
    // the id. The same id 77 with kind 1 below is somebody else.
    QVERIFY(ConferenceCall(f.model(), {}, 1, PeerId(PeerId::Chat, 2), CallParticipantId(2, 77), 0)
                .isCreatedBySelf());
    QVERIFY(!ConferenceCall(f.model(), {}, 1, PeerId(PeerId::Chat, 2), CallParticipantId(1, 77), 0)
                 .isCreatedBySelf());
    auto self = tl::Ptr<tl::TL_userSelf>::create();
    self->id = 4;
    // For a plain user id the call depends on the model knowing which user is the own one, so the
    // self user must be added before the question is asked.
    f.model()->addUser(self, true);
    ConferenceCall call(f.model(), {}, 1, PeerId(PeerId::Chat, 2), CallParticipantId::forUser(4), 0);
    QVERIFY(call.isCreatedBySelf());
    // QCOMPARE needs both sides to have the same type, hence the cast to the CallerUser pointer.
    QCOMPARE(call.creatorUser(), static_cast<CallerUser*>(f.model()->user(4)));
    const auto p = call.addParticipant(schemaParticipant(4, P::IsConnected));
    QVERIFY(p->isSelf());
    QVERIFY(p->isCreator());
    QCOMPARE(p->callerUser(), static_cast<CallerUser*>(f.model()->user(4)));
}

void TestConferenceCall::destructionDetaches()
{
    ContextFixture f;
    Journal first;
    Journal second;
    QSharedPointer<ConferenceCallParticipant> kept;
    {
        ConferenceCall call(f.model(), {}, 1, PeerId(PeerId::Chat, 2), {}, 0);
        first.setConferenceCall(&call);
        second.setConferenceCall(&call);
        kept = call.addParticipant(schemaParticipant(5, P::IsConnected));
        first.take();
        second.take();
    }
    // Each subscriber hears of the end first and then of the change to having no call.
    QCOMPARE(first.take(), (QStringList{"destroyed", "call"}));
    QCOMPARE(second.take(), (QStringList{"destroyed", "call"}));
    QVERIFY(first.conferenceCall() == nullptr);
    // A participant kept past its call reaches no dead call.
    QVERIFY(kept->call() == nullptr);
    QCOMPARE(kept->callId(), qint64(0));
    QVERIFY(!kept->isCreator());
    // Flags can still be changed on a detached participant, although there is no call left to
    // report to.
    QVERIFY(kept->setFlag(P::IsSpeaking, true));
    // No user 5 was added to the model, so the name falls back to one made from the id.
    QCOMPARE(kept->callerUser()->displayName(), QStringLiteral("User #5"));
}

void TestConferenceCall::leavingDetaches_data()
{
    QTest::addColumn<bool>("reload");
    QTest::newRow("removed") << false;
    QTest::newRow("left out of a reload") << true;
}

// A participant that left keeps no way to its call, which may go before the participant does.
void TestConferenceCall::leavingDetaches()
{
    QFETCH(bool, reload);
    ContextFixture f;
    Journal journal;
    QSharedPointer<ConferenceCallParticipant> left;
    {
        // Participant 5 is also the creator, so that isCreator() turning false further down shows
        // the loss of the call and not merely a different id.
        ConferenceCall call(f.model(), {}, 1, PeerId(PeerId::Chat, 2), CallParticipantId::forUser(5), 0);
        journal.setConferenceCall(&call);
        left = call.addParticipant(schemaParticipant(5, P::IsConnected));
        call.addParticipant(schemaParticipant(6, P::IsConnected));
        journal.take();
        if (reload) {
            // Participant 5 is present in the reload but not connected, which counts as having
            // left.
            call.setParticipants({schemaParticipant(5, 0), schemaParticipant(6, P::IsConnected)}, 3);
        } else {
            call.removeParticipant(CallParticipantId::forUser(5));
        }
        // Searched for rather than compared as a whole list, since the two ways of leaving report
        // their events in a different order.
        QVERIFY(journal.take().contains(QStringLiteral("disconnected 5")));
        QVERIFY(left->call() == nullptr);
        QVERIFY(call.participant(CallParticipantId::forUser(6))->call() == &call);
    }
    QCOMPARE(left->callId(), qint64(0));
    QVERIFY(!left->isCreator());
    QVERIFY(left->setFlag(P::IsSpeaking, true));
}

void TestConferenceCall::subscriberLeavingDuringWalk()
{
    // Whichever hears the new participant first deletes the other: the walk must skip it.
    class Leaving : public Journal
    {
    public:
        void onParticipantConnected(const Participant& p) override
        {
            Journal::onParticipantConnected(p);
            if (other != nullptr) {
                delete other;
                // The other one is gone now; clearing the pointer keeps a later event from
                // deleting it twice.
                other = nullptr;
                *survivor = this;
            }
        }
        Leaving* other = nullptr;
        Leaving** survivor = nullptr;
    };
    ContextFixture f;
    ConferenceCall call(f.model(), ConferenceCallType(), 1, PeerId(PeerId::Chat, 2), {}, 0);
    // Created on the heap because one of them is deleted from inside the hook. The pair is wired
    // symmetrically, so the test does not depend on which is called first.
    auto* a = new Leaving;
    auto* b = new Leaving;
    Leaving* survivor = nullptr;
    a->other = b;
    b->other = a;
    a->survivor = &survivor;
    b->survivor = &survivor;
    a->setConferenceCall(&call);
    b->setConferenceCall(&call);
    call.addParticipant(schemaParticipant(5, P::IsConnected));
    QVERIFY(survivor != nullptr);
    // The survivor must hear of the participant exactly once, neither skipped nor called again
    // after the list of subscribers shrank.
    QCOMPARE(survivor->events.filter(QStringLiteral("connected")).size(), 1);
    delete survivor;
}

void TestConferenceCall::unknownCaller()
{
    // With id zero there is no number to show, so the name is a general one; id 42 below gives
    // "User #42".
    const CallerUserUnknown nobody(CallParticipantId(1, 0));
    QCOMPARE(nobody.displayName(), QStringLiteral("Unknown user"));
    CallerUserUnknown known(CallParticipantId(0, 42));
    QCOMPARE(known.displayName(), QStringLiteral("User #42"));
    QCOMPARE(known.avatarText(), QStringLiteral("?"));
    QVERIFY(known.photo(64).isNull());
    // The colour is derived from the id, so even a caller without a name or photo gets the one
    // computed for 42.
    QCOMPARE(known.placeholderColor(0), avatarColorIndex(42, false));
}

QTEST_GUILESS_MAIN(TestConferenceCall)
#include "tst_conferencecall.moc"

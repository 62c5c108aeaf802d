/*
 * Checks the object that holds one call's key, state, flags, statistics and connection details,
 * with no server involved. A test fills a fresh entity through its setters, then reads the values
 * derived from them or counts the change signals with spies. Two outside influences are replaced:
 * the clock, set on the entity itself, and the video capture probe, which is shared by the whole
 * process and put back after each test. Several tests reuse an entity after a reset and so also
 * fix what a reset clears and what it keeps.
 */
#include "base/calls/callentity.h"
#include "base/calls/videocapture.h"
#include "tests/support/logcapture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using cvd::CallRtc;
using cvd::CallStates;
using cvd::CallTypes;
using cvd::base::CallParticipantId;
using cvd::base::PeerId;
using cvd::calls::CallEntity;
using cvd::calls::CallKey;

// Needed for CallKey to serve as a test data column. It has to stand outside any namespace and
// before the first use of the type in addColumn.
Q_DECLARE_METATYPE(CallKey)

class TestCallEntity : public QObject
{
    Q_OBJECT

private slots:
    // The probe is global, so one set by a test would otherwise still answer in the tests that
    // follow.
    void cleanup() { cvd::base::setVideoCaptureProbe({}); }

    // A key with an organization and a peer but call id 0 is pending. With call id 0 and either of
    // the two missing it is null. Once a call id is set, it is neither.
    void callKey_data()
    {
        QTest::addColumn<CallKey>("key");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("null");
        QTest::addColumn<QString>("text");
        QTest::newRow("created") << CallKey(3, PeerId(PeerId::User, 12), 7) << false << false
                                 << "7<rid:12,orgid:3>";
        QTest::newRow("about to be created")
            << CallKey(3, PeerId(PeerId::User, 12), 0) << true << false << "0<rid:12,orgid:3>";
        QTest::newRow("no organization")
            << CallKey(0, PeerId(PeerId::User, 12), 0) << false << true << "0<rid:12,orgid:0>";
        QTest::newRow("no peer") << CallKey(3, PeerId(), 0) << false << true << "0<rid:0,orgid:3>";
        // As a qint64 this id is negative, yet it must count as a set id and print as 2^63 + 1. A
        // check for "greater than zero" would misjudge it.
        QTest::newRow("id of the upper half, unsigned")
            << CallKey(1, PeerId(PeerId::Chat, 2), qint64(0x8000000000000001ULL)) << false << false
            << "9223372036854775809<rid:2,orgid:1>";
    }

    void callKey()
    {
        QFETCH(CallKey, key);
        QFETCH(bool, pending);
        QFETCH(bool, null);
        QFETCH(QString, text);
        QCOMPARE(key.isPending(), pending);
        QCOMPARE(key.isNull(), null);
        QCOMPARE(key.toString(), text);
        // The key must survive the trip through the organization call id with nothing lost.
        QVERIFY(key == CallKey(key.toOrgCallId()));
        // A user and a chat may share an id, so keys that differ only in the peer's kind must
        // differ. The text form shows just the peer's id, so equal texts do not prove equal keys.
        const quint8 otherKind = key.peer.kind == PeerId::Chat ? PeerId::User : PeerId::Chat;
        QVERIFY(key != CallKey(key.organizationId, PeerId(otherKind, key.peer.id), key.callId));
    }

    // The active states are not one unbroken run: 1 to 4 count, 5 and 6 do not, then 7 and 8 count
    // again although they have no text of their own. Both connecting states, 1 and 2, are active
    // as well.
    void activeStates_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("connecting");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << false << false << "INACTIVE";
        QTest::newRow("1") << 1 << true << true << "CONNECTING";
        QTest::newRow("2") << 2 << true << true << "PREACTIVE";
        QTest::newRow("3") << 3 << true << false << "ACTIVE CALL";
        QTest::newRow("4") << 4 << true << false << "RECONNECTING";
        QTest::newRow("5") << 5 << false << false << "UPGRADING";
        QTest::newRow("6") << 6 << false << false << "ERROR";
        QTest::newRow("7") << 7 << true << false << "N/A";
        QTest::newRow("8") << 8 << true << false << "N/A";
        QTest::newRow("9") << 9 << false << false << "DISCONNECTING";
    }

    void activeStates()
    {
        QFETCH(int, state);
        QFETCH(bool, active);
        QFETCH(bool, connecting);
        QFETCH(QString, text);
        CallEntity call;
        call.setState(CallStates(state));
        QCOMPARE(call.isActive(), active);
        QCOMPARE(call.isConnecting(), connecting);
        QCOMPARE(QString::fromLatin1(cvd::callStateText(CallStates(state))), text);
    }

    void signalsOfChanges()
    {
        CallEntity call;
        QSignalSpy states(&call, &CallEntity::stateChanged);
        QSignalSpy data(&call, &CallEntity::dataChanged);
        // A new call is already inactive, so setting that state changes nothing and sends no
        // signal.
        call.setState(CallStates::INACTIVE);
        QCOMPARE(states.size(), 0);
        call.setState(CallStates::CONNECTING);
        call.setState(CallStates::CONNECTING);
        QCOMPARE(states.size(), 1);
        QCOMPARE(data.size(), 0);
        // Unlike setState, setFlag signals on each of these calls, even when the flag already has
        // the value: two calls, two signals.
        call.setFlag(CallEntity::CameraMuted, true);
        call.setFlag(CallEntity::CameraMuted, true);
        QCOMPARE(data.size(), 2);
        // A mask of several flags matches when at least one of them is set. CameraMuted alone is
        // enough here, though SharingOff is off.
        QVERIFY(call.hasFlag(CallEntity::CameraMuted | CallEntity::SharingOff));
        QVERIFY(!call.hasFlag(CallEntity::SharingOff));
        // A reset returns to the inactive state without stateChanged; the only notice is one
        // dataChanged, the third. Code that follows the state through stateChanged alone will miss
        // it.
        call.reset();
        QCOMPARE(call.state(), CallStates::INACTIVE);
        QCOMPARE(states.size(), 1);
        QCOMPARE(data.size(), 3);
        QCOMPARE(call.flags(), 0u);
        // Flags are emptied by the reset, but this option is on afterwards.
        QVERIFY(call.hasOption(CallEntity::SeparateScreenTrack));
    }

    // "expected" lists the names of the predicates that hold, in the order in which predicates()
    // checks them, so a name put in another order fails the comparison.
    void predicates_data()
    {
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<bool>("multiparty");
        QTest::addColumn<int>("kind");
        QTest::addColumn<CallTypes>("callType");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QString>("expected");
        // initiator, canSpeak, pendingSpeak, publishVideo, useCamera, oneToOneMeeting, broadcast, moderated
        QTest::newRow("outgoing one-to-one, camera")
            << 0u << false << 0 << CallTypes::Video << 2 << true << "initiator speak publish camera";
        // An incoming call without AllowedToSpeak may not speak, and the entity does not count as
        // its initiator, but publishing video is still allowed.
        QTest::newRow("incoming one-to-one, no camera")
            << quint32(CallEntity::Incoming) << false << 0 << CallTypes::Audio << 2 << false << "publish";
        // RequestedToSpeak without AllowedToSpeak gives a pending request and no right to speak.
        QTest::newRow("one-to-one meeting asking to speak")
            << quint32(CallEntity::Meeting | CallEntity::Incoming | CallEntity::RequestedToSpeak) << false
            << 0 << CallTypes::Video << 2 << true << "pending publish camera meeting";
        // The probe reports a camera here, yet neither "publish" nor "camera" is expected: having
        // a device is not enough.
        QTest::newRow("audio conference without its record")
            << quint32(CallEntity::AllowedToSpeak) << true << 1 << CallTypes::Audio << 2 << true
            << "initiator speak moderated";
        QTest::newRow("broadcast viewer")
            << quint32(CallEntity::Incoming) << true << 2 << CallTypes::Video << 1 << true << "broadcast";
    }

    void predicates()
    {
        QFETCH(quint32, flags);
        QFETCH(bool, multiparty);
        QFETCH(int, kind);
        QFETCH(CallTypes, callType);
        QFETCH(int, role);
        QFETCH(bool, camera);
        QFETCH(QString, expected);
        // Makes the camera answer independent of the machine that runs the test. The value is
        // captured by copy, so the probe stays usable until cleanup() removes it.
        cvd::base::setVideoCaptureProbe([camera] { return camera; });
        CallEntity call;
        call.setFlag(flags, true);
        call.setMultiparty(multiparty);
        cvd::base::ConferenceCallParams params;
        params.type.kind = kind;
        call.setConferenceParams(params);
        call.setCallType(callType);
        call.setMediaRole(role);
        QStringList seen;
        const QList<std::pair<const char*, bool>> checks{
            {"initiator", call.isInitiator()},
            {"speak", call.canSpeak()},
            {"pending", call.hasPendingSpeakRequest()},
            {"publish", call.canPublishVideo()},
            {"camera", call.canUseCamera()},
            {"meeting", call.isOneToOneMeeting()},
            {"broadcast", call.isBroadcast()},
            {"moderated", call.isModerated()},
        };
        for (const auto& [name, on] : checks) {
            if (on) {
                seen << QString::fromLatin1(name);
            }
        }
        QCOMPARE(seen.join(u' '), expected);
    }

    // A valid call needs three things at once: a key that is not null, a type other than None and
    // a role other than -1. The last three rows each break one of them.
    void validity_data()
    {
        QTest::addColumn<CallKey>("key");
        QTest::addColumn<CallTypes>("callType");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("valid");
        QTest::newRow("pending key") << CallKey(1, PeerId(PeerId::User, 2), 0) << CallTypes::Video << 2
                                     << true;
        // The server's id is enough for a key, even with no organization and no peer.
        QTest::newRow("server id alone") << CallKey(0, PeerId(), 5) << CallTypes::Audio << 2 << true;
        QTest::newRow("null key") << CallKey(0, PeerId(PeerId::User, 2), 0) << CallTypes::Video << 2 << false;
        QTest::newRow("no type") << CallKey(1, PeerId(PeerId::User, 2), 5) << CallTypes::None << 2 << false;
        QTest::newRow("no role") << CallKey(1, PeerId(PeerId::User, 2), 5) << CallTypes::Video << -1 << false;
    }

    void validity()
    {
        QFETCH(CallKey, key);
        QFETCH(CallTypes, callType);
        QFETCH(int, role);
        QFETCH(bool, valid);
        CallEntity call;
        call.setKey(key);
        call.setCallType(callType);
        call.setMediaRole(role);
        QCOMPARE(call.isValid(), valid);
    }

    void durationAndStatistics()
    {
        qint64 now = 1000000;
        CallEntity call;
        // The clock counts in seconds and reads the local variable by reference, so the test moves
        // time by adding to it.
        call.setClock([&now] { return now; });
        QCOMPARE(call.duration(), 0);
        call.markActivated();
        now += 3600;
        QCOMPARE(call.duration(), 3600);
        call.countDisconnection();
        // A report is due only after two disconnections and at least 60 seconds of activity. The
        // 3600 seconds are long enough, so here the second disconnection decides.
        QVERIFY(!call.isStatisticsReportDue());
        call.countDisconnection();
        QVERIFY(call.isStatisticsReportDue());
        // The reset drops the activation, so two more disconnections make nothing due. It keeps
        // the test's clock, which the steps below rely on.
        call.reset();
        call.countDisconnection();
        call.countDisconnection();
        QVERIFY(!call.isStatisticsReportDue());
        // The disconnections counted before the activation still count. Time decides now: 59
        // seconds are too few, 60 are enough.
        call.markActivated();
        now += 59;
        QVERIFY(!call.isStatisticsReportDue());
        now += 1;
        QVERIFY(call.isStatisticsReportDue());
    }

    void subscriptionDiagnostics()
    {
        CallEntity call;
        QSignalSpy data(&call, &CallEntity::dataChanged);
        // Asking about an unknown subscription gives empty texts and must not create a record for
        // it.
        QVERIFY(call.offer(CallRtc::VideoSubscription, 42).isEmpty());
        QCOMPARE(call.subscriptionCount(), 0);
        QCOMPARE(call.report(CallRtc::VideoSubscription, false, 42),
                 QStringLiteral("\nOffer SDP:\n\n\nAnswer SDP:\n\n\nLocal ICE candidates:\n"
                                "\nRemote ICE candidates:\n\nStatistics:\n"));
        call.setOffer(CallRtc::VideoSubscription, QStringLiteral("o"), 42);
        QCOMPARE(call.subscriptionCount(), 1);
        QCOMPARE(call.subscriptionSubstream(42), cvd::CallVideoSubstream::None);
        // Without an id the offer of subscription 42 is not found; the lookup does not fall back
        // to some other subscription.
        QVERIFY(call.offer(CallRtc::VideoSubscription).isEmpty());
        call.setSubscriptionSubstream(42, cvd::CallVideoSubstream(2));
        call.setSubscriptionParticipant(42, CallParticipantId::forUser(0));
        call.setSubscriptionVideoMuted(42, false);
        // The four setters above give one signal in all, since user 0 and "not muted" are what a
        // new record already holds. The next three setters add one signal each.
        QCOMPARE(data.size(), 1);
        call.setSubscriptionSubstream(43, cvd::CallVideoSubstream::High);
        QCOMPARE(call.subscriptionSubstream(43), cvd::CallVideoSubstream::High);
        call.setSubscriptionParticipant(43, CallParticipantId::forUser(9));
        call.setSubscriptionParticipant(44, CallParticipantId::forUser(9));
        // Subscriptions 43 and 44 both carry user 9, and 43 is the one returned. Once it is
        // removed, 44 is found instead.
        QCOMPARE(call.subscriptionOf(CallParticipantId::forUser(9)), 43);
        QCOMPARE(data.size(), 4);
        // Clearing a connection empties its texts but keeps the subscription's record, so 42, 43
        // and 44 are still counted.
        call.clearConnection(CallRtc::VideoSubscription, 42);
        QVERIFY(call.offer(CallRtc::VideoSubscription, 42).isEmpty());
        QCOMPARE(call.subscriptionCount(), 3);
        call.removeSubscription(43);
        call.removeSubscription(43);
        QCOMPARE(call.subscriptionOf(CallParticipantId::forUser(9)), 44);
        // The clearing and the two removals add a single signal: removing a subscription that is
        // already gone stays silent.
        QCOMPARE(data.size(), 5);
    }

    // A peer's flood of candidates is kept up to one bound over all the call's connections and
    // their negotiations, logged once; a renegotiation keeps the newest candidates it is given and
    // frees no room; the next call starts afresh.
    void remoteCandidatesAreCappedPerCall()
    {
        CallEntity call;
        call.setKey(CallKey(3, PeerId(PeerId::Chat, 5), 9));
        call.setOffer(CallRtc::VideoSubscription, QStringLiteral("s"), 4);
        const QString candidate =
            QStringLiteral(R"({"sdpCandidateAttribute":"candidate:1","sdpMediaIndex":0})");
        // Fills the bound exactly, spread over three connections. With a bound of 100 that would
        // be 50 for OneToOne, 49 for subscription 4 and 1 for AudioRoom.
        const int half = CallEntity::MaxRemoteCandidates / 2;
        for (int i = 0; i < half; ++i) {
            QVERIFY(call.addRemoteCandidate(CallRtc::OneToOne, candidate));
        }
        for (int i = half; i < CallEntity::MaxRemoteCandidates - 1; ++i) {
            QVERIFY(call.addRemoteCandidate(CallRtc::VideoSubscription, candidate, 4));
        }
        QVERIFY(call.addRemoteCandidate(CallRtc::AudioRoom, candidate));
        // The log and the spy start once the bound is reached, so they see nothing but the
        // refusals.
        LogCapture log;
        QSignalSpy data(&call, &CallEntity::dataChanged);
        QVERIFY(!call.addRemoteCandidate(CallRtc::VideoPublish, candidate));
        QVERIFY(!call.addRemoteCandidate(CallRtc::OneToOne, candidate));
        QVERIFY(!call.addRemoteCandidate(CallRtc::VideoSubscription, candidate, 7));
        QVERIFY(call.remoteCandidates(CallRtc::VideoPublish).isEmpty());
        QCOMPARE(call.remoteCandidates(CallRtc::OneToOne).size(), half);
        // The refused candidate for subscription 7 must not create its record; only subscription 4
        // remains.
        QCOMPARE(call.subscriptionCount(), 1);
        QCOMPARE(data.size(), 0);
        // The first arg() fills %1 with the bound and leaves %2 in place, so the same text can be
        // completed below with the id of whichever call is running.
        const QString capped =
            QStringLiteral("remote candidates ignored, the call has taken %1 ( [callId] = %2 )")
                .arg(CallEntity::MaxRemoteCandidates);
        QCOMPARE(log.count("WARN", "calls::entity", capped.arg(9)), 1);
        QCOMPARE(log.lines().size(), 1);
        const QString newest = QStringLiteral(R"({"sdpCandidateAttribute":"candidate:2","sdpMediaIndex":0})");
        call.reset();
        call.setKey(CallKey(3, PeerId(PeerId::User, 5), 10));
        // Together with the newest candidate this makes one less than the bound, leaving room for
        // exactly one more.
        for (int i = 0; i < CallEntity::MaxRemoteCandidates - 2; ++i) {
            QVERIFY(call.addRemoteCandidate(CallRtc::OneToOne, candidate));
        }
        QVERIFY(call.addRemoteCandidate(CallRtc::OneToOne, newest));
        // The last argument is the number of candidates to keep, so just the newest one survives.
        call.clearConnection(CallRtc::OneToOne, 0, 1);
        QCOMPARE(call.remoteCandidates(CallRtc::OneToOne), QList<QString>{newest});
        QVERIFY(call.addRemoteCandidate(CallRtc::OneToOne, candidate));
        call.clearConnection(CallRtc::OneToOne);
        QVERIFY(call.remoteCandidates(CallRtc::OneToOne).isEmpty());
        // The list is empty by now, but the count of candidates taken is still at the bound.
        // Clearing a connection gives no room back; only a reset does.
        QVERIFY(!call.addRemoteCandidate(CallRtc::OneToOne, candidate));
        QCOMPARE(log.count("WARN", "calls::entity", capped.arg(10)), 1);
        call.reset();
        for (int i = 0; i < CallEntity::MaxRemoteCandidates; ++i) {
            QVERIFY(call.addRemoteCandidate(CallRtc::OneToOne, candidate));
        }
        QVERIFY(!call.addRemoteCandidate(CallRtc::OneToOne, candidate));
        // No key was set after the last reset, so the call id is logged as 0. The warning appears
        // again because the reset also makes it ready for the next call.
        QCOMPARE(log.count("WARN", "calls::entity", capped.arg(0)), 1);
    }

    void jsonReport()
    {
        CallEntity call;
        call.setOffer(CallRtc::OneToOne, QStringLiteral(R"({"isOffer":true,"sdpMessage":"v=0"})"));
        // Text that is not JSON goes into the report as a plain string, while valid JSON is
        // embedded as an object, as the offer and the remote candidate show.
        call.addLocalCandidate(CallRtc::OneToOne, QStringLiteral("not json"));
        call.addRemoteCandidate(CallRtc::OneToOne, QStringLiteral(R"({"sdpMediaIndex":0})"));
        const QJsonObject report =
            QJsonDocument::fromJson(call.report(CallRtc::OneToOne, true).toUtf8()).object();
        QCOMPARE(report.value("sdpOffer").toObject().value("sdpMessage").toString(), QStringLiteral("v=0"));
        // The fallback "absent" tells a missing entry from an empty one: the answer has to be
        // there as an empty string. In the same way, -1 below tells a missing index from index 0.
        QCOMPARE(report.value("sdpAnswer").toString(QStringLiteral("absent")), QString());
        QCOMPARE(report.value("iceCandidatesLocal").toArray().at(0).toString(), QStringLiteral("not json"));
        QCOMPARE(
            report.value("iceCandidatesRemote").toArray().at(0).toObject().value("sdpMediaIndex").toInt(-1),
            0);
        QVERIFY(report.contains("statictics"));
    }

    void fullReport()
    {
        CallEntity call;
        QCOMPARE(call.fullReport(), QString());
        call.setOffer(CallRtc::OneToOne, QStringLiteral("o"));
        QVERIFY(call.fullReport().startsWith(
            QStringLiteral("=============\nCommon\n=============\n\nOffer SDP:\no\n")));
        // The one-to-one offer is still stored, but a multiparty report is built from other
        // connections, so nothing is left to show.
        call.setMultiparty(true);
        QCOMPARE(call.fullReport(), QString());
        call.setOffer(CallRtc::VideoPublish, QStringLiteral("p"));
        call.setOffer(CallRtc::VideoSubscription, QStringLiteral("s"), 5);
        call.setSubscriptionParticipant(5, CallParticipantId::forUser(77));
        // Subscription 2 is added after 5 but must come before it in the report: the order follows
        // the id. It has no participant and therefore shows "rid_0".
        call.setOffer(CallRtc::VideoSubscription, QStringLiteral("s"), 2);
        const QString text = call.fullReport();
        const qsizetype publish = text.indexOf(QStringLiteral("\nVideoPublish\n"));
        const qsizetype second = text.indexOf(QStringLiteral("\nVideoSub_2_rid_0\n"));
        const qsizetype fifth = text.indexOf(QStringLiteral("\nVideoSub_5_rid_77\n"));
        // A missing heading gives -1. The first test catches that for the publish section, and the
        // chain of comparisons catches it for the other two.
        QVERIFY(publish >= 0 && publish < second && second < fifth);
        // A connection with nothing stored gets no section of its own.
        QVERIFY(!text.contains(QStringLiteral("AudioRoom")));
    }
};

QTEST_GUILESS_MAIN(TestCallEntity)
#include "tst_callentity.moc"

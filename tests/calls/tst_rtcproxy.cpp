/*
 * Checks RtcProxy without making a real connection. The media flags come from a static function,
 * so a table of rows fills a CallEntity with the properties that decide them and compares the
 * resulting number. The other tests construct a proxy that is given no connection and look at what
 * it returns, emits and logs. The camera probe and the calls configuration are set outside the
 * objects under test, so a test that changes one has to put it back for those that follow.
 */
#include "../support/logcapture.h"
#include "base/calls/callentity.h"
#include "base/calls/videocapture.h"
#include "calls/rtcproxy.h"
#include "core/globalconfig.h"

#include <QSignalSpy>
#include <QtTest>

using cvd::CallRtc;
using cvd::CallTypes;
using cvd::calls::CallEntity;
using cvd::calls::RtcProxy;

// The media flags each kind of connection is set up with, and a proxy that has no connection.
class TestRtcProxy : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each data row as well as after each plain test, so the probe
    // installed for one row does not answer for the next.
    void cleanup() { cvd::base::setVideoCaptureProbe({}); }

    // The expected numbers are sums of bits, and neighbouring rows differ in one input where
    // possible, so a wrong sum points to its cause. Losing the camera turns 7 into 5, which takes
    // off 2; an audio call turns 7 into 23, which adds 16.
    void mediaFlags_data()
    {
        QTest::addColumn<int>("rtc");
        QTest::addColumn<bool>("multiparty");
        QTest::addColumn<int>("kind");
        QTest::addColumn<CallTypes>("callType");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<int>("flags");
        QTest::newRow("one-to-one video") << 0 << false << 0 << CallTypes::Video << 2 << true << 7;
        QTest::newRow("one-to-one without a camera")
            << 0 << false << 0 << CallTypes::Video << 2 << false << 5;
        QTest::newRow("one-to-one audio") << 0 << false << 0 << CallTypes::Audio << 2 << true << 23;
        QTest::newRow("one-to-one screen") << 0 << false << 0 << CallTypes::ScreenSharing << 2 << false << 37;
        QTest::newRow("audio room") << 1 << true << 0 << CallTypes::Video << 2 << true << 321;
        QTest::newRow("audio room of an audio conference")
            << 1 << true << 0 << CallTypes::Audio << 2 << true << 337;
        // Same inputs as the audio room row except for multiparty, which alone takes 321 down to
        // 0. The last row checks the same for a subscription.
        QTest::newRow("audio room of a one-to-one call")
            << 1 << false << 0 << CallTypes::Video << 2 << true << 0;
        QTest::newRow("video publication") << 2 << true << 0 << CallTypes::Video << 2 << true << 454;
        QTest::newRow("broadcast publication") << 2 << true << 2 << CallTypes::Video << 0 << true << 455;
        QTest::newRow("audio conference publication: no video")
            << 2 << true << 0 << CallTypes::Audio << 2 << true << 448;
        // Differs from the broadcast row in the role alone, and that takes 6 off 455. The audio
        // conference row lies below the video publication by the same 6, from 454 to 448.
        QTest::newRow("viewer's publication") << 2 << true << 2 << CallTypes::Video << 1 << true << 449;
        QTest::newRow("subscription") << 3 << true << 0 << CallTypes::Video << 2 << true << 256;
        QTest::newRow("subscription, screen sharing")
            << 3 << true << 0 << CallTypes::ScreenSharing << 2 << true << 288;
        QTest::newRow("subscription of a one-to-one call")
            << 3 << false << 0 << CallTypes::Video << 2 << true << 0;
    }

    void mediaFlags()
    {
        QFETCH(int, rtc);
        QFETCH(bool, multiparty);
        QFETCH(int, kind);
        QFETCH(CallTypes, callType);
        QFETCH(int, role);
        QFETCH(bool, camera);
        QFETCH(int, flags);
        // The lambda copies the row's value, so it stays valid after this function's locals are
        // gone and until cleanup() replaces it.
        cvd::base::setVideoCaptureProbe([camera] { return camera; });
        CallEntity call;
        call.setMultiparty(multiparty);
        cvd::base::ConferenceCallParams params;
        params.type.kind = kind;
        call.setConferenceParams(params);
        call.setCallType(callType);
        call.setMediaRole(role);
        QCOMPARE(RtcProxy::mediaFlags(CallRtc(rtc), call), flags);
    }

    // A local candidate the filter drops is logged without its address.
    void aSkippedLocalCandidateHidesItsAddress()
    {
        cvd::config::CallsConfig calls;
        // The candidate below is a udp one, so switching UDP off is what makes the filter drop it.
        calls.setUdpEnabled(false);
        cvd::config::setCallsConfig(calls);
        RtcProxy proxy(CallRtc::OneToOne, 0);
        QSignalSpy ready(&proxy, &RtcProxy::candidateReady);
        LogCapture log(1);
        proxy.onLocalCandidate(0, "0", "candidate:1 1 udp 2015363327 192.0.2.1 55000 typ host");
        QVERIFY(ready.isEmpty());
        const QString lines = log.lines().join(QString());
        QVERIFY2(lines.contains(QLatin1String("local candidate skipped")), qPrintable(lines));
        QVERIFY2(!lines.contains(QLatin1String("192.0.2.1")), qPrintable(lines));
        cvd::config::setCallsConfig(cvd::config::CallsConfig());
    }

    // Without a connection the proxy refuses every payload and renegotiates nothing.
    void withoutConnection()
    {
        RtcProxy proxy(CallRtc::OneToOne, 0);
        QSignalSpy closed(&proxy, &RtcProxy::closed);
        QVERIFY(!proxy.hasConnection());
        // This payload and the candidate below have the members their parsers ask for, so the
        // refusal comes from the missing connection and not from malformed text.
        QVERIFY(!proxy.setRemoteSdp(QStringLiteral(R"({"sdpMessage":"v=0"})"), true));
        QVERIFY(
            !proxy.addRemoteCandidate(QStringLiteral(R"({"sdpCandidateAttribute":"c","sdpMediaIndex":0})")));
        QVERIFY(!proxy.renderer(cvd::rtclib::RemoteVideoRenderer));
        proxy.onConnectionEvent();
        proxy.onRenegotiationNeeded({});
        QCOMPARE(proxy.state(), int(RtcProxy::None));
        QVERIFY(!proxy.remoteSdpSet());
        // Closing a proxy that had nothing open must not announce a close, hence the count of 0.
        proxy.close();
        QCOMPARE(closed.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRtcProxy)
#include "tst_rtcproxy.moc"

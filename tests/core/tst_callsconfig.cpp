/*
 * Pins down the default values of CallsConfig, its handling of known and unknown names, and the
 * addresses that isValidTurnUrl() accepts. Log output is part of the contract: ordinary reads and
 * writes stay silent, while an unknown name produces an error line. For that reason a log capture
 * is set up before and dropped after every test run, and the tests read its lines. Each test
 * builds its own configuration, so no setting carries over from one to the next.
 */
#include "core/applog.h"
#include "core/callsconfig.h"
#include "core/turnconfig.h"
#include "tests/support/logcapture.h"

#include <QtTest>

#include <optional>

using namespace cvd;
using namespace cvd::config;

class TestCallsConfig : public QObject
{
    Q_OBJECT

private:
    // Optional, so that the capture can be created and destroyed around each test instead of
    // living as long as the test object.
    std::optional<LogCapture> m_log;

private slots:
    // QtTest calls init() and cleanup() around every data row as well, so each row starts with a
    // new capture.
    void init() { m_log.emplace(); }

    void cleanup() { m_log.reset(); }

    void defaults()
    {
        const CallsConfig c;
        QVERIFY(c.udpEnabled());
        QVERIFY(c.tcpEnabled());
        QVERIFY(!c.h264Enabled());
        QVERIFY(!c.extendedLogsEnabled());
        QVERIFY(c.videoCaptureDevice().isEmpty());
        QCOMPARE(c.cameraResolution(), quint8(0));
        QCOMPARE(c.videoLayering(), quint8(0));
        QCOMPARE(c.micProblemNotifySeconds(), 15);
        QVERIFY(c.micProblemSound());
        QVERIFY(c.showMicProblemDialog());
        QCOMPARE(c.iceCandidateTypes(), (QMap<QString, bool>{{QStringLiteral("host"), true},
                                                             {QStringLiteral("srflx"), true},
                                                             {QStringLiteral("prflx"), true},
                                                             {QStringLiteral("relay"), true}}));
        // 19 is the 16 features that start enabled plus the 3 that start disabled, as listed in
        // defaultFeatures_data(). A new default feature means changing this number, that list and
        // the totals in the tests below.
        QCOMPARE(c.features().size(), 19);
        QVERIFY(m_log->lines().isEmpty());
    }

    void defaultFeatures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        for (const char* name :
             {"continualIceGathering", "echoCancellation", "googEchoCancellation",
              "extendedFilterEchoCancellation", "daEchoCancellation", "autoGainControl", "noiseSuppression",
              "intelligibilityEnhancer", "levelControl", "highpassFilter", "audioMirroring", "noiseReduction",
              "enableGCMCryptoSuitesForSrtp", "sdpRemoveExperimentalExtensions",
              "sdpOfferAddRtpHdrextEncrypt", "screencastMouseCursorCapturing"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        }
        for (const char* name :
             {"enableEncryptedRtpHeader", "desktopPeerVP9CodecPreference", "videoStatsVisible"}) {
            QTest::newRow(name) << QString::fromLatin1(name) << false;
        }
    }
    void defaultFeatures()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        CallsConfig c;
        QCOMPARE(c.getFeature(name), enabled);
        // Writing the opposite of the default proves that the setter takes effect for both kinds
        // of row: true becomes false and false becomes true.
        c.setFeature(name, !enabled);
        QCOMPARE(c.getFeature(name), !enabled);
        // A misspelt name in the table would leave an error line here, so silence confirms that
        // the name is known.
        QVERIFY(m_log->lines().isEmpty());
    }

    void unknownNames_data()
    {
        QTest::addColumn<bool>("candidate");
        QTest::addColumn<QString>("getText");
        QTest::addColumn<QString>("setText");
        // The expected texts include the method name, so renaming a method or rewording its
        // message has to be matched here.
        QTest::newRow("feature") << false << "getFeature() unknown feature => bogus"
                                 << "setFeature() unknown feature => bogus";
        QTest::newRow("candidate type") << true << "isIceCandidateEnabled() unknown type => bogus"
                                        << "setIceCandidateEnabled() unknown type => bogus";
    }
    void unknownNames()
    {
        QFETCH(bool, candidate);
        QFETCH(QString, getText);
        QFETCH(QString, setText);
        CallsConfig c;
        const QString name = QStringLiteral("bogus");
        // An unknown name reads as false, the same answer as for a disabled one; only the log
        // tells them apart.
        QVERIFY(!(candidate ? c.isIceCandidateEnabled(name) : c.getFeature(name)));
        if (candidate) {
            c.setIceCandidateEnabled(name, true);
        } else {
            c.setFeature(name, true);
        }
        // Setting an unknown name must not add it, so the sizes stay at 19 and 4 even though true
        // was passed.
        QCOMPARE(c.features().size(), 19);
        QCOMPARE(c.iceCandidateTypes().size(), 4);
        // One line comes from the read and one from the write, in that order, which the index
        // checks below rely on.
        QCOMPARE(m_log->lines().size(), 2);
        // Comparing only the end leaves out whatever the logger writes before the level, while the
        // newline shows that nothing follows the message.
        QVERIFY(
            m_log->lines().at(0).endsWith(QLatin1String(" - ERROR - calls::config - ") + getText + u'\n'));
        QVERIFY(
            m_log->lines().at(1).endsWith(QLatin1String(" - ERROR - calls::config - ") + setText + u'\n'));
    }

    void mergeAddsAndKeepsDefaults()
    {
        CallsConfig c;
        // Unlike setFeature(), merging accepts names that are not known yet. One entry overwrites
        // an existing feature and the other is new, so the size goes from 19 to 20.
        c.mergeFeatures(
            {{QStringLiteral("echoCancellation"), false}, {QStringLiteral("futureSwitch"), true}});
        QCOMPARE(c.features().size(), 20);
        QVERIFY(!c.getFeature(QStringLiteral("echoCancellation")));
        QVERIFY(c.getFeature(QStringLiteral("futureSwitch")));
        // A feature absent from the merged map keeps its default; the merge does not replace the
        // whole set.
        QVERIFY(c.getFeature(QStringLiteral("noiseSuppression")));
    }

    void copiesAreIndependent()
    {
        CallsConfig a;
        CallsConfig b = a;
        // Both maps are changed in the copy only, because a shared map in either place would let
        // the change show through in the original.
        b.setFeature(QStringLiteral("echoCancellation"), false);
        b.setIceCandidateEnabled(QStringLiteral("relay"), false);
        QVERIFY(a.getFeature(QStringLiteral("echoCancellation")));
        QVERIFY(a.isIceCandidateEnabled(QStringLiteral("relay")));
    }

    void turnUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("turn") << "turn:turn.example.com" << true;
        QTest::newRow("turns with port") << "turns:turn.example.com:5349" << true;
        QTest::newRow("stun") << "stun:stun.example.com:3478" << true;
        QTest::newRow("transport query") << "turn:turn.example.com:3478?transport=udp" << true;
        QTest::newRow("ip address") << "turn:10.0.0.1:3478" << true;
        // The host needs a dot, so a bare name is refused, and the next row shows that adding a
        // port does not help.
        QTest::newRow("no dot") << "turn:localhost" << false;
        QTest::newRow("no dot with port") << "turn:localhost:3478" << false;
        QTest::newRow("other scheme") << "http:turn.example.com" << false;
        // The scheme is matched case-sensitively, so callers must pass it in lower case.
        QTest::newRow("upper case scheme") << "TURN:turn.example.com" << false;
        QTest::newRow("blank after colon") << "turn: turn.example.com" << false;
        QTest::newRow("blank in host") << "turn:turn.exa mple.com" << false;
        // A dot somewhere after the scheme is not enough: here the slash comes first, and in the
        // next row nothing stands before the dot.
        QTest::newRow("slash before dot") << "turn:a/b.example.com" << false;
        QTest::newRow("leading dot") << "turn:.example.com" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("scheme only") << "turn:" << false;
    }
    void turnUrl()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(isValidTurnUrl(address), valid);
    }
};

QTEST_APPLESS_MAIN(TestCallsConfig)
#include "tst_callsconfig.moc"

/*
 * Checks three translations of the calls module that need no call or media: which ICE candidates
 * pass the configured filter, how call flags and settings become the options of a connection, and
 * how messages of the calls library reach the application log. The cases are tables of rows, each
 * run on its own. The filter reads the global calls configuration, which is therefore put back to
 * its defaults before each row, while the option tests build a local configuration and pass it in.
 * Log output is captured in memory and compared as text.
 */
#include "../support/logcapture.h"
#include "calls/callsmodule.h"
#include "calls/logcategories.h"
#include "core/globalconfig.h"

#include <QTest>

using namespace cvd;
using namespace cvd::calls;

class TestCallsModule : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row, not just before each function. The filter rows write
    // their switches into the global configuration, so without the reset the row that disables
    // "relay" would still have it disabled in the row after it.
    void init() { config::setCallsConfig(config::CallsConfig()); }

    void filterIceCandidate_data()
    {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<bool>("udp");
        QTest::addColumn<bool>("tcp");
        QTest::addColumn<QString>("disabledType");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("logged");

        const QString host = QStringLiteral("candidate:1 1 udp 2015363327 192.0.2.1 55000 typ host");
        const QString relay =
            QStringLiteral("candidate:4 1 udp 16777215 198.51.100.7 3478 typ relay raddr 0.0.0.0 rport 0");
        const QString tcp =
            QStringLiteral("candidate:2 1 tcp 1015021823 192.0.2.1 9 typ host tcptype active");
        const QString unknown = QStringLiteral("filterIceCandidate() unknown format: %0");
        const QString noTyp = QStringLiteral("filterIceCandidate() unable to find 'typ' token: %0");
        QTest::newRow("host kept") << host << true << true << QString() << true << QString();
        // With UDP off and TCP on, a well-formed "udp" candidate is dropped, and the empty last
        // column says that a drop is silent: an error line is expected just for candidates that
        // cannot be parsed.
        QTest::newRow("udp off drops") << host << false << true << QString() << false << QString();
        QTest::newRow("tcp off keeps udp") << host << true << false << QString() << true << QString();
        QTest::newRow("tcp off drops tcp") << tcp << true << false << QString() << false << QString();
        QTest::newRow("relay off drops relay") << relay << true << true << "relay" << false << QString();
        QTest::newRow("relay off keeps host") << host << true << true << "relay" << true << QString();
        // The transport is compared with its case, so "UDP" does not match the disabled "udp" and
        // the candidate stays although UDP is off.
        QTest::newRow("upper case UDP not dropped")
            << QStringLiteral("candidate:1 1 UDP 2015363327 192.0.2.1 55000 typ host") << false << true
            << QString() << true << QString();
        // Splitting at blanks gives seven parts, with "typ" the last. Both transports are off in
        // the row that uses it and the candidate is still kept, so the check of the part count has
        // to come before the transport check.
        const QString seven = QStringLiteral("candidate:1 1 udp 2015363327 192.0.2.1 55000 typ");
        // The malformed candidate is logged without its address.
        const auto hidden = [](QString text) {
            return text.replace(QStringLiteral("192.0.2.1"), QStringLiteral("x.x.x.x"));
        };
        QTest::newRow("seven parts kept")
            << seven << false << false << QString() << true << unknown.arg(hidden(seven));
        // Eight parts pass the count check, but "typ" stands at index 7 with no type after it.
        // That is reported as a missing token, and the candidate is kept.
        const QString lastTyp = QStringLiteral("candidate:1 1 tcp 2015363327 192.0.2.1 55000 x typ");
        QTest::newRow("typ last kept")
            << lastTyp << true << true << QString() << true << noTyp.arg(hidden(lastTyp));
        const QString missingTyp = QStringLiteral("candidate:1 1 udp 2015363327 192.0.2.1 55000 type host");
        QTest::newRow("typ missing kept")
            << missingTyp << true << true << QString() << true << noTyp.arg(hidden(missingTyp));
        // Empty parts count: a double blank shifts the transport out of place.
        const QString doubled = QStringLiteral("candidate:1  1 udp 2015363327 192.0.2.1 55000 typ host");
        // The parts are "candidate:1", an empty one, "1", "udp" and so on. Index 2 then holds "1"
        // instead of "udp", so turning UDP off does not drop the candidate. The type is still
        // found after "typ", hence no error line.
        QTest::newRow("empty part kept") << doubled << false << true << QString() << true << QString();
        // A type that was read but is not a known one is dropped without a line, unlike a type
        // that could not be found, which keeps the candidate and logs an error.
        const QString unknownType = QStringLiteral("candidate:1 1 udp 2015363327 192.0.2.1 55000 typ weird");
        QTest::newRow("unknown type dropped")
            << unknownType << true << true << QString() << false << QString();
    }

    void filterIceCandidate()
    {
        QFETCH(QString, candidate);
        QFETCH(bool, udp);
        QFETCH(bool, tcp);
        QFETCH(QString, disabledType);
        QFETCH(bool, kept);
        QFETCH(QString, logged);

        config::CallsConfig& calls = config::callsConfig();
        calls.setUdpEnabled(udp);
        calls.setTcpEnabled(tcp);
        if (!disabledType.isEmpty()) {
            calls.setIceCandidateEnabled(disabledType, false);
        }
        // The capture starts after the switches are set, so what it holds comes from the filter
        // call.
        LogCapture log;
        QCOMPARE(calls::filterIceCandidate(candidate), kept);
        QVERIFY(!log.lines().join(QString()).contains(QLatin1String("192.0.2.1")));
        if (!logged.isEmpty()) {
            QVERIFY(log.contains("ERROR", logcat::CallsModule, logged));
        } else {
            QVERIFY(log.lines().filter(QStringLiteral("calls::module")).isEmpty());
        }
    }

    void connectionOptions_data()
    {
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<int>("layeringChoice");
        QTest::addColumn<int>("wantResolution");
        QTest::addColumn<int>("wantLayering");
        QTest::addColumn<bool>("multiparty");
        QTest::addColumn<bool>("echoCancellation");
        QTest::addColumn<bool>("hdrextEncrypt");

        // Row values are, in order: flags, configured resolution, configured layering, then the
        // expected resolution, layering, multiparty, echo cancellation and header extension
        // encryption. A resolution of 3 is passed on and 4 falls back to 0. With the layered flag
        // the layering choices 0, 1, 2, 3 and 4 become 3, 0, 1, 2 and 3, and an unknown choice
        // such as 9 becomes 0. Without the flag, choice 2 gives 0.
        const quint32 layered = connection::LayeredVideo;
        QTest::newRow("plain") << 0u << 0 << 0 << 0 << 0 << false << true << true;
        QTest::newRow("vga") << 0u << 1 << 0 << 1 << 0 << false << true << true;
        QTest::newRow("full hd") << 0u << 3 << 0 << 3 << 0 << false << true << true;
        QTest::newRow("resolution out of range") << 0u << 4 << 0 << 0 << 0 << false << true << true;
        QTest::newRow("layering ignored without flag") << 0u << 0 << 2 << 0 << 0 << false << true << true;
        QTest::newRow("layered auto") << layered << 0 << 0 << 0 << 3 << false << true << true;
        QTest::newRow("layered none") << layered << 0 << 1 << 0 << 0 << false << true << true;
        QTest::newRow("layered rid") << layered << 0 << 2 << 0 << 1 << false << true << true;
        QTest::newRow("layered munging") << layered << 0 << 3 << 0 << 2 << false << true << true;
        QTest::newRow("layered svc") << layered << 0 << 4 << 0 << 3 << false << true << true;
        QTest::newRow("layered unknown") << layered << 0 << 9 << 0 << 0 << false << true << true;
        // The multiparty flag turns the header extension encryption off although the configuration
        // has it on by default. The echo cancellation flag below works the same way on its own
        // option.
        QTest::newRow("multiparty") << quint32(connection::Multiparty) << 0 << 0 << 0 << 0 << true << true
                                    << false;
        QTest::newRow("no echo cancellation")
            << quint32(connection::NoEchoCancellation) << 0 << 0 << 0 << 0 << false << false << true;
        QTest::newRow("broadcast publication")
            << quint32(connection::Multiparty | connection::NoEchoCancellation | connection::LayeredVideo)
            << 2 << 0 << 2 << 3 << true << false << false;
    }

    void connectionOptions()
    {
        QFETCH(quint32, flags);
        QFETCH(int, resolution);
        QFETCH(int, layeringChoice);
        QFETCH(int, wantResolution);
        QFETCH(int, wantLayering);
        QFETCH(bool, multiparty);
        QFETCH(bool, echoCancellation);
        QFETCH(bool, hdrextEncrypt);

        // A local configuration starts from the defaults, so a row changes just the two values set
        // here, and the frame rates 25 and 5 are the defaults expected in each row.
        config::CallsConfig calls;
        calls.setCameraResolution(quint8(resolution));
        calls.setVideoLayering(quint8(layeringChoice));
        const rtclib::ConnectionOptions options = calls::connectionOptions(flags, calls);
        QCOMPARE(options.cameraResolution, wantResolution);
        QCOMPARE(options.videoLayering, wantLayering);
        QCOMPARE(options.cameraFrameRate, 25);
        QCOMPARE(options.screenFrameRate, 5);
        QCOMPARE(options.multiparty, multiparty);
        QCOMPARE(options.echoCancellation, echoCancellation);
        QCOMPARE(options.sdpOfferAddRtpHdrextEncrypt, hdrextEncrypt);
    }

    // Each switch of the record follows the configuration's switch of its name.
    void connectionOptionsSwitches_data()
    {
        QTest::addColumn<QString>("feature");
        QTest::addColumn<int>("field");
        // The position of a name is the index into the array of fields in the test function, so
        // both lists must keep the same order. "echoCancellation" is at index 3 and is compared
        // with fields[3]. A new switch goes to the same place in both.
        const char* names[] = {"screencastMouseCursorCapturing",
                               "desktopPeerVP9CodecPreference",
                               "continualIceGathering",
                               "echoCancellation",
                               "autoGainControl",
                               "noiseSuppression",
                               "highpassFilter",
                               "audioMirroring",
                               "enableEncryptedRtpHeader",
                               "enableGCMCryptoSuitesForSrtp",
                               "sdpRemoveExperimentalExtensions",
                               "sdpOfferAddRtpHdrextEncrypt"};
        int field = 0;
        for (const char* name : names) {
            QTest::newRow(name) << QString::fromLatin1(name) << field++;
        }
    }

    void connectionOptionsSwitches()
    {
        QFETCH(QString, feature);
        QFETCH(int, field);
        // Both values are tried, so a field that ignores its switch fails for one of them whatever
        // its default is. The flags are 0 because the multiparty and echo flags would override two
        // of these switches.
        for (const bool value : {false, true}) {
            config::CallsConfig calls;
            calls.setFeature(feature, value);
            const rtclib::ConnectionOptions o = calls::connectionOptions(0, calls);
            const bool fields[] = {o.screencastMouseCursorCapturing,
                                   o.desktopPeerVP9CodecPreference,
                                   o.continualIceGathering,
                                   o.echoCancellation,
                                   o.autoGainControl,
                                   o.noiseSuppression,
                                   o.highpassFilter,
                                   o.audioMirroring,
                                   o.enableEncryptedRtpHeader,
                                   o.enableGCMCryptoSuitesForSrtp,
                                   o.sdpRemoveExperimentalExtensions,
                                   o.sdpOfferAddRtpHdrextEncrypt};
            QCOMPARE(fields[field], value);
        }
    }

    void logBridge_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("levelName");
        QTest::addColumn<QString>("line");
        // The blanks around the text and its line end are expected to be gone from the logged
        // line. Levels 0, 1 and 2 have names of their own, and other numbers, negative ones
        // included, are logged as CRITICAL.
        QTest::newRow("info") << 0 << QByteArray("  ice gathering done \n") << "INFO"
                              << "ice gathering done";
        QTest::newRow("warning") << 1 << QByteArray("late packet") << "WARN"
                                 << "late packet";
        QTest::newRow("error") << 2 << QByteArray("no codec") << "ERROR"
                               << "no codec";
        QTest::newRow("other") << 7 << QByteArray("odd") << "CRITICAL"
                               << "odd";
        QTest::newRow("negative") << -1 << QByteArray("odd") << "CRITICAL"
                                  << "odd";
        // The library hands over bytes: C3 A9 must be decoded as UTF-8 into the single character
        // é, not into two Latin-1 characters.
        QTest::newRow("utf-8") << 0 << QByteArray("caf\xc3\xa9") << "INFO" << QStringLiteral("caf\u00e9");
    }

    void logBridge()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, text);
        QFETCH(QString, levelName);
        QFETCH(QString, line);
        {
            // At log level 0 the bridge writes nothing, errors included. The block ends this
            // capture before the one with level 1 starts, where the same message must give exactly
            // one line.
            LogCapture normal(0);
            rtcLogBridge(level, text.constData());
            QVERIFY(normal.lines().isEmpty());
        }
        LogCapture extended(1);
        rtcLogBridge(level, text.constData());
        QCOMPARE(extended.lines().size(), 1);
        QVERIFY(extended.contains(levelName.toLatin1().constData(), logcat::Rtclib, line));
    }
};

QTEST_GUILESS_MAIN(TestCallsModule)
#include "tst_callsmodule.moc"

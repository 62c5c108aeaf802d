/*
 * Tests the functions that write, read and censor signaling payloads, all of them text in and text
 * or a small struct out, with no call involved. Each test is a table of rows and a short body that
 * compares. Writing is pinned byte for byte, while reading is lenient about extra or absent
 * members but strict about the type of the text it needs. Redaction is tried on bare SDP, on JSON
 * and on JSON that is cut short, since the text to be logged may be any of these.
 */
#include "calls/signalingpayloads.h"

#include <QtTest>

using namespace cvd::calls;

// The JSON texts offers, answers and candidates travel in, and what of them reaches the log.
class TestSignalingPayloads : public QObject
{
    Q_OBJECT

private slots:
    // The payloads are built here, while the rows are made, and the body only compares them as
    // UTF-8. The bytes fix the member order, the lack of spaces and the escapes: the CR LF and the
    // quotes inside the SDP must come out as backslash sequences.
    void writtenBytes_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("offer")
            << payload::description(QStringLiteral("v=0\r\ns=\"-\""), true)
            << QByteArray("{\"isOffer\":true,\"sdpMessage\":\"v=0\\r\\ns=\\\"-\\\"\",\"tieBreaker\":\"\"}");
        QTest::newRow("answer") << payload::description(QStringLiteral("v=0"), false)
                                << QByteArray(R"({"isOffer":false,"sdpMessage":"v=0","tieBreaker":""})");
        QTest::newRow("candidate")
            << payload::candidate(QStringLiteral("candidate:1 1 udp 2122260223 10.0.0.2 50000 typ host"), 1)
            << QByteArray(
                   R"({"sdpCandidateAttribute":"candidate:1 1 udp 2122260223 10.0.0.2 50000 typ host",)"
                   R"("sdpMediaIndex":1})");
    }

    void writtenBytes()
    {
        QFETCH(QString, written);
        QFETCH(QByteArray, bytes);
        QCOMPARE(written.toUtf8(), bytes);
    }

    // An empty result is how sdpOf() reports that it found no usable message: a number is not
    // turned into text, and SDP outside a JSON object is not passed through as it is.
    void sdpRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sdp");
        QTest::newRow("offer") << R"({"isOffer":true,"sdpMessage":"v=0","tieBreaker":""})"
                               << "v=0";
        QTest::newRow("only the message matters") << R"({"sdpMessage":"v=1"})"
                                                  << "v=1";
        QTest::newRow("message a number") << R"({"sdpMessage":5})"
                                          << "";
        QTest::newRow("plain SDP") << "v=0\r\no=- 1 1 IN IP4 0.0.0.0"
                                   << "";
        QTest::newRow("an array") << R"(["v=0"])"
                                  << "";
        QTest::newRow("no message") << R"({"isOffer":true})"
                                    << "";
    }

    void sdpRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, sdp);
        QCOMPARE(payload::sdpOf(text), sdp);
    }

    void candidateAccepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<int>("index");
        QTest::newRow("well formed") << R"({"sdpCandidateAttribute":"c","sdpMediaIndex":2})" << true << "c"
                                     << 2;
        // The index has to be present but need not be a number: the text "1" is accepted and read
        // as 0, not converted to 1. Without the member, as in the next row, the candidate is
        // refused.
        QTest::newRow("index as text")
            << R"({"sdpCandidateAttribute":"c","sdpMediaIndex":"1"})" << true << "c" << 0;
        QTest::newRow("index missing") << R"({"sdpCandidateAttribute":"c"})" << false << "" << 0;
        QTest::newRow("attribute a number")
            << R"({"sdpCandidateAttribute":1,"sdpMediaIndex":0})" << false << "" << 0;
        QTest::newRow("not JSON") << "candidate:1 1 udp" << false << "" << 0;
    }

    void candidateAccepted()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, attribute);
        QFETCH(int, index);
        // Checked on refusal too: the attribute must then be empty and the index 0, so a refused
        // text leaves no half-read candidate behind.
        payload::Candidate candidate;
        QCOMPARE(payload::parseCandidate(text, &candidate), accepted);
        QCOMPARE(candidate.attribute, attribute);
        QCOMPARE(candidate.mediaIndex, index);
    }

    void redacted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        // Only the password's value goes. The user fragment and the lines around it stay, so the
        // log remains useful.
        QTest::newRow("ICE password in an SDP")
            << "a=ice-ufrag:abcd\r\na=ice-pwd:s3cr3tPassw0rd+/x\r\na=mid:0\r\n"
            << "a=ice-ufrag:abcd\r\na=ice-pwd:<hidden>\r\na=mid:0\r\n";
        // In a raw string literal \r\n is four characters, the JSON escapes themselves. The hidden
        // value must therefore end at the backslash of \r, or the rest of the payload would be
        // swallowed.
        QTest::newRow("ICE password inside a payload")
            << R"({"sdpMessage":"a=ice-pwd:s3cr3t\r\na=fingerprint:sha-256 AB:CD:EF\r\n"})"
            << R"({"sdpMessage":"a=ice-pwd:<hidden>\r\na=fingerprint:<hidden>\r\n"})";
        // Both the candidate's own address and the related one after raddr are masked; ports,
        // priority and type are kept.
        QTest::newRow("candidate addresses")
            << "candidate:2 1 udp 1686052607 203.0.113.7 61000 typ srflx raddr 192.168.1.20 rport 50000"
            << "candidate:2 1 udp 1686052607 x.x.x.x 61000 typ srflx raddr x.x.x.x rport 50000";
        QTest::newRow("IPv6 connection line") << "c=IN IP6 2001:db8::1\r\n"
                                              << "c=IN IP6 x:x\r\n";
        QTest::newRow("nothing secret") << "a=rtpmap:96 VP8/90000"
                                        << "a=rtpmap:96 VP8/90000";
        // JSON may write "/" as a backslash and "/", and any character as a hexadecimal escape.
        QTest::newRow("escaped slash in a password")
            << R"({"sdpMessage":"a=ice-pwd:ab\/cdSECRET\r\na=mid:0\r\n"})"
            << R"({"sdpMessage":"a=ice-pwd:<hidden>\r\na=mid:0\r\n"})";
        QTest::newRow("escaped name and address")
            << R"({"sdpMessage":"a\u003dice-pwd:SECRET\r\nc=IN IP4 \u0031\u0039\u0032.0.2.1\r\n"})"
            << R"({"sdpMessage":"a=ice-pwd:<hidden>\r\nc=IN IP4 x.x.x.x\r\n"})";
        // The text ends inside the string, so it does not parse as JSON. The password must still
        // be hidden past its escaped slash, up to the escaped line end.
        QTest::newRow("escaped slash in a payload cut short")
            << "{\"sdpMessage\":\"a=ice-pwd:ab\\/cdSECRET\\r\\na=mid"
            << "{\"sdpMessage\":\"a=ice-pwd:<hidden>\\r\\na=mid";
        QTest::newRow("candidate in an array")
            << R"([{"sdpCandidateAttribute":"candidate:1 1 udp 1 192.0.2.1 5000 typ host"}])"
            << R"([{"sdpCandidateAttribute":"candidate:1 1 udp 1 x.x.x.x 5000 typ host"}])";
    }

    void redacted()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(payload::redacted(text), logged);
        // Guards the expected column as well: a row that wrongly expects the password to survive
        // fails here. It works for rows whose secret contains the word SECRET in capitals, so
        // spell it that way in new ones.
        QVERIFY(!payload::redacted(text).contains(QLatin1String("SECRET")));
    }
};

QTEST_GUILESS_MAIN(TestSignalingPayloads)
#include "tst_signalingpayloads.moc"

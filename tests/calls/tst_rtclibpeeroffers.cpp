// A peer's offer the calls library answers, and those it refuses before webrtcbin sees them:
// more media lines or other kinds than the program offers itself, lines on transports of their
// own, an offer over the size limit. A first offer refused fails the negotiation; a renegotiation
// refused leaves the running call as it was. Neither costs a descriptor.

#include "calls/rtclib/rtclib.h"
#include "librarylog.h"
#include "rtcpeer.h"
#include "sdpsections.h"
#include "tests/calls/testdevices.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <iterator>

using namespace cvd::rtclib;

namespace {

constexpr int MediaTimeoutMs = 30000;
// The size limit the library documents, written out: a change of its constant fails a row.
constexpr qsizetype LimitBytes = 32 * 1024;
constexpr int32_t CallFlags = media::Audio | media::Camera | media::SendVideo;
const QString Refusal = QStringLiteral("rtclib: a peer's offer is refused");

long openDescriptors()
{
    return long(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                              std::filesystem::directory_iterator()));
}

int refusalsLogged(const QStringList& lines)
{
    return int(lines.filter(Refusal).size());
}

// The offer padded with attribute lines the peer may add to exactly the bytes.
QString paddedTo(const QString& offer, qsizetype bytes)
{
    const QString prefix = QStringLiteral("a=x-padding:");
    constexpr qsizetype Line = 100;
    const qsizetype shortest = prefix.size() + 2;
    QString padding;
    qsizetype left = bytes - offer.toUtf8().size();
    while (left > 0) {
        const qsizetype line = left >= Line + shortest ? Line : left;
        padding += prefix + QString(line - shortest, QLatin1Char('x')) + QStringLiteral("\r\n");
        left -= line;
    }
    return offer + padding;
}

// The program's own offer as a peer could change it.
QString offerOfKind(const QString& own, const QString& kind)
{
    SdpSections sdp(own);
    const int video = sdp.sectionOf(QStringLiteral("video"));
    const int audio = sdp.sectionOf(QStringLiteral("audio"));
    if (kind == QLatin1String("video repeated without BUNDLE")) {
        // Under the size limit: the lines alone are refused.
        return videoRepeatedWithoutBundle(own, 40);
    }
    if (kind == QLatin1String("own lines without BUNDLE")) {
        sdp.dropBundle();
        sdp.media[video] = SdpSections::withValue(sdp.media[video], QStringLiteral("a=ice-ufrag:"),
                                                  QStringLiteral("ufragown"));
    } else if (kind == QLatin1String("three video lines, bundled")) {
        sdp.addCopy(video, 1, true);
        sdp.addCopy(video, 2, true);
    } else if (kind == QLatin1String("four video lines, bundled")) {
        for (int copy = 1; copy <= 3; ++copy) {
            sdp.addCopy(video, copy, true);
        }
    } else if (kind == QLatin1String("two audio lines, bundled")) {
        sdp.addCopy(audio, 1, true);
    } else if (kind == QLatin1String("a second BUNDLE group")) {
        // Each group one transport: the copy has credentials of its own.
        sdp.addCopy(video, 1, false);
        sdp.session += QStringLiteral("a=group:BUNDLE copy1\r\n");
    } else if (kind == QLatin1String("a data channel, bundled")) {
        QString data = QStringLiteral("m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n"
                                      "c=IN IP4 0.0.0.0\r\n");
        for (const QString& line : sdp.media[video].split(QStringLiteral("\r\n"))) {
            for (const char* attribute : {"a=ice-ufrag:", "a=ice-pwd:", "a=fingerprint:", "a=setup:"}) {
                if (line.startsWith(QLatin1String(attribute))) {
                    data += line + QStringLiteral("\r\n");
                }
            }
        }
        data += QStringLiteral("a=mid:data\r\na=sctp-port:5000\r\n");
        sdp.media.append(data);
        sdp.joinBundle(QStringLiteral("data"));
    } else if (kind == QLatin1String("at the size limit")) {
        return paddedTo(own, LimitBytes);
    } else if (kind == QLatin1String("over the size limit")) {
        return paddedTo(own, LimitBytes + 1);
    }
    return sdp.text();
}

} // namespace

class TestRtclibPeerOffers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(!useTestDevices(m_folder, "camera cam-red red Red camera\n"
                                          "microphone mic 440 Tone\n"
                                          "speaker speaker Speaker\n")
                     .isEmpty());
        QVERIFY(Initialize(&librarylog::capture, false, false));
    }

    void cleanupTestCase() { Cleanup(); }

    // Each kind of offer comes as the first offer of b, or inside a call a and b hold, made of
    // a's own offer of that moment.
    void aPeersOfferAnsweredOrRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("renegotiation");
        QTest::addColumn<bool>("answered");
        for (const bool renegotiation : {false, true}) {
            const char* when = renegotiation ? "a renegotiation" : "a first offer";
            auto row = [&](const char* kind, bool answered) {
                QTest::addRow("%s, %s", kind, when) << QString::fromLatin1(kind) << renegotiation << answered;
            };
            row("own offer", true);
            row("three video lines, bundled", true);
            row("at the size limit", true);
            row("video repeated without BUNDLE", false);
            row("own lines without BUNDLE", false);
            row("four video lines, bundled", false);
            row("two audio lines, bundled", false);
            row("a second BUNDLE group", false);
            row("a data channel, bundled", false);
            row("over the size limit", false);
        }
    }

    void aPeersOfferAnsweredOrRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, renegotiation);
        QFETCH(bool, answered);
        RtcPeer a;
        RtcPeer b;
        a.connection = GetRtcManager()->createConnection(&a, ConnectionOptions());
        b.connection = GetRtcManager()->createConnection(&b, ConnectionOptions());
        const Released releaseB{&b};
        const Released releaseA{&a};
        a.connection->setup(CallFlags);
        b.connection->setup(CallFlags);
        if (renegotiation) {
            a.other = &b;
            b.other = &a;
            a.connection->createOffer(OfferOptions());
            QTRY_VERIFY_WITH_TIMEOUT(a.connected && b.connected && b.remoteFrames.frames() > 0,
                                     MediaTimeoutMs);
            b.other = nullptr;
        }
        a.holdOffers = true;
        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(!a.heldOffers.isEmpty(), MediaTimeoutMs);
        const QString offer = offerOfKind(a.heldOffers.takeFirst(), kind);
        if (!renegotiation) {
            // Its transport, still gathering, would change the count.
            GetRtcManager()->releaseConnection(std::exchange(a.connection, nullptr));
        }
        QCoreApplication::processEvents();
        librarylog::take();
        const int answers = b.answers.load();
        const long descriptors = openDescriptors();

        b.connection->setRemoteDescription(offer.toStdString(), true);
        b.connection->createAnswer();
        QStringList logged;
        QTRY_VERIFY2_WITH_TIMEOUT(b.answers.load() > answers || !b.errors.isEmpty() ||
                                      refusalsLogged(logged += librarylog::take()) > 0,
                                  qPrintable(b.errors.join('\n')), MediaTimeoutMs);
        QCoreApplication::processEvents();
        if (answered) {
            QCOMPARE(refusalsLogged(logged), 0);
            QVERIFY2(b.errors.isEmpty(), qPrintable(b.errors.join('\n')));
            return;
        }
        // What the connections of the rows before hold may still be closing.
        const long descriptorsAfter = openDescriptors();
        QVERIFY2(
            descriptorsAfter <= descriptors,
            qPrintable(
                QStringLiteral("%1 descriptors open, %2 before").arg(descriptorsAfter).arg(descriptors)));
        QCOMPARE(b.answers.load(), answers);
        QCOMPARE(refusalsLogged(logged + librarylog::take()), 1);
        if (!renegotiation) {
            QTRY_COMPARE_WITH_TIMEOUT(b.errors.size(), 1, MediaTimeoutMs);
            QVERIFY2(b.errors[0].startsWith(QLatin1String("remote description refused: ")),
                     qPrintable(b.errors[0]));
            return;
        }
        // The call goes on as it was, and renegotiates as before: the one answer is that one's.
        const int frames = b.remoteFrames.frames();
        QTRY_VERIFY_WITH_TIMEOUT(b.remoteFrames.frames() > frames + 10, MediaTimeoutMs);
        QVERIFY(a.connected && b.connected);
        const int connections = a.connections.load();
        a.holdOffers = false;
        b.other = &a;
        a.connection->createOffer(OfferOptions());
        QTRY_COMPARE_WITH_TIMEOUT(a.connections.load(), connections + 1, MediaTimeoutMs);
        QCOMPARE(b.answers.load(), answers + 1);
        QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(), qPrintable((a.errors + b.errors).join('\n')));
    }

private:
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TestRtclibPeerOffers)
#include "tst_rtclibpeeroffers.moc"

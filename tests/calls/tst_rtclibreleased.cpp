// Calls one after another in one process: what a released connection used comes back. The
// measure is the whole process's, so these calls run in a program of their own.

#include "calls/rtclib/rtclib.h"
#include "librarylog.h"
#include "rtcpeer.h"
#include "tests/calls/testdevices.h"
#include "tests/support/heapfragments.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>

using namespace cvd::rtclib;

namespace {

constexpr int MediaTimeoutMs = 30000;
constexpr int32_t CallFlags = media::Audio | media::Camera | media::SendVideo;

// The process's anonymous resident memory (the heaps'), in KiB.
long anonymousResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:")) {
            return line.mid(8).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

} // namespace

class TestRtclibReleased : public QObject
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

    // Each call's two connections are made, connected with their frames flowing both ways, and
    // released. The streaming threads of each call end with it, and what they freed must not stay
    // resident: from the first call on, what is left after a release is what the heap can give
    // back (trimming it again hands back at most 1 MiB), and the sixth call ends within 15 MiB of
    // the first.
    void callsInARowGiveTheirMemoryBack()
    {
        if (!HeapFragments::CLibraryHeap) {
            QSKIP("the sanitizer's allocator keeps what is freed");
        }
        constexpr int Calls = 6;
        constexpr long BoundKiB = 15 * 1024;
        constexpr long TrimmableKiB = 1024;
        long afterFirst = 0;
        for (int call = 1; call <= Calls; ++call) {
            {
                PeerPair pair(GetRtcManager());
                RtcPeer& a = pair.a;
                RtcPeer& b = pair.b;
                a.connection->setup(CallFlags);
                b.connection->setup(CallFlags);
                a.connection->createOffer(OfferOptions());
                QTRY_VERIFY_WITH_TIMEOUT(pair.framesFlow(30), MediaTimeoutMs);
                QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(),
                         qPrintable((a.errors + b.errors).join('\n')));
                a.other = nullptr;
                b.other = nullptr;
                // The test's own holds go before the release, whose trim then sees all it freed.
                for (RtcPeer* peer : {&a, &b}) {
                    for (VideoRendererPtr& renderer : peer->renderers) {
                        renderer.reset();
                    }
                }
            }
            // The events the released connections had queued.
            QCoreApplication::processEvents();
            const long resident = anonymousResidentKiB();
            QVERIFY(resident > 0);
            malloc_trim(0);
            const long trimmed = anonymousResidentKiB();
            QVERIFY2(resident - trimmed <= TrimmableKiB,
                     qPrintable(QStringLiteral("after call %1: %2 KiB resident, %3 KiB once trimmed")
                                    .arg(call)
                                    .arg(resident)
                                    .arg(trimmed)));
            if (call == 1) {
                afterFirst = resident;
                continue;
            }
            QVERIFY2(resident - afterFirst <= BoundKiB,
                     qPrintable(QStringLiteral("after call %1: %2 KiB resident, %3 KiB after the first")
                                    .arg(call)
                                    .arg(resident)
                                    .arg(afterFirst)));
        }
    }

private:
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TestRtclibReleased)
#include "tst_rtclibreleased.moc"

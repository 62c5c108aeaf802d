// Calls one after another in one process: what a released connection used comes back, and after
// them glibc's thresholds are no longer the calls': a full-size video frame's block, taken and freed
// frame after frame, comes from the heap without page faults. The measures are the whole process's,
// so these calls run in a program of their own.

#include "calls/rtclib/rtclib.h"
#include "librarylog.h"
#include "rtcpeer.h"
#include "tests/calls/testdevices.h"
#include "tests/support/heapfragments.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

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

// A 1920 x 1080 frame of four bytes a pixel, and the pages it spans.
constexpr size_t FrameBytes = size_t(1920) * 1080 * 4;
constexpr long FramePages = long(FrameBytes / 4096);

long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// The page faults of frames taken, written whole and freed one after the other, the last one held
// while the next is written, as a window showing them does.
long framesFaults(int frames)
{
    void* shown = nullptr;
    const long before = pageFaults();
    for (int frame = 0; frame < frames; ++frame) {
        void* next = std::malloc(FrameBytes);
        std::memset(next, frame, FrameBytes);
        std::free(shown);
        shown = next;
    }
    std::free(shown);
    return pageFaults() - before;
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

    // A call's two connections released while a third one lives on (a conference's subscription
    // ended mid-call): the call goes on, so only each release's own trim gives back what the
    // released connection's threads freed, and trimming again hands back at most 256 KiB. It runs
    // first, before other calls have left free room in the heaps.
    void aReleaseDuringTheCallGivesItsMemoryBack()
    {
        if (!HeapFragments::CLibraryHeap) {
            QSKIP("the sanitizer's allocator keeps what is freed");
        }
        constexpr long TrimmableKiB = 256;
        RtcPeer living;
        living.connection = GetRtcManager()->createConnection(&living, ConnectionOptions());
        QVERIFY(living.connection != nullptr);
        const Released releaseLiving{&living};
        {
            PeerPair ended(GetRtcManager());
            ended.a.connection->setup(CallFlags);
            ended.b.connection->setup(CallFlags);
            ended.a.connection->createOffer(OfferOptions());
            QTRY_VERIFY_WITH_TIMEOUT(ended.framesFlow(30), MediaTimeoutMs);
            ended.a.other = nullptr;
            ended.b.other = nullptr;
            for (RtcPeer* peer : {&ended.a, &ended.b}) {
                for (VideoRendererPtr& renderer : peer->renderers) {
                    renderer.reset();
                }
            }
        }
        QCoreApplication::processEvents();
        const long resident = anonymousResidentKiB();
        QVERIFY(resident > 0);
        malloc_trim(0);
        const long trimmed = anonymousResidentKiB();
        QVERIFY2(
            resident - trimmed <= TrimmableKiB,
            qPrintable(QStringLiteral("%1 KiB resident, %2 KiB once trimmed").arg(resident).arg(trimmed)));
    }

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

    // A call's two connections connected with frames flowing both ways, then released with their
    // renderers: a hundred frames after it fault in no more than a few frames' pages (the
    // call's thresholds would map each one anew, every page a fault).
    void fullSizeFramesAfterACallComeFromTheHeap()
    {
        if (!HeapFragments::CLibraryHeap) {
            QSKIP("the sanitizer's allocator is not glibc's");
        }
        {
            PeerPair call(GetRtcManager());
            call.a.connection->setup(CallFlags);
            call.b.connection->setup(CallFlags);
            call.a.connection->createOffer(OfferOptions());
            QTRY_VERIFY_WITH_TIMEOUT(call.framesFlow(30), MediaTimeoutMs);
            call.a.other = nullptr;
            call.b.other = nullptr;
        }
        QCoreApplication::processEvents();
        const long faults = framesFaults(100);
        QVERIFY2(faults <= 4 * FramePages,
                 qPrintable(QStringLiteral("%1 page faults, %2 a frame").arg(faults).arg(FramePages)));
    }

private:
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TestRtclibReleased)
#include "tst_rtclibreleased.moc"

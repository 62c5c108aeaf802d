// After a call in this process, glibc's thresholds are no longer the call's: a full-size video
// frame's block, taken and freed frame after frame, comes from the heap without page faults. The
// measure is the whole process's, so the call runs in a program of its own.

#include "calls/rtclib/rtclib.h"
#include "librarylog.h"
#include "rtcpeer.h"
#include "tests/calls/testdevices.h"
#include "tests/support/heapfragments.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

using namespace cvd::rtclib;

namespace {

constexpr int MediaTimeoutMs = 30000;
constexpr int32_t CallFlags = media::Audio | media::Camera | media::SendVideo;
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

class TestRtclibAfterCall : public QObject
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

QTEST_GUILESS_MAIN(TestRtclibAfterCall)
#include "tst_rtclibaftercall.moc"

#include "manualclock.h"
#include "workerhold.h"

#include "mmedia/callrecord/callsvideocombiner.h"
#include "mmedia/callrecord/recordingcallscreen.h"
#include "mmedia/callrecord/recordingsurface.h"
#include "tests/support/logcapture.h"
#include "tests/support/recordingcallsmanager.h"

#include <QTemporaryDir>
#include <QTest>

using cvd::CallStates;
using cvd::calls::CallRecord;
using cvd::calls::CallsRecorder;
using cvd::calls::CallsVideoCombiner;

namespace {

// The call's surface as the test stands it in: blue with the default video, red with
// subscription 7 in the centre.
class StandInSurface : public cvd::calls::RecordingSurface
{
public:
    void attachToCall() override { attached = true; }
    void detachFromCall() override { attached = false; }
    void selectDefaultVideo() override { central = 0; }
    void selectRemoteVideo(cvd::tsubscriptionid id) override { central = id; }
    bool hasVideo(cvd::tsubscriptionid id) const override { return id == 7; }
    cvd::tsubscriptionid centralSubscriptionId() const override { return central; }
    void ensureVideoLayoutVisible() override { ++layoutShown; }
    void scrollVideos(qint32 direction) override { scrolled += direction; }
    // One flat colour over the whole picture lets a single luma sample tell which video was
    // central.
    void render(QImage& picture) override { picture.fill(central == 7 ? Qt::red : Qt::blue); }

    bool attached = false;
    cvd::tsubscriptionid central = 0;
    int layoutShown = 0;
    int scrolled = 0;
};

class StandInScreen : public cvd::calls::RecordingCallScreen
{
public:
    cvd::tsubscriptionid centralSubscriptionId() const override { return central; }
    cvd::tsubscriptionid central = 0;
};

struct Taken
{
    qint64 renderTimeMs = -1;
    qint32 track = -1;
    qint32 width = 0;
    int luma = -1;
};

// The frames queued on recorder 2, oldest first, taken from the queue.
QList<Taken> takeFrames(CallsRecorder* recorder)
{
    QList<Taken> frames;
    // Runs until takeRecord returns false, with the work done in the callback. Records of other
    // kinds are taken off the queue too, but not listed.
    while (recorder->takeRecord([&](const CallRecord& record) {
        if (record.kind == CallRecord::RawVideo) {
            // With rows of 1280 bytes, 640 * 360 = 230400 is the first pixel of row 180.
            frames.append({record.payload.raw.renderTimeMs, record.payload.raw.trackType,
                           record.payload.raw.width, record.payload.raw.data[640 * 360]});
        }
    })) {
    }
    return frames;
}

} // namespace

class TestCallsVideoCombiner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void refusedOutsideAnActiveCall();
    void framesOnRecorderTwo();
    void switchesOnce();
    void callEndSwitchesOff();
    void keepsARunningRecorder();

private:
    QTemporaryDir m_dir;
    StandInSurface* m_surface = nullptr;
    StandInScreen m_screen;
    RecordingCallsManager m_calls;
    ManualMediaClock m_clock;
};

void TestCallsVideoCombiner::initTestCase()
{
    CallsRecorder::instance(0);
    // The combiner gets the ownership and m_surface only watches. switchesOnce reads it after
    // switching off, so it relies on the surface outliving that.
    CallsVideoCombiner::setSurfaceFactory([this] {
        auto surface = std::make_unique<StandInSurface>();
        m_surface = surface.get();
        return surface;
    });
    CallsVideoCombiner::setCallScreenLookup([this] { return &m_screen; });
    m_calls.setCall(3, cvd::base::PeerId(cvd::base::PeerId::User, 42), 1000, CallStates::ACTIVE);
}

void TestCallsVideoCombiner::cleanup()
{
    CallsVideoCombiner::instance()->setRecordingEnabled(false, QString());
    // keepsARunningRecorder starts recorder 2 itself, so it is reset here whatever switching off
    // does with it.
    CallsRecorder::instance(2)->reset();
    m_calls.setCall(3, cvd::base::PeerId(cvd::base::PeerId::User, 42), 1000, CallStates::ACTIVE);
}

void TestCallsVideoCombiner::refusedOutsideAnActiveCall()
{
    LogCapture log;
    // A call that exists but is reconnecting does not count as active.
    m_calls.setCall(3, cvd::base::PeerId(cvd::base::PeerId::User, 42), 1000, CallStates::RECONNECTING);
    CallsVideoCombiner::instance()->setRecordingEnabled(true, m_dir.path());
    QVERIFY(log.contains("ERROR", "calls:videocombiner",
                         QStringLiteral("CallsVideoCombiner::setRecordingEnabled() call is not active")));
    QVERIFY(!CallsVideoCombiner::instance()->isRecordingEnabled());
    QVERIFY(!CallsRecorder::instance(2)->isInitialized());
}

// Each tick queues the picture as a remote frame on recorder 2: 0 ms, then about 200 ms; a click on
// a video on the call screen shows that video from the next picture on.
void TestCallsVideoCombiner::framesOnRecorderTwo()
{
    CallsVideoCombiner* combiner = CallsVideoCombiner::instance();
    combiner->setRecordingEnabled(true, m_dir.path());
    QVERIFY(combiner->isRecordingEnabled());
    CallsRecorder* recorder = CallsRecorder::instance(2);
    QVERIFY(recorder->isInitialized());
    QVERIFY(recorder->isExternalAudioEncoding());
    QVERIFY(recorder->owner() == nullptr);
    QVERIFY(m_surface->attached);

    // Taken before the first tick, since the count of three below needs the frames still queued
    // when takeFrames runs.
    WorkerHold hold(recorder);
    combiner->onTimer();
    m_clock.now += 200;
    combiner->onTimer();
    // Comes after the second tick, so frame 1 is still blue and frame 2 is the first red one.
    emit m_screen.videoClicked(7);
    // The odd step tells a time read from the clock (200 + 201 = 401) from one counted in equal
    // steps (400).
    m_clock.now += 201;
    combiner->onTimer();
    const QList<Taken> frames = takeFrames(recorder);
    QCOMPARE(frames.size(), 3);
    QCOMPARE(frames[0].renderTimeMs, qint64(0));
    QCOMPARE(frames[1].renderTimeMs, qint64(200));
    QCOMPARE(frames[2].renderTimeMs, qint64(401));
    QCOMPARE(frames[0].track, 1);
    QCOMPARE(frames[0].width, 1280);
    // Blue and then red in the luma plane (BT.601 studio range).
    QVERIFY2(qAbs(frames[1].luma - 41) <= 2, qPrintable(QString::number(frames[1].luma)));
    // Blue gives 16 + 0.114 * 219, about 41, and red 16 + 0.299 * 219, about 81.5; the margin of 2
    // takes in rounding.
    QVERIFY2(qAbs(frames[2].luma - 82) <= 2, qPrintable(QString::number(frames[2].luma)));

    // The surface's counters add up and are not reset between tests, so the exact values here need
    // earlier tests not to scroll or hover.
    emit m_screen.scrollVideosButtonClicked(-1);
    QCOMPARE(m_surface->scrolled, -1);
    emit m_screen.videoHovered(7);
    QCOMPARE(m_surface->layoutShown, 1);
}

void TestCallsVideoCombiner::switchesOnce()
{
    CallsVideoCombiner* combiner = CallsVideoCombiner::instance();
    combiner->setRecordingEnabled(false, QString());
    QVERIFY(!combiner->isRecordingEnabled());
    combiner->setRecordingEnabled(true, m_dir.path());
    cvd::calls::CallsRecorderWorker* worker = CallsRecorder::instance(2)->worker();
    combiner->setRecordingEnabled(true, m_dir.path());
    // The same worker shows that switching on twice did not restart the recorder.
    QCOMPARE(CallsRecorder::instance(2)->worker(), worker);
    combiner->setRecordingEnabled(false, QString());
    QVERIFY(!CallsRecorder::instance(2)->isInitialized());
    QVERIFY(!m_surface->attached);
    // Once off, the timer does nothing.
    combiner->onTimer();
    QCOMPARE(CallsRecorder::instance(2)->queuedRecords(), 0);
}

void TestCallsVideoCombiner::callEndSwitchesOff()
{
    CallsVideoCombiner* combiner = CallsVideoCombiner::instance();
    combiner->setRecordingEnabled(true, m_dir.path());
    // Only the call's state changes; the combiner must be off by the next line, with no event loop
    // run in between.
    m_calls.setCall(3, cvd::base::PeerId(cvd::base::PeerId::User, 42), 1000, CallStates::DISCONNECTING);
    QVERIFY(!combiner->isRecordingEnabled());
    QVERIFY(!CallsRecorder::instance(2)->isInitialized());
}

// A recorder 2 the calls engine already runs is kept; the central video chosen on the call screen
// before switching on is taken over at the next picture.
void TestCallsVideoCombiner::keepsARunningRecorder()
{
    CallsRecorder* recorder = CallsRecorder::instance(2);
    int owner = 0;
    // The owner is just an address to compare: there is an int behind it, so it must not be
    // dereferenced.
    QVERIFY(recorder->init(m_dir.path(), reinterpret_cast<const cvd::calls::RtcProxy*>(&owner), true));
    m_screen.central = 7;
    CallsVideoCombiner* combiner = CallsVideoCombiner::instance();
    combiner->setRecordingEnabled(true, m_dir.path());
    QVERIFY(recorder->owner() == reinterpret_cast<const cvd::calls::RtcProxy*>(&owner));
    // Switching on alone does not move the surface to the chosen video; the first tick does.
    QCOMPARE(m_surface->central, 0);
    WorkerHold hold(recorder);
    combiner->onTimer();
    QCOMPARE(m_surface->central, 7);
    QCOMPARE(takeFrames(recorder).size(), 1);
    // The screen is shared and cleanup leaves it alone, so the choice is undone here.
    m_screen.central = 0;
}

QTEST_GUILESS_MAIN(TestCallsVideoCombiner)
#include "tst_callsvideocombiner.moc"

// The recording of a call at the end of the program.
#include "app/defaultstartupsteps.h"
#include "mmedia/callrecord/callsrecorder.h"
#include "mmedia/callrecord/callsvideocombiner.h"
#include "mmedia/callrecord/recordingsurface.h"
#include "tests/support/logcapture.h"
#include "tests/support/recordingcallsmanager.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace cvd;

namespace {

// The call's surface drawn as nothing: the clean-up only needs the combiner switched on.
class BlankSurface : public calls::RecordingSurface
{
public:
    void attachToCall() override {}
    void detachFromCall() override {}
    void selectDefaultVideo() override {}
    void selectRemoteVideo(tsubscriptionid) override {}
    bool hasVideo(tsubscriptionid) const override { return false; }
    tsubscriptionid centralSubscriptionId() const override { return 0; }
    void ensureVideoLayoutVisible() override {}
    void scrollVideos(qint32) override {}
    void render(QImage&) override {}
};

} // namespace

class TestCallRecordingReset : public QObject
{
    Q_OBJECT

private slots:
    // The recorders' clean-up at quit while the combined call video records: the combiner
    // stops with its recorder, a tick already due finds nothing to feed, and nothing starts again.
    void theRecordersStepStopsTheCombinedVideo()
    {
        RecordingCallsManager calls;
        calls.setCall(1, base::PeerId(base::PeerId::User, 5), 1, CallStates::ACTIVE);
        calls::CallsVideoCombiner::setSurfaceFactory([] { return std::make_unique<BlankSurface>(); });
        QTemporaryDir records;
        calls::CallsVideoCombiner* combiner = calls::CallsVideoCombiner::instance();
        combiner->setRecordingEnabled(true, records.path());
        QVERIFY(combiner->isRecordingEnabled());
        QVERIFY(calls::CallsRecorder::instance(2)->isInitialized());

        DefaultStartupSteps steps;
        steps.cleanUp(StartupSteps::Cleanup::CallsRecorders);
        QCOMPARE(calls::CallsRecorder::instance(2), nullptr);
        QVERIFY(!combiner->isRecordingEnabled());
        combiner->onTimer();
        LogCapture log;
        combiner->setRecordingEnabled(true, records.path());
        QVERIFY(!combiner->isRecordingEnabled());
        QVERIFY(log.contains("ERROR", "calls:videocombiner",
                             QStringLiteral("CallsVideoCombiner::setRecordingEnabled() no recorder")));
    }
};

QTEST_GUILESS_MAIN(TestCallRecordingReset)
#include "tst_callrecordingreset.moc"

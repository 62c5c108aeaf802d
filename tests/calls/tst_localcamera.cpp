#include "../support/logcapture.h"
#include "calls/callsmodule.h"
#include "calls/localcamera.h"
#include "calls/logcategories.h"
#include "calls/rtclib/rtclib.h"
#include "tests/calls/testdevices.h"

#include <QTemporaryDir>
#include <QTest>

using namespace cvd;
using namespace cvd::calls;

namespace {

constexpr int MediaTimeoutMs = 30000;

// A renderer that is not the camera's.
class OtherRenderer : public rtclib::IVideoRenderer
{
public:
    rtclib::VideoRendererType type() const override { return rtclib::RemoteVideoRenderer; }
    void setSink(rtclib::IVideoFrameSink*) override {}
    void stop() override {}
};

// The camera's announcements as a receiver on this thread hears them: queued, so each comes
// after the renderer it names is set.
class Announcements : public QObject
{
public:
    explicit Announcements(LocalCamera* camera)
    {
        connect(
            camera, &LocalCamera::rendererChanged, this,
            [this](const rtclib::VideoRendererPtr& renderer) { heard.append(renderer); },
            Qt::QueuedConnection);
    }

    QList<rtclib::VideoRendererPtr> heard;
};

} // namespace

class TestLocalCamera : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(!useTestDevices(m_folder, "camera cam ball Test camera\n").isEmpty());
    }

    // The library is not started before this case: the first start fails, a later one works.
    void startRetriesAfterFailure()
    {
        LocalCamera camera;
        QVERIFY(!camera.start());
        QVERIFY(initCallsModule(QStringList()));
        QVERIFY(camera.start());
        camera.stop();
    }

    void previewLifecycle()
    {
        LocalCamera camera;
        Announcements changes(&camera);
        QVERIFY(camera.start());
        QVERIFY(!camera.start());
        QTRY_COMPARE_WITH_TIMEOUT(changes.heard.size(), 1, MediaTimeoutMs);
        const rtclib::VideoRendererPtr shown = camera.renderer();
        QVERIFY(shown);
        QCOMPARE(shown->type(), rtclib::LocalCameraRenderer);
        QCOMPARE(changes.heard.first(), shown);

        camera.onRendererChanged(std::make_shared<OtherRenderer>(), rtclib::RemoteVideoRenderer);
        QCOMPARE(camera.renderer(), shown);

        camera.stop();
        QCOMPARE(camera.renderer(), shown);
        camera.stop();
        QTRY_COMPARE(changes.heard.size(), 2);
        QVERIFY(!changes.heard.last());

        // Started again, it announces a new renderer.
        QVERIFY(camera.start());
        QTRY_VERIFY_WITH_TIMEOUT(camera.renderer() != shown, MediaTimeoutMs);
    }

    void errorsAreLogged()
    {
        LocalCamera camera;
        LogCapture log;
        camera.onError("no camera to show");
        QVERIFY(log.contains("ERROR", logcat::Camera, QStringLiteral("OnError(): no camera to show")));
    }

private:
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TestLocalCamera)
#include "tst_localcamera.moc"

/*
 * Runs a faked video call through the real main window and checks what a second, hidden surface
 * draws of it, by counting pixels of one colour in the rendered picture. The rig, the main window
 * and the hand-driven animation clock are made once and shared by the tests, while the calls
 * manager is new for each test or data row. A test first brings the call up, then attaches the
 * recording surface, announces the peer's renderer and pushes frames into it. Time moves only
 * through advance(), so a pushed frame is checked after it.
 */
#include "gui/calls/callrecordingsurface.h"
#include "gui/calls/callvideosurface.h"
#include "gui/screens/callscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/recordedcallscreen.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/animationmanager.h"
#include "tests/base/api/apirig.h"
#include "tests/gui/calls/framesource.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"
#include "tests/models/conversations.h"

#include <QSignalSpy>
#include <QtTest>

using cvd::CallGuiMode;
using cvd::base::PeerId;
using cvd::calls::CallEntity;
using cvd::gui::CallRecordingSurface;
using cvd::gui::RecordedCallScreen;
using cvd::gui::UiFacade;

namespace {

constexpr qint32 Org = ApiRig::ActiveId;
const PeerId Bob(PeerId::User, 5);

// The share of the picture's pixels that are close to the colour.
double share(const QImage& picture, const QColor& colour)
{
    // Every eighth pixel in both directions is sampled, so a 1280x720 picture gives 160 * 90 =
    // 14400 samples. A sample counts when each channel is less than 50 away, which keeps red, blue
    // and the black background apart.
    qint64 close = 0;
    for (int y = 0; y < picture.height(); y += 8) {
        for (int x = 0; x < picture.width(); x += 8) {
            const QColor c = picture.pixelColor(x, y);
            close += qAbs(c.red() - colour.red()) < 50 && qAbs(c.green() - colour.green()) < 50 &&
                             qAbs(c.blue() - colour.blue()) < 50
                         ? 1
                         : 0;
        }
    }
    return double(close) / double((picture.height() / 8) * (picture.width() / 8));
}

} // namespace

// What the combined call video draws in the program: a hidden call video surface of its own,
// bound to the call while recording, and the call screen of the main window it follows.
class TestCallRecordingSurface : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    std::unique_ptr<SurfaceCallsManager> m_calls;
    // The animation manager's time source reads this value, so it has to move before onTimer() is
    // called.
    qint64 m_now = 0;

    void advance(qint64 ms)
    {
        // Steps of 10 ms let animations pass through their middle states: advance(1000) makes 100
        // timer calls. Queued events are delivered once, after the last step.
        for (qint64 t = 0; t < ms; t += 10) {
            m_now += 10;
            cvd::AnimationManager::instance()->onTimer();
        }
        QCoreApplication::processEvents();
    }

    cvd::gui::CallScreen* activeCallScreen()
    {
        // The call starts inactive so that its record can be filled first; setting the state to
        // ACTIVE comes last, when type, role and flags are already in place.
        m_calls->setCall(Org, Bob, 1, cvd::CallStates::INACTIVE);
        m_calls->record().setMultiparty(false);
        m_calls->record().setCallType(cvd::CallTypes::Video);
        m_calls->record().setMediaRole(CallEntity::Participant);
        // Clears all the flags, so that Accepted is the only one set afterwards.
        m_calls->record().setFlag(0xffffffff, false);
        m_calls->record().setFlag(CallEntity::Accepted, true);
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        advance(1000);
        auto* main = qobject_cast<cvd::gui::MainWindow*>(UiFacade::instance()->mainWindow());
        return main != nullptr ? main->callScreen() : nullptr;
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        // Set before the window exists, so its animations run on m_now from the start. The lambda
        // holds this object.
        cvd::AnimationManager::instance()->setTimeSource([this] { return m_now; });
        QVERIFY(m_rig.start());
        // The id matches Bob, the peer of the calls made in activeCallScreen().
        conversations::user(m_rig.active()->model(), 5, QStringLiteral("Bob"));
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
    }

    void cleanupTestCase()
    {
        // The windows go before the rig whose account they were opened with.
        UiFacade::instance()->destroyWindows();
        m_rig.stop();
    }

    void init() { m_calls = std::make_unique<SurfaceCallsManager>(); }

    void cleanup()
    {
        // The call ends while its manager still exists; only then is the manager destroyed.
        m_calls->setCallState(cvd::CallStates::INACTIVE);
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Hidden);
        m_calls.reset();
        cvd::AnimationManager::instance()->stopAll();
    }

    // Attached, the hidden surface draws the peer's video over the picture, as the call screen
    // shows it, while the call screen keeps showing it too; detached, it lets go of the video and
    // the call screen goes on.
    void drawsTheCallWhileAttached()
    {
        cvd::gui::CallScreen* screen = activeCallScreen();
        QVERIFY(screen != nullptr && screen->isVisible());
        CallRecordingSurface recorded;
        QVERIFY(!recorded.surface()->isVisible());
        QCOMPARE(recorded.surface()->size(), QSize(1280, 720));

        // Attached before rendererChanged is emitted, so the surface gets the renderer through
        // that signal.
        recorded.attachToCall();
        auto peer = FrameSource::make();
        emit m_calls->rendererChanged(peer, cvd::rtclib::RemoteVideoRenderer);
        peer->push(QSize(640, 360), Qt::red);
        advance(1000);
        QImage picture(1280, 720, QImage::Format_ARGB32_Premultiplied);
        // render() draws over what the picture holds, so a black start means that any red found
        // came from this call.
        picture.fill(Qt::black);
        recorded.render(picture);
        widgetfixture::saveScreenshot(picture, QStringLiteral("recorded-call"));
        QVERIFY2(share(picture, Qt::red) > 0.5, qPrintable(QString::number(share(picture, Qt::red))));
        QVERIFY(recorded.hasVideo(cvd::gui::CallVideoSurface::OneToOneSubscription));
        const QImage shown = screen->grab().toImage();
        QVERIFY2(share(shown, Qt::red) > 0.3, qPrintable(QString::number(share(shown, Qt::red))));

        recorded.detachFromCall();
        // Without the refill, the red of the first render would still be there and be counted.
        picture.fill(Qt::black);
        recorded.render(picture);
        QCOMPARE(share(picture, Qt::red), 0.0);
        QVERIFY(!recorded.hasVideo(cvd::gui::CallVideoSurface::OneToOneSubscription));
        // A new colour proves that the call screen shows this frame and not the earlier red one.
        peer->push(QSize(640, 360), Qt::blue);
        advance(100);
        const QImage after = screen->grab().toImage();
        QVERIFY2(share(after, Qt::blue) > 0.3, qPrintable(QString::number(share(after, Qt::blue))));
    }

    void refusedFramesAreNotRecorded_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("stride");
        QTest::addColumn<qint64>("bytes");
        // The stride and buffer fit the size exactly here and in the next row, so only the
        // dimensions can cause the refusal.
        QTest::newRow("4097x360") << QSize(4097, 360) << 4097 * 4 << qint64(4097) * 4 * 360;
        QTest::newRow("640x20") << QSize(640, 20) << 640 * 4 << qint64(640) * 4 * 20;
        // The claimed size would need 16383 * 4 * 16383 bytes, about 1 GB, while the buffer has
        // 64.
        QTest::newRow("16383x16383 claimed") << QSize(16383, 16383) << 16383 * 4 << qint64(64);
        // The stride is 2556 bytes where a row of 640 pixels takes 2560; the buffer itself has the
        // full 921600.
        QTest::newRow("short stride") << QSize(640, 360) << 640 * 4 - 4 << qint64(640) * 4 * 360;
        // One byte less than the 921600 that the frame needs.
        QTest::newRow("buffer cut short") << QSize(640, 360) << 640 * 4 << qint64(640) * 4 * 360 - 1;
    }

    // What the recording draws of a frame that is out of range or does not fit its buffer:
    // nothing, until a good frame comes.
    void refusedFramesAreNotRecorded()
    {
        QFETCH(QSize, size);
        QFETCH(int, stride);
        QFETCH(qint64, bytes);
        QVERIFY(activeCallScreen() != nullptr);
        CallRecordingSurface recorded;
        recorded.attachToCall();
        auto peer = FrameSource::make();
        emit m_calls->rendererChanged(peer, cvd::rtclib::RemoteVideoRenderer);
        peer->push(QSize(640, 360), Qt::red);
        advance(1000);
        QImage picture(1280, 720, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        recorded.render(picture);
        // A good frame is on show first, so the refused one must also remove it: a surface that
        // kept its last picture would fail below.
        QVERIFY(share(picture, Qt::red) > 0.5);
        peer->pushRaw(size, stride, size_t(bytes));
        advance(100);
        picture.fill(Qt::black);
        recorded.render(picture);
        QCOMPARE(share(picture, Qt::red), 0.0);
        QVERIFY(!recorded.hasVideo(cvd::gui::CallVideoSurface::OneToOneSubscription));
        // The same renderer recovers with the next good frame, without being announced again.
        peer->push(QSize(640, 360), Qt::blue);
        advance(100);
        picture.fill(Qt::black);
        recorded.render(picture);
        QVERIFY(share(picture, Qt::blue) > 0.5);
        recorded.detachFromCall();
    }

    // The call screen seen by the combined call video: one companion per screen, the screen's
    // video clicks, hovers and scrolls passed on, its central video only while it shows.
    void followsTheCallScreen()
    {
        cvd::gui::CallScreen* screen = activeCallScreen();
        QVERIFY(screen != nullptr);
        RecordedCallScreen* followed = RecordedCallScreen::of(screen);
        QCOMPARE(RecordedCallScreen::of(screen), followed);
        QCOMPARE(RecordedCallScreen::of(nullptr), nullptr);

        QSignalSpy clicked(followed, &cvd::calls::RecordingCallScreen::videoClicked);
        QSignalSpy hovered(followed, &cvd::calls::RecordingCallScreen::videoHovered);
        QSignalSpy scrolled(followed, &cvd::calls::RecordingCallScreen::scrollVideosButtonClicked);
        // Three different nonzero arguments show crossed signals, and a signal that never came
        // reads as 0 and fails too.
        emit screen->videoClicked(3);
        emit screen->videoHovered(4);
        emit screen->scrollVideosButtonClicked(1);
        QCOMPARE(clicked.value(0).value(0).toInt(), 3);
        QCOMPARE(hovered.value(0).value(0).toInt(), 4);
        QCOMPARE(scrolled.value(0).value(0).toInt(), 1);

        auto peer = FrameSource::make();
        emit m_calls->rendererChanged(peer, cvd::rtclib::RemoteVideoRenderer);
        peer->push(QSize(640, 360), Qt::red);
        advance(1000);
        QCOMPARE(followed->centralSubscriptionId(), screen->centralVideoSubscriptionId());
        UiFacade::instance()->mainWindow()->hide();
        QCOMPARE(followed->centralSubscriptionId(), 0);
        // The main window is shared by all the tests, so it can't stay hidden: others need the
        // call screen visible.
        UiFacade::instance()->showMainWindow();
    }
};

QTEST_MAIN(TestCallRecordingSurface)
#include "tst_callrecordingsurface.moc"

#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/calls/callvideolayout.h"
#include "gui/calls/callvideosurface.h"
#include "gui/calls/videorendererwrapper.h"
#include "gui/calls/videowidget.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/iconbutton.h"
#include "tests/base/api/apirig.h"
#include "tests/base/support/schemaparticipants.h"
#include "tests/gui/calls/framesource.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"
#include "tests/models/conversations.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <utility>
#include <vector>

using cvd::base::CallParticipantId;
using cvd::base::PeerId;
using cvd::calls::CallEntity;
using cvd::gui::CallVideoSurface;
using cvd::gui::VideoWidget;
using P = cvd::base::ConferenceCallParticipant;

namespace {

constexpr qint32 Org = ApiRig::ActiveId;
const PeerId Chat(PeerId::Chat, 2);
const QSize Frame(640, 480);

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count() const { return m_count; }
    int take() { return std::exchange(m_count, 0); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++m_count;
        }
        return false;
    }

private:
    int m_count = 0;
};

} // namespace

// The call's video surface: tiles from the calls manager's renderers, their roles and places,
// the one-to-one mute, the conference participants on the tiles, paging and substreams.
class TestCallVideoSurface : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    std::unique_ptr<SurfaceCallsManager> m_calls;
    std::unique_ptr<QWidget> m_window;
    CallVideoSurface* m_surface = nullptr;
    cvd::base::ConferenceCall* m_conference = nullptr;
    QList<std::shared_ptr<FrameSource>> m_sources;
    qint64 m_now = 0;

    void advance(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 10) {
            m_now += 10;
            cvd::AnimationManager::instance()->onTimer();
        }
        QCoreApplication::processEvents();
    }

    void makeSurface()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 700);
        m_surface = new CallVideoSurface(m_window.get(), QSize(160, 90), cvd::gui::StyleColor(16, 16, 16));
        m_surface->setGeometry(0, 0, 1000, 700);
        m_window->show();
    }

    void oneToOne(quint32 flags, cvd::CallStates state = cvd::CallStates::ACTIVE)
    {
        m_calls->setCall(Org, PeerId(PeerId::User, 5), 1, state);
        m_calls->record().setMultiparty(false);
        m_calls->record().setFlag(0xffffffff, false);
        m_calls->record().setFlag(flags, true);
    }

    // A conference whose participants 10 + i publish video (self is 1).
    void conference(int publishers)
    {
        cvd::base::ContextModel* model = m_rig.active()->model();
        m_conference = model->addConferenceCall(Chat, 99, CallParticipantId::forUser(10),
                                                cvd::base::ConferenceCallType(0, true, false));
        for (int i = 0; i < publishers; ++i) {
            conversations::user(model, 10 + i, QStringLiteral("User %1").arg(10 + i));
            m_conference->addParticipant(schemaParticipant(10 + i, P::IsConnected | P::IsVideoPublished));
        }
        m_calls->setCall(Org, Chat, 99, cvd::CallStates::ACTIVE);
        m_calls->record().setMultiparty(true);
        m_calls->record().setFlag(0xffffffff, false);
        m_calls->record().setFlag(CallEntity::Accepted, true);
    }

    // Subscription id i + 1 showing participant 10 + i, with a frame.
    void subscribe(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_calls->record().setSubscriptionParticipant(i + 1, CallParticipantId::forUser(10 + i));
            auto source = FrameSource::make();
            m_sources.append(source);
            emit m_calls->subscriptionRendererChanged(i + 1, source, cvd::rtclib::RemoteVideoRenderer);
            source->push(Frame);
        }
        QCoreApplication::processEvents();
    }

    std::shared_ptr<FrameSource> source(cvd::rtclib::VideoRendererType type)
    {
        auto s = FrameSource::make(type);
        m_sources.append(s);
        return s;
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        cvd::AnimationManager::instance()->setTimeSource([this] { return m_now; });
        QVERIFY(m_rig.start());
    }

    void cleanupTestCase() { m_rig.stop(); }

    void init()
    {
        m_calls = std::make_unique<SurfaceCallsManager>();
        makeSurface();
    }

    void cleanup()
    {
        m_window.reset();
        m_surface = nullptr;
        m_sources.clear();
        if (m_conference != nullptr) {
            m_rig.active()->model()->removeConferenceCall(Chat);
            m_conference = nullptr;
        }
        m_calls.reset();
    }

    // One-to-one: before the answer only the own video shows, centred; afterwards the other
    // side's tile (subscription 2147483647) fills the surface and the own tile sits in the corner.
    void oneToOneLayout()
    {
        oneToOne(0, cvd::CallStates::CONNECTING);
        m_surface->start();
        auto local = source(cvd::rtclib::LocalCameraRenderer);
        emit m_calls->rendererChanged(local, cvd::rtclib::LocalCameraRenderer);
        local->push(Frame);
        QCoreApplication::processEvents();
        VideoWidget* own = m_surface->localTile();
        QVERIFY(own->isVisible());
        QCOMPARE(own->geometry().center(), m_surface->rect().center());

        auto remote = source(cvd::rtclib::RemoteVideoRenderer);
        emit m_calls->rendererChanged(remote, cvd::rtclib::RemoteVideoRenderer);
        remote->push(Frame, Qt::blue);
        QCOMPARE(m_surface->remoteTiles().size(), 1);
        VideoWidget* other = m_surface->remoteTiles().first();
        QCOMPARE(other->subscriptionId(), CallVideoSurface::OneToOneSubscription);
        QCOMPARE(m_surface->tileOf(CallVideoSurface::OneToOneSubscription), other);

        m_calls->record().setFlag(CallEntity::Accepted, true);
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        m_surface->adjustLayout();
        QCoreApplication::processEvents();
        QCOMPARE(m_surface->centralTile(), other);
        QCOMPARE(m_surface->centralRect(), m_surface->rect());
        QCOMPARE(other->geometry(), m_surface->rect());
        QVERIFY(other->hasSquareBottom());
        QCOMPARE(own->geometry().top(), 4);
        QCOMPARE(own->x(), m_surface->rect().topRight().x() - (own->width() + 4));
        QCOMPARE(own->height(), 700 / 5);
        QVERIFY(m_surface->hasVisibleCentralVideo());

        // The central tile of a one-to-one call stays where it is when clicked.
        QSignalSpy clicked(m_surface, &CallVideoSurface::videoClicked);
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(clicked.isEmpty());
        QCOMPARE(m_surface->centralTile(), other);
        widgetfixture::saveScreenshot(m_surface->grab().toImage(), QStringLiteral("onetoone"));
    }

    void remoteVideoOff_data()
    {
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("camera off") << quint32(CallEntity::RemoteVideoOff) << false;
        QTest::newRow("screen off") << quint32(CallEntity::RemoteDesktopOff) << false;
        QTest::newRow("both off") << quint32(CallEntity::RemoteVideoOff | CallEntity::RemoteDesktopOff)
                                  << true;
    }

    // The other side's tile hides only while both its camera and its screen are switched off.
    void remoteVideoOff()
    {
        QFETCH(quint32, flags);
        QFETCH(bool, hidden);
        oneToOne(CallEntity::Accepted);
        m_surface->start();
        auto remote = source(cvd::rtclib::RemoteVideoRenderer);
        emit m_calls->rendererChanged(remote, cvd::rtclib::RemoteVideoRenderer);
        remote->push(Frame);
        QSignalSpy allDisabled(m_surface, &CallVideoSurface::allRemoteVideosDisabled);
        m_calls->record().setFlag(flags, true);
        emit m_calls->videoMuteChanged(cvd::rtclib::RemoteVideoRenderer, true);
        VideoWidget* other = m_surface->remoteTiles().first();
        QCOMPARE(other->isHidden(), hidden);
        QCOMPARE(m_surface->areAllRemoteVideosDisabled(), hidden);
        QCOMPARE(allDisabled.size(), hidden ? 1 : 0);
    }

    // The other side of a one-to-one call stops sharing its screen: its track stays and sends
    // black frames, and the tile shows the camera again; shared anew, the screen is back.
    void remoteScreenStopped()
    {
        oneToOne(CallEntity::Accepted | CallEntity::RemoteDesktopOff);
        m_surface->start();
        auto camera = source(cvd::rtclib::RemoteVideoRenderer);
        emit m_calls->rendererChanged(camera, cvd::rtclib::RemoteVideoRenderer);
        camera->push(Frame, Qt::blue);
        m_calls->record().setFlag(CallEntity::RemoteDesktopOff, false);
        emit m_calls->videoMuteChanged(cvd::rtclib::RemoteScreenRenderer, false);
        auto screen = source(cvd::rtclib::RemoteScreenRenderer);
        emit m_calls->rendererChanged(screen, cvd::rtclib::RemoteScreenRenderer);
        screen->push(Frame, Qt::green);
        VideoWidget* other = m_surface->tileOf(CallVideoSurface::OneToOneSubscription);
        QVERIFY(other != nullptr);
        QCOMPARE(other->accessibleDescription(), QStringLiteral("Video active, screen shared"));

        m_calls->record().setFlag(CallEntity::RemoteDesktopOff, true);
        emit m_calls->videoMuteChanged(cvd::rtclib::RemoteScreenRenderer, true);
        screen->push(Frame, Qt::black);
        QCOMPARE(other->accessibleDescription(), QStringLiteral("Video active"));
        QVERIFY(other->isVisible());

        m_calls->record().setFlag(CallEntity::RemoteDesktopOff, false);
        emit m_calls->videoMuteChanged(cvd::rtclib::RemoteScreenRenderer, false);
        screen->push(Frame, Qt::green);
        QCOMPARE(other->accessibleDescription(), QStringLiteral("Video active, screen shared"));
    }

    void refusedFrames_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("stride");
        QTest::addColumn<qint64>("bytes");
        const auto whole = [](const QSize& size) { return qint64(size.width()) * 4 * size.height(); };
        for (const QSize& size : {QSize(31, 480), QSize(4097, 480), QSize(640, 31), QSize(640, 3073)}) {
            QTest::addRow("%dx%d", size.width(), size.height()) << size << size.width() * 4 << whole(size);
        }
        // A peer's stream of VP8's largest size, over a buffer of a few bytes.
        QTest::newRow("16383x16383 claimed") << QSize(16383, 16383) << 16383 * 4 << qint64(64);
        QTest::newRow("short stride") << Frame << Frame.width() * 4 - 4 << whole(Frame);
        QTest::newRow("buffer cut short") << Frame << Frame.width() * 4 << whole(Frame) - 1;
    }

    // A frame out of range, with too short a stride or too small a buffer is not shown: the tile
    // has no video until a good frame comes.
    void refusedFrames()
    {
        QFETCH(QSize, size);
        QFETCH(int, stride);
        QFETCH(qint64, bytes);
        oneToOne(CallEntity::Accepted);
        m_surface->start();
        auto remote = source(cvd::rtclib::RemoteVideoRenderer);
        emit m_calls->rendererChanged(remote, cvd::rtclib::RemoteVideoRenderer);
        remote->push(Frame);
        VideoWidget* other = m_surface->remoteTiles().first();
        QVERIFY(other->hasVisibleVideo());
        remote->pushRaw(size, stride, size_t(bytes));
        QVERIFY(!other->hasVisibleVideo());
        QVERIFY(other->frame().isNull());
        remote->push(Frame, Qt::blue);
        QVERIFY(other->hasVisibleVideo());
        QCOMPARE(other->frame().pixelColor(0, 0), QColor(Qt::blue));
        // Nor is it copied: a frame out of range is refused before its copy is made.
        cvd::gui::VideoRendererWrapper wrapper;
        const std::vector<uint8_t> buffer(size_t(bytes), 0x80);
        wrapper.onFrame(buffer.data(), buffer.size(), size.width(), size.height(), stride);
        QVERIFY(wrapper.frame().isNull());
    }

    // A tile's own clocks: an active video without frames for 10 s becomes a weak connection and
    // the next frame makes it active again; a muted one is disabled after 15 s, and a tile that
    // hides without video hides then; the hover highlight goes 2 s after the pointer last moved.
    // The own tile in the corner shows its frames with the repaints the other side's frames make
    // while those flow, and asks for its own once they stop or when one of its frames is still
    // unpainted as the next comes.
    void cornerTileRepaintsWithTheCentralOne()
    {
        oneToOne(CallEntity::Accepted);
        m_surface->start();
        auto local = source(cvd::rtclib::LocalCameraRenderer);
        auto remote = source(cvd::rtclib::RemoteVideoRenderer);
        emit m_calls->rendererChanged(local, cvd::rtclib::LocalCameraRenderer);
        emit m_calls->rendererChanged(remote, cvd::rtclib::RemoteVideoRenderer);
        local->push(Frame);
        remote->push(Frame, Qt::blue);
        m_surface->adjustLayout();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        VideoWidget* own = m_surface->localTile();
        VideoWidget* other = m_surface->centralTile();
        QVERIFY(other != nullptr && other != own);
        QVERIFY(other->geometry().contains(own->geometry()));
        for (VideoWidget* tile : {own, other}) {
            tile->setClock([this] { return m_now; });
        }
        PaintCounter ownPaints(own);
        PaintCounter otherPaints(other);
        const auto paints = [&] { return std::pair(ownPaints.take(), otherPaints.take()); };

        remote->push(Frame, Qt::blue);
        QTRY_VERIFY(ownPaints.count() > 0);
        paints();
        local->push(Frame, Qt::green);
        QCOMPARE(paints(), std::pair(0, 0));
        QCOMPARE(own->frame().pixelColor(5, 5), QColor(Qt::green));
        remote->push(Frame, Qt::blue);
        QTRY_VERIFY(ownPaints.count() > 0);
        paints();

        // Two frames of its own before the other side's next: the second is painted at once.
        local->push(Frame, Qt::red);
        local->push(Frame, Qt::green);
        QTRY_VERIFY(ownPaints.count() > 0);
        paints();

        m_now += VideoWidget::FramesFlowMs + 10;
        local->push(Frame, Qt::red);
        QTRY_VERIFY(ownPaints.count() > 0);
    }

    void tileTimers()
    {
        VideoWidget tile(nullptr, VideoWidget::Remote, cvd::gui::StyleColor(Qt::black),
                         cvd::gui::StyleColor(Qt::white), VideoWidget::HideWithoutVideo);
        tile.resize(320, 180);
        auto* weak = tile.findChild<QTimer*>(QStringLiteral("weakConnectionTimer"));
        auto* muted = tile.findChild<QTimer*>(QStringLiteral("mutedTimer"));
        auto* hover = tile.findChild<QTimer*>(QStringLiteral("hoverTimer"));
        QVERIFY(weak != nullptr && muted != nullptr && hover != nullptr);
        QCOMPARE(weak->interval(), 10000);
        QCOMPARE(muted->interval(), 15000);
        QCOMPARE(hover->interval(), 2000);

        auto remote = source(cvd::rtclib::RemoteVideoRenderer);
        tile.setVideoDisabled(false);
        tile.setCameraRenderer(remote);
        tile.setCameraHidden(false);
        remote->push(Frame);
        QCOMPARE(tile.videoState(), int(VideoWidget::Active));
        QVERIFY(weak->isActive());
        QVERIFY(!muted->isActive());
        QMetaObject::invokeMethod(weak, "timeout");
        QCOMPARE(tile.videoState(), int(VideoWidget::WeakConnection));
        remote->push(Frame);
        QCOMPARE(tile.videoState(), int(VideoWidget::Active));

        tile.show();
        tile.setVideoMuted(true);
        QVERIFY(muted->isActive());
        QVERIFY(!weak->isActive());
        QMetaObject::invokeMethod(muted, "timeout");
        QCOMPARE(tile.videoState(), int(VideoWidget::Disabled));
        QVERIFY(tile.isHidden());

        tile.setHoverEnabled(true);
        tile.show();
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QCoreApplication::sendEvent(&tile, &enter);
        QVERIFY(tile.isHovered());
        hover->stop();
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&tile, &move);
        QVERIFY(tile.isHovered());
        QVERIFY(hover->isActive());
        QMetaObject::invokeMethod(hover, "timeout");
        QVERIFY(!tile.isHovered());
    }

    void placeholderFade_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("fades");
        QTest::newRow("disabled to connecting")
            << int(VideoWidget::Disabled) << int(VideoWidget::Connecting) << true;
        QTest::newRow("active to weak")
            << int(VideoWidget::Active) << int(VideoWidget::WeakConnection) << true;
        QTest::newRow("active to muted") << int(VideoWidget::Active) << int(VideoWidget::Muted) << true;
        QTest::newRow("disabled to active")
            << int(VideoWidget::Disabled) << int(VideoWidget::Active) << false;
        QTest::newRow("connecting to muted")
            << int(VideoWidget::Connecting) << int(VideoWidget::Muted) << false;
    }

    // The avatar fades in over 300 ms when the tile leaves a quiet state (disabled or active) for
    // connecting, switching, muted or a weak connection; a change between those does not restart it.
    void placeholderFade()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, fades);
        VideoWidget tile(nullptr, VideoWidget::Remote, cvd::gui::StyleColor(Qt::black),
                         cvd::gui::StyleColor(Qt::white));
        tile.setVideoState(from);
        advance(400);
        const float before = tile.placeholderFade();
        tile.setVideoState(to);
        advance(10);
        if (fades) {
            QVERIFY(tile.placeholderFade() < 0.2f);
            advance(150);
            QVERIFY(tile.placeholderFade() > 0.3f && tile.placeholderFade() < 0.7f);
            advance(200);
            QCOMPARE(tile.placeholderFade(), 1.0f);
        } else {
            QCOMPARE(tile.placeholderFade(), before);
        }
    }

    // A speaking participant's rounded tile pulses green in 650 ms legs; when speaking stops the
    // pulse runs on to transparent and ends there. A tile with a square bottom draws no border.
    void speakingPulse()
    {
        VideoWidget tile(nullptr, VideoWidget::Remote, cvd::gui::StyleColor(Qt::black),
                         cvd::gui::StyleColor(Qt::white));
        tile.resize(200, 150);
        tile.setRoundedCorners(true);
        const auto edge = [&tile] { return tile.grab().toImage().pixelColor(100, 1); };
        QCOMPARE(edge(), QColor(Qt::black));
        tile.setSpeaking(true);
        QVERIFY(tile.isSpeakingPulseRunning());
        advance(660);
        QCOMPARE(tile.speakingPulseColor(), QColor(0, 183, 0));
        QCOMPARE(edge(), QColor(0, 183, 0));
        advance(330);
        QVERIFY(tile.speakingPulseColor().alpha() > 0 && tile.speakingPulseColor().alpha() < 255);
        tile.setSquareBottom(true);
        QCOMPARE(edge(), QColor(Qt::black));
        tile.setSquareBottom(false);
        advance(330);
        // A second leg back to green follows while the participant still speaks.
        QCOMPARE(tile.speakingPulseColor().alpha(), 0);
        QVERIFY(tile.isSpeakingPulseRunning());
        advance(330);
        tile.setSpeaking(false);
        QVERIFY(tile.isSpeakingPulseRunning());
        advance(2000);
        QVERIFY(!tile.isSpeakingPulseRunning());
        QCOMPARE(tile.speakingPulseColor().alpha(), 0);
        QCOMPARE(edge(), QColor(Qt::black));
    }

    // With the statistics on, camera frames are counted a second at a time and the tile's corner
    // tells the frame size and the count.
    void statisticsLine()
    {
        VideoWidget tile(nullptr, VideoWidget::Remote, cvd::gui::StyleColor(Qt::black),
                         cvd::gui::StyleColor(Qt::white), VideoWidget::ShowStats);
        qint64 clock = 5000;
        tile.setClock([&clock] { return clock; });
        tile.resize(Frame);
        tile.setPreferredSize(Frame, true);
        auto camera = source(cvd::rtclib::RemoteVideoRenderer);
        tile.setCameraRenderer(camera);
        tile.setCameraHidden(false);
        camera->push(Frame, Qt::blue);
        QCOMPARE(tile.fps(), 0);
        for (int i = 0; i < 24; ++i) {
            clock += 40;
            camera->push(Frame, Qt::blue);
        }
        QCOMPARE(tile.fps(), 0);
        clock += 100;
        camera->push(Frame, Qt::blue);
        QCOMPARE(tile.fps(), 24);
        const QImage shot = tile.grab().toImage();
        // The line's dark box sits in the bottom-right corner, the frame shows beside it.
        QVERIFY(shot.pixelColor(Frame.width() - 2, Frame.height() - 9).blue() < 160);
        QCOMPARE(shot.pixelColor(Frame.width() - 125, Frame.height() - 9), QColor(Qt::blue));
        bool text = false;
        for (int x = Frame.width() - 118; x < Frame.width() - 2 && !text; ++x) {
            text = shot.pixelColor(x, Frame.height() - 9).red() > 128;
        }
        QVERIFY(text);
        widgetfixture::saveScreenshot(shot, QStringLiteral("tile-statistics"));

        VideoWidget plain(nullptr, VideoWidget::Remote, cvd::gui::StyleColor(Qt::black),
                          cvd::gui::StyleColor(Qt::white));
        QVERIFY(!plain.showsStats());
    }

    // With a shared screen and the camera both showing, the screen fills the tile and the camera is
    // a quarter-size inset 12 px from the bottom-right corner in a faint red frame; the camera alone
    // fills the tile without an inset.
    void pictureInPicture()
    {
        VideoWidget tile(nullptr, VideoWidget::Remote, cvd::gui::StyleColor(Qt::black),
                         cvd::gui::StyleColor(Qt::white));
        tile.resize(Frame);
        tile.setPreferredSize(Frame, true);
        tile.setCornerRadius(0);
        auto camera = source(cvd::rtclib::RemoteVideoRenderer);
        auto screen = source(cvd::rtclib::RemoteScreenRenderer);
        tile.setCameraRenderer(camera);
        tile.setCameraHidden(false);
        camera->push(Frame, Qt::green);
        QImage shot = tile.grab().toImage();
        QCOMPARE(shot.pixelColor(Frame.width() - 20, Frame.height() - 20), QColor(Qt::green));

        tile.setScreenRenderer(screen);
        tile.setScreenHidden(false);
        screen->push(Frame, Qt::blue);
        camera->push(Frame, Qt::green);
        shot = tile.grab().toImage();
        // 640 x 480 into a quarter: 160 x 120, ending 12 px from the edges.
        const QRect inset(Frame.width() - 12 - 160, Frame.height() - 12 - 120, 160, 120);
        QCOMPARE(shot.pixelColor(inset.center()), QColor(Qt::green));
        QCOMPARE(shot.pixelColor(inset.right() + 3, inset.center().y()), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(inset.left() - 3, inset.center().y()), QColor(Qt::blue));
        widgetfixture::saveScreenshot(shot, QStringLiteral("tile-inset"));
        const QColor frame = shot.pixelColor(inset.left(), inset.center().y());
        QVERIFY2(frame.red() > 90 && frame.green() < 200, qPrintable(frame.name()));
    }

    // A tile that connects or is muted shows the avatar and its status, not the frames that still come.
    void connectingAndMutedDrawNoVideo()
    {
        VideoWidget tile(nullptr, VideoWidget::Remote, cvd::gui::StyleColor(Qt::black),
                         cvd::gui::StyleColor(Qt::white));
        tile.resize(Frame);
        tile.setPreferredSize(Frame, true);
        auto camera = source(cvd::rtclib::RemoteVideoRenderer);
        tile.setCameraRenderer(camera);
        tile.setCameraHidden(false);
        camera->push(Frame, Qt::green);
        QCOMPARE(tile.videoState(), int(VideoWidget::Active));
        QCOMPARE(tile.grab().toImage().pixelColor(5, 5), QColor(Qt::green));
        tile.setVideoMuted(true);
        camera->push(Frame, Qt::green);
        QCOMPARE(tile.videoState(), int(VideoWidget::Muted));
        QCOMPARE(tile.grab().toImage().pixelColor(5, 5), QColor(Qt::black));
        // Leaving mute connects again; the next frame makes it active.
        tile.setVideoMuted(false);
        QCOMPARE(tile.grab().toImage().pixelColor(5, 5), QColor(Qt::black));
        camera->push(Frame, Qt::green);
        QCOMPARE(tile.videoState(), int(VideoWidget::Active));
        QCOMPARE(tile.grab().toImage().pixelColor(5, 5), QColor(Qt::green));
    }

    // A subscription whose renderer goes away loses its tiles; the paging buttons stay while
    // more participants publish video than there are tiles.
    void endedSubscriptionLosesItsTiles()
    {
        conference(9);
        m_surface->start();
        subscribe(7);
        QCOMPARE(m_surface->remoteTiles().size(), 7);
        QVERIFY(m_surface->hasMoreVideosThanTiles());
        QVERIFY(m_surface->scrollLeftButton()->isVisible());
        QVERIFY(m_surface->scrollRightButton()->isVisible());
        emit m_calls->subscriptionRendererChanged(3, nullptr, cvd::rtclib::RemoteVideoRenderer);
        QCOMPARE(m_surface->remoteTiles().size(), 6);
        QCOMPARE(m_surface->tileOf(3), nullptr);
        QVERIFY(m_surface->scrollRightButton()->isVisible());
        for (int id : {1, 2, 4, 5, 6, 7}) {
            emit m_calls->subscriptionRendererChanged(id, nullptr, cvd::rtclib::RemoteVideoRenderer);
        }
        QVERIFY(m_surface->remoteTiles().isEmpty());
        QVERIFY(!m_surface->scrollLeftButton()->isVisible());
        QVERIFY(!m_surface->scrollRightButton()->isVisible());
    }

    // The participants' state on their tiles; a new speaker leads the grid without becoming central.
    void participantsOnTiles()
    {
        conference(3);
        m_surface->start();
        subscribe(3);
        VideoWidget* third = m_surface->tileOf(3);
        QCOMPARE(third->participantId(), CallParticipantId::forUser(12));
        QVERIFY(third->caller() != nullptr);
        QCOMPARE(third->caller()->displayName(), QStringLiteral("User 12"));
        const auto p = m_conference->participant(CallParticipantId::forUser(12));
        p->setFlag(P::IsAudioMuted, true);
        QCOMPARE(third->statusIcons().size(), 1);
        p->setFlag(P::IsRequestedToSpeak, true);
        QCOMPARE(third->handIcons().size(), 1);
        p->setFlag(P::IsCameraMuted, true);
        QVERIFY(third->isCameraPaused());
        p->setFlag(P::IsSpeaking, true);
        QVERIFY(third->isSpeaking());
        QCOMPARE(m_surface->remoteTiles().first(), third);
        QCOMPARE(m_surface->centralTile(), nullptr);
        p->setFlag(P::IsLeaving, true);
        QCOMPARE(third->caller(), nullptr);
    }

    // A participant who speaks or asks to speak already when its tile is made shows it from the
    // start; a tile switched to a participant who does neither does not.
    void speakerBeforeItsTile_data()
    {
        QTest::addColumn<int>("flag");
        QTest::newRow("speaking") << int(P::IsSpeaking);
        QTest::newRow("asking to speak") << int(P::IsRequestedToSpeak);
    }

    void speakerBeforeItsTile()
    {
        QFETCH(int, flag);
        const auto shows = [flag](const VideoWidget* tile) {
            return flag == int(P::IsSpeaking) ? tile->isSpeaking() : !tile->handIcons().isEmpty();
        };
        conference(3);
        m_conference->participant(CallParticipantId::forUser(10))->setFlag(quint32(flag), true);
        m_surface->start();
        subscribe(1);
        VideoWidget* tile = m_surface->tileOf(1);
        QVERIFY(shows(tile));
        m_calls->record().setSubscriptionParticipant(1, CallParticipantId::forUser(12));
        emit m_calls->subscriptionVideoSwitched(1, CallParticipantId::forUser(12));
        QCOMPARE(tile->participantId(), CallParticipantId::forUser(12));
        QVERIFY(!shows(tile));
    }

    // A tile tells screen readers what it shows: its video once frames come, and a screen the
    // participant shares beside the camera while it is not paused.
    void tilesDescribeWhatTheyShow()
    {
        conference(1);
        m_surface->start();
        subscribe(1);
        VideoWidget* tile = m_surface->tileOf(1);
        QCOMPARE(tile->accessibleName(), QStringLiteral("User 10"));
        QCOMPARE(tile->accessibleDescription(), QStringLiteral("Video active"));
        const auto screen = source(cvd::rtclib::RemoteScreenRenderer);
        emit m_calls->subscriptionRendererChanged(1, screen, cvd::rtclib::RemoteScreenRenderer);
        screen->push(Frame, Qt::green);
        QCOMPARE(tile->accessibleDescription(), QStringLiteral("Video active, screen shared"));
        m_conference->participant(CallParticipantId::forUser(10))->setFlag(P::IsScreenMuted, true);
        QCOMPARE(tile->accessibleDescription(), QStringLiteral("Video active"));
    }

    void paging_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("requests");
        // Subscriptions 1-4 show 10-13 (A-D); 14 and 15 (E, F) publish too.
        QTest::newRow("right") << 1
                               << QStringList{"switch 1 14", "switch 2 15", "switch 3 10", "switch 4 11"};
        QTest::newRow("left") << 0 << QStringList{"switch 1 12", "switch 2 13", "switch 3 14", "switch 4 15"};
    }

    // Without a central video, paging shows the next or the previous participants.
    void paging()
    {
        QFETCH(int, direction);
        QFETCH(QStringList, requests);
        conference(6);
        m_surface->start();
        subscribe(4);
        QCOMPARE(m_surface->centralTile(), nullptr);
        m_calls->requests.clear();
        QSignalSpy clicked(m_surface, &CallVideoSurface::scrollVideosButtonClicked);
        QTest::mouseClick(direction == 1 ? m_surface->scrollRightButton() : m_surface->scrollLeftButton(),
                          Qt::LeftButton);
        QStringList switches = m_calls->requests.filter(QStringLiteral("switch"));
        std::sort(switches.begin(), switches.end());
        std::sort(requests.begin(), requests.end());
        QCOMPARE(switches, requests);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().first().toInt(), direction);
    }

    void gridSubstreams_data()
    {
        QTest::addColumn<int>("subscriptions");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("one") << 1 << QStringList{"substream 1 1"};
        QTest::newRow("two") << 2 << QStringList{"substream 1 0", "substream 2 0"};
    }

    // In the grid a single subscription gets the larger substream, several the smaller one.
    void gridSubstreams()
    {
        QFETCH(int, subscriptions);
        QFETCH(QStringList, requests);
        conference(3);
        m_surface->start();
        subscribe(subscriptions);
        m_calls->requests.clear();
        m_surface->adjustSubstreams(m_surface->tileOf(1), CallVideoSurface::NoRole);
        QCOMPARE(m_calls->requests, requests);
    }

    // A tile clicked into the centre gets the larger substream and the others the smaller;
    // clicked back, the grid returns and every subscription gets the smaller one.
    void centralSubstreams()
    {
        conference(3);
        m_surface->start();
        subscribe(3);
        for (int id = 1; id <= 3; ++id) {
            m_calls->record().setSubscriptionSubstream(id, cvd::CallVideoSubstream::High);
        }
        m_calls->requests.clear();
        QSignalSpy activated(m_surface, &CallVideoSurface::centralVideoActivated);
        QSignalSpy clicked(m_surface, &CallVideoSurface::videoClicked);
        VideoWidget* second = m_surface->tileOf(2);
        QTest::mouseClick(second, Qt::LeftButton);
        advance(VideoWidget::AnimationMs + 20);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(m_surface->centralTile(), second);
        QCOMPARE(m_calls->requests, (QStringList{"substream 1 0", "substream 3 0"}));
        QVERIFY(second->width() > 500);
        widgetfixture::saveScreenshot(m_surface->grab().toImage(), QStringLiteral("central"));

        for (int id = 1; id <= 3; ++id) {
            m_calls->record().setSubscriptionSubstream(id, id == 2 ? cvd::CallVideoSubstream::High
                                                                   : cvd::CallVideoSubstream::Low);
        }
        m_calls->requests.clear();
        QSignalSpy deactivated(m_surface, &CallVideoSurface::centralVideoDeactivated);
        m_surface->releaseCentralVideo();
        advance(VideoWidget::AnimationMs + 20);
        QCOMPARE(deactivated.size(), 1);
        QCOMPARE(m_surface->centralTile(), nullptr);
        QCOMPARE(m_calls->requests, QStringList{"substream 2 0"});
    }

    void disabledVideoOfMutedParticipant_data()
    {
        QTest::addColumn<int>("publishers");
        QTest::addColumn<QString>("request");
        QTest::newRow("five others visible") << 6 << QStringLiteral("unsubscribe 1");
        QTest::newRow("six others visible") << 7 << QStringLiteral("another 1");
    }

    // A muted participant's disabled video moves to another participant only when enough
    // others show video; otherwise the subscription ends.
    void disabledVideoOfMutedParticipant()
    {
        QFETCH(int, publishers);
        QFETCH(QString, request);
        conference(publishers);
        m_surface->start();
        subscribe(1);
        const auto p = m_conference->participant(CallParticipantId::forUser(10));
        p->setFlag(P::IsCameraMuted | P::IsScreenMuted, true);
        m_calls->record().setSubscriptionVideoMuted(1, true);
        m_calls->requests.clear();
        m_surface->tileOf(1)->setVideoDisabled(true);
        QCOMPARE(m_calls->requests, QStringList{request});
    }

    // On a surface whose paging is suppressed, the buttons stay hidden.
    void suppressedPaging()
    {
        conference(6);
        m_surface->setPagingButtonsSuppressed(true);
        m_surface->start();
        subscribe(4);
        QVERIFY(m_surface->hasMoreVideosThanTiles());
        QVERIFY(!m_surface->scrollLeftButton()->isVisible());
        QVERIFY(!m_surface->scrollRightButton()->isVisible());
        widgetfixture::saveScreenshot(m_surface->grab().toImage(), QStringLiteral("grid"));
    }
};

QTEST_MAIN(TestCallVideoSurface)
#include "tst_callvideosurface.moc"

// Videos in the media preview window, as the program opens it: paging onto a video of a chat's
// photo list, its still frame and control bar, play and pause, seeking, mute and volume through
// the bar, the card of a video that has no picture yet while it downloads, the controls sliding
// out while it plays, and what stops it.
#include "base/files/datacache.h"
#include "base/files/filesloader.h"
#include "base/history/historymessage.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/mediaprobe.h"
#include "gui/history/items/historydocument.h"
#include "gui/history/items/historymediafactory.h"
#include "gui/history/items/mediatrack.h"
#include "gui/media/preview/mediapreviewwindow.h"
#include "gui/screens/programregistrations.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/textbutton.h"
#include "mmedia/player.h"
#include "mmedia/playerprobes.h"

#include "tests/base/support/manualloader.h"
#include "tests/gui/history/schemamedia.h"
#include "tests/gui/widgetfixture.h"
#include "tests/mmedia/openalbackend.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace itemtesting;

namespace {

constexpr const char* Clip = "video_h264_audio.mp4";
// Silent, short and small: it plays as a GIF does.
constexpr const char* SilentClip = "video_h264_silent.mp4";
constexpr qint32 ClipSeconds = 2;

// A video document of a message, of the size of the clip, with a thumbnail when given.
tl::Ptr<tl::TLMessageMedia> videoMedia(const QString& name, const QSize& thumb, const char* file)
{
    tl::Ptr<tl::TLMessageMedia> media = documentMedia("video/mp4", name, thumb);
    auto* document =
        static_cast<tl::TL_document*>(static_cast<tl::TL_messageMediaDocument*>(media.get())->document.get());
    document->size = qint32(fixture(file).size());
    auto video = tl::Ptr<tl::TL_documentAttributeVideo>::create();
    video->duration = ClipSeconds;
    video->w = 160;
    video->h = 120;
    document->attributes.append(video);
    return media;
}

base::CVDocumentMedia* documentOf(base::HistoryMessage* message)
{
    return dynamic_cast<base::CVDocumentMedia*>(message->media());
}

mmedia::Player* player()
{
    return mmedia::Player::instance();
}

} // namespace

class TestPreviewVideos : public QObject
{
    Q_OBJECT

    OpenAlBackend m_backend{"null"};
    QList<ManualLoader*> m_loaders;
    std::unique_ptr<ItemFixture> m_fixture;
    gui::MediaPreviewWindow* m_window = nullptr;
    // The animation clock; 0 would read as a run not yet begun.
    qint64 m_now = 1000;

    base::HistoryMessage* photoMessage(qint32 id)
    {
        return m_fixture->message(m_fixture->user, id, false, QString(), photoMedia(60, 40, true, 500 + id));
    }

    // A video the server listed with the chat's photos; its file in the cache when downloaded.
    base::HistoryMessage* videoMessage(qint32 id, bool downloaded, const QSize& thumb = QSize(16, 12),
                                       const char* file = Clip)
    {
        const tl::Ptr<tl::TLMessageMedia> media = videoMedia(QStringLiteral("clip.mp4"), thumb, file);
        if (downloaded) {
            // In the cache before the message comes, as a file downloaded earlier is.
            const auto* document =
                static_cast<const tl::TL_messageMediaDocument*>(media.get())->document.get();
            m_fixture->context.dataCache()->setDocumentPath(
                static_cast<const tl::TL_document*>(document)->id.value, fixturePath(file));
        }
        base::HistoryMessage* message = m_fixture->message(m_fixture->user, id, false, QString(), media);
        m_fixture->user->addToMediaSlot(base::SharedMediaType::Photos, id);
        return message;
    }

    // Opens the oldest photo through the facade, as a click on it does, and pages onto the video.
    void openAndPageOnto(base::HistoryMessage* photo, qint32 videoId)
    {
        gui::UiFacade::instance()->showMediaPreview(
            cvd::base::SharedMediaType::Photos, dynamic_cast<base::CVPhotoMedia*>(photo->media()), photo, -1);
        m_window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<gui::MediaPreviewWindow*>(widget);
                window != nullptr && window->isVisible()) {
                m_window = window;
            }
        }
        QVERIFY(m_window != nullptr);
        QTest::keyClick(m_window, Qt::Key_Right);
        QCOMPARE(m_window->messageId(), videoId);
        QVERIFY(m_window->isVideoShown());
    }

    // Once the full-screen window has settled on its screen, the size the expectations are for.
    void settleAt1280By720()
    {
        QTRY_VERIFY(m_window->isFrameLocal());
        m_window->setGeometry(0, 0, 1280, 720);
        QCOMPARE(m_window->size(), QSize(1280, 720));
    }

    QSharedPointer<mmedia::MediaTrack> track() const
    {
        auto* item = dynamic_cast<gui::HistoryDocument*>(m_window->documentItem());
        return item != nullptr ? item->liveTrack() : nullptr;
    }

    // The window hears a move only when the pointer's place changes.
    void moveTo(const QPoint& at)
    {
        QTest::mouseMove(m_window, at + QPoint(1, 1));
        QTest::mouseMove(m_window, at);
    }

    void clickAt(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        moveTo(at);
        QTest::mouseClick(m_window, button, {}, at);
    }

    // A click on the control bar, acted on at the next paint.
    void clickBar(const QPoint& at)
    {
        moveTo(at);
        QTest::mousePress(m_window, Qt::LeftButton, {}, at);
        m_window->repaint();
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, at);
    }

    void playAndWait()
    {
        clickAt(m_window->mediaRect().center());
        QTRY_VERIFY(track() && track()->isPlaying());
        QTRY_VERIFY(track()->frameCounter() > 0);
        // The window repaints by itself while the video plays: its bar starts the idle timer.
        QTRY_VERIFY(m_window->isIdleTimerActive());
    }

    void stepAnimations(qint64 ms)
    {
        m_now += ms;
        AnimationManager::instance()->onTimer();
    }

private slots:
    void initTestCase()
    {
        useScale(1.0f);
        QVERIFY(mmedia::Player::initAudioPlayback());
        QVERIFY(!fixture(Clip).isEmpty());
        AnimationManager::instance()->setTimeSource([this] { return m_now; });
        // As the program does: the media objects read files through the player's readers.
        base::MediaProbe::setProbes(mmedia::playerProbes());
        gui::installProgramRegistrations();
    }

    void init()
    {
        base::FilesLoader::setFactory([this](const base::FileLocation&, qint32, const QString& path, int kind,
                                             base::FilesLoader::Finished finished) {
            return std::make_unique<ManualLoader>(&m_loaders, path, kind, std::move(finished));
        });
        m_fixture = std::make_unique<ItemFixture>();
        QVERIFY(gui::UiFacade::instance()->createMainWindow());
    }

    void cleanup()
    {
        player()->reset();
        gui::UiFacade::instance()->reset();
        gui::UiFacade::instance()->destroyWindows();
        m_window = nullptr;
        m_fixture.reset();
        m_loaders.clear();
        base::FilesLoader::setFactory({});
    }

    // Met while paging, a downloaded video shows its first frame, read from its file, fitted
    // between the strips, with the bar along its bottom, and a click plays and pauses it.
    void aVideoMetWhilePaging()
    {
        base::HistoryMessage* oldest = photoMessage(10);
        videoMessage(11, true);
        photoMessage(12);
        openAndPageOnto(oldest, 11);
        QCOMPARE(m_window->title(), QStringLiteral("clip.mp4 (Video 2 of 3)"));
        QVERIFY(m_window->previousButton().visible);
        QVERIFY(m_window->nextButton().visible);
        settleAt1280By720();
        // 160 by 120 scaled to the window would pass two thirds of its width: it fits the area.
        QCOMPARE(m_window->mediaRect(), QRect(256, 72, 768, 576));
        QCOMPARE(m_window->controls().rect(), QRect(320, 598, 640, 40));

        playAndWait();
        QVERIFY(m_window->isIdleTimerActive());
        moveTo(m_window->controls().layoutFor(*track()).seekBar.center());
        widgetfixture::saveScreenshot(m_window->grab().toImage(), QStringLiteral("preview-video-playing"));
        clickAt(m_window->mediaRect().center());
        QTRY_VERIFY(track()->isPaused());
        // A paused video waits: nothing slides its controls away.
        m_window->repaint();
        QVERIFY(!m_window->isIdleTimerActive());
        clickAt(m_window->mediaRect().center());
        QTRY_VERIFY(track()->isPlaying());

        // A page of older media shows the video again: it goes on playing.
        const QSharedPointer<mmedia::MediaTrack> playing = track();
        QSignalSpy stops(player(), &mmedia::Player::stopCmd);
        photoMessage(5);
        m_window->onMediaLoaded(m_fixture->user, base::SharedMediaType::Photos);
        QCOMPARE(m_window->title(), QStringLiteral("clip.mp4 (Video 3 of 4)"));
        QCOMPARE(track(), playing);
        QCOMPARE(stops.count(), 0);
        QVERIFY(playing->isPlaying());
    }

    // Paging away, a right click on the video and closing stop the player's video: the one played
    // in the preview, and one its chat's row started before the preview opened.
    void whatStopsIt_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("fromTheRow");
        for (const bool fromTheRow : {false, true}) {
            const char* where = fromTheRow ? ", started in its row" : "";
            QTest::addRow("paging to the next%s", where) << "next" << fromTheRow;
            QTest::addRow("paging to the previous%s", where) << "previous" << fromTheRow;
            QTest::addRow("a right click on it%s", where) << "right click" << fromTheRow;
            QTest::addRow("escape%s", where) << "escape" << fromTheRow;
        }
    }
    void whatStopsIt()
    {
        QFETCH(QString, action);
        QFETCH(bool, fromTheRow);
        base::HistoryMessage* oldest = photoMessage(10);
        base::HistoryMessage* video = videoMessage(11, true);
        photoMessage(12);
        QSharedPointer<mmedia::MediaTrack> playing;
        std::unique_ptr<gui::HistoryMedia> row;
        if (fromTheRow) {
            row = gui::createHistoryMedia(*video);
            row->setParent(video);
            playing = row->mediaTrack();
            QVERIFY(playing);
            player()->play(playing);
            QTRY_VERIFY(playing->isPlaying());
        }
        openAndPageOnto(oldest, 11);
        if (!fromTheRow) {
            playAndWait();
            playing = track();
        }
        QCOMPARE(player()->currentTrack(), playing);
        // At once, not when the two seconds of the clip are over.
        QSignalSpy stops(player(), &mmedia::Player::stopCmd);
        if (action == QLatin1String("next")) {
            QTest::keyClick(m_window, Qt::Key_Right);
            QCOMPARE(m_window->messageId(), 12);
        } else if (action == QLatin1String("previous")) {
            QTest::keyClick(m_window, Qt::Key_Left);
            QCOMPARE(m_window->messageId(), 10);
        } else if (action == QLatin1String("right click")) {
            clickAt(m_window->mediaRect().center(), Qt::RightButton);
            QVERIFY(m_window->isVisible());
        } else {
            QTest::keyClick(m_window, Qt::Key_Escape);
            QVERIFY(!m_window->isVisible());
        }
        QCOMPARE(stops.count(), 1);
        QTRY_VERIFY(playing->isStopped());
        QTRY_VERIFY(player()->currentTrack().isNull());
    }

    // A video that plays as a GIF does runs beside the player's current track: paging away and a
    // right click stop both.
    void anAnimationStopsBesideTheCurrentTrack_data()
    {
        QTest::addColumn<bool>("paging");
        QTest::newRow("paging to the next") << true;
        QTest::newRow("a right click on it") << false;
    }

    void anAnimationStopsBesideTheCurrentTrack()
    {
        QFETCH(bool, paging);
        base::HistoryMessage* oldest = photoMessage(10);
        videoMessage(11, true, QSize(16, 12), SilentClip);
        photoMessage(12);
        base::HistoryMessage* voiced = videoMessage(13, true);
        std::unique_ptr<gui::HistoryMedia> row = gui::createHistoryMedia(*voiced);
        row->setParent(voiced);
        const QSharedPointer<mmedia::MediaTrack> current = row->mediaTrack();
        QVERIFY(current);
        player()->play(current);
        QTRY_VERIFY(current->isPlaying());
        openAndPageOnto(oldest, 11);
        QTRY_VERIFY(track() && track()->isPlaying());
        const QSharedPointer<mmedia::MediaTrack> animation = track();
        QVERIFY(animation->isAnimation());
        QCOMPARE(player()->currentTrack(), current);

        if (paging) {
            QTest::keyClick(m_window, Qt::Key_Right);
            QCOMPARE(m_window->messageId(), 12);
        } else {
            clickAt(m_window->mediaRect().center(), Qt::RightButton);
            QVERIFY(m_window->isVisible());
        }
        QTRY_VERIFY(animation->isStopped());
        QTRY_VERIFY(current->isStopped());
    }

    // The bar's seek bar starts a stopped video paused at the clicked time; its mute button and
    // volume bar set the player's volume.
    void theControlBar()
    {
        base::HistoryMessage* oldest = photoMessage(10);
        videoMessage(11, true);
        openAndPageOnto(oldest, 11);
        QTRY_VERIFY(m_window->isFrameLocal());
        m_window->repaint();
        QVERIFY(track());
        QVERIFY(track()->hasAudio());
        const gui::MediaControlsOverlay::Layout bar = m_window->controls().layoutFor(*track());
        QVERIFY(m_window->controls().rect().contains(bar.seekBar));

        clickBar(QPoint(bar.seekBar.left() + bar.seekBar.width() / 2, bar.seekBar.center().y()));
        QTRY_VERIFY(track()->isPaused());
        QTRY_VERIFY(qAbs(track()->position() - ClipSeconds * 1000 / 2) < 200);

        player()->setVolume(0.6f);
        QTRY_COMPARE(player()->volume(), 0.6f);
        clickBar(bar.muteButton.center());
        QVERIFY(m_window->controls().isMuted());
        QCOMPARE(m_window->controls().storedVolume(), 0.6f);
        QTRY_COMPARE(player()->volume(), 0.0f);

        const QRect volume = m_window->controls().layoutFor(*track()).volumeBar;
        clickBar(QPoint(volume.left() + volume.width() / 4, volume.center().y()));
        QVERIFY(!m_window->controls().isMuted());
        QCOMPARE(m_window->controls().storedVolume(), 0.25f);
        QTRY_COMPARE(player()->volume(), 0.25f);
        // The bar's clicks neither close the window nor play or pause through the video's link.
        QVERIFY(m_window->isVisible());
        QVERIFY(track()->isPaused());
    }

    // A reader finds the bar's parts on the bus while the bar shows, and works them as clicks do.
    void theControlBarOnTheAccessibilityBus()
    {
        base::HistoryMessage* oldest = photoMessage(10);
        videoMessage(11, true);
        openAndPageOnto(oldest, 11);
        settleAt1280By720();
        QTRY_VERIFY(m_window->isControlBarShown());
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_window);
        QHash<QString, QAccessibleInterface*> parts;
        for (int i = 0; i < window->childCount(); ++i) {
            if (QAccessibleInterface* child = window->child(i); child != nullptr) {
                parts.insert(child->text(QAccessible::Name), child);
            }
        }
        for (const char* name : {"Play", "Position", "Mute", "Volume"}) {
            QVERIFY2(parts.contains(QLatin1String(name)) && !parts.value(name)->state().invisible, name);
            QVERIFY(m_window->controls().rect().contains(
                m_window->mapFromGlobal(parts.value(name)->rect().center())));
        }
        QCOMPARE(parts.value("Position")->role(), QAccessible::Slider);

        parts.value("Position")->valueInterface()->setCurrentValue(double(ClipSeconds * 1000 / 4));
        QTRY_VERIFY(track()->isPaused());
        QTRY_VERIFY(qAbs(track()->position() - ClipSeconds * 1000 / 4) < 200);
        parts.value("Volume")->valueInterface()->setCurrentValue(0.5);
        QTRY_COMPARE(player()->volume(), 0.5f);
        parts.value("Mute")->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(parts.value("Mute")->state().checked);
        QTRY_COMPARE(player()->volume(), 0.0f);
        parts.value("Play")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(track()->isPlaying());
        QCOMPARE(parts.value("Play")->text(QAccessible::Name), QStringLiteral("Pause"));

        // Slid out of view, the bar is not there to be worked.
        m_window->onMouseUnmovedTimeout();
        stepAnimations(0);
        stepAnimations(600);
        QVERIFY(parts.value("Play")->state().invisible);
        QVERIFY(parts.value("Play")->actionInterface()->actionNames().isEmpty());
    }

    // A video still to download shows its thumbnail with no bar: a click anywhere on it, where the
    // bar will be too, downloads it.
    void aClickOnAVideoToDownload()
    {
        base::HistoryMessage* oldest = photoMessage(10);
        base::HistoryMessage* video = videoMessage(11, false, QSize(160, 120));
        openAndPageOnto(oldest, 11);
        const QRect shown = m_window->mediaRect();
        QVERIFY(!m_window->isControlBarShown());
        const QPoint low(shown.center().x(), shown.bottom() - 20);
        QVERIFY(m_window->controls().rect().contains(low));
        clickAt(low);
        QCOMPARE(m_loaders.size(), 1);
        QVERIFY(documentOf(video)->isDownloading());
        QVERIFY(m_window->isVisible());
    }

    // A video without a picture shows a card with its name and size; a click downloads it, the
    // card's arc and text follow the bytes, and once in, its first frame shows.
    void theCardWhileItDownloads()
    {
        base::HistoryMessage* oldest = photoMessage(10);
        base::HistoryMessage* video = videoMessage(11, false, QSize());
        openAndPageOnto(oldest, 11);
        const QRect card = m_window->mediaRect();
        QCOMPARE(card.height(), 54);
        QVERIFY(card.width() > 68 && card.width() <= 400);
        QCOMPARE(card.center(), m_window->rect().center());

        clickAt(card.center());
        QCOMPARE(m_loaders.size(), 1);
        QVERIFY(documentOf(video)->isDownloading());
        const QByteArray bytes = fixture(Clip);
        m_loaders.first()->progress(bytes.left(bytes.size() / 2));
        // Half loaded: the arc runs clockwise from three o'clock round the bottom to nine.
        const QImage shown = m_window->grab().toImage();
        widgetfixture::saveScreenshot(shown, QStringLiteral("preview-video-card"));
        const QPoint centre(card.x() + 10 + 20, card.y() + 7 + 20);
        const QColor below = shown.pixelColor(centre + QPoint(0, 16));
        const QColor above = shown.pixelColor(centre - QPoint(0, 16));
        QVERIFY2(below.lightness() > 230, qPrintable(below.name()));
        QVERIFY2(above.lightness() < 150, qPrintable(above.name()));
        QVERIFY(m_window->isVisible());

        m_loaders.first()->finish(bytes);
        QVERIFY(documentOf(video)->isDownloaded());
        settleAt1280By720();
        QCOMPARE(m_window->mediaRect(), QRect(256, 72, 768, 576));
    }

    // While a video plays and the mouse rests, the buttons, texts and bar slide out; a move
    // brings them back.
    void theControlsSlideOutWhileItPlays()
    {
        base::HistoryMessage* oldest = photoMessage(10);
        videoMessage(11, true);
        photoMessage(12);
        openAndPageOnto(oldest, 11);
        settleAt1280By720();
        const int senderY = m_window->senderButton()->y();
        playAndWait();
        QVERIFY(m_window->isIdleTimerActive());
        // The idle timer's timeout.
        m_window->onMouseUnmovedTimeout();
        QVERIFY(!m_window->isIdleTimerActive());
        stepAnimations(0);
        stepAnimations(250);
        QVERIFY(m_window->slideOffset() > 0 && m_window->slideOffset() < 72);
        stepAnimations(300);
        QCOMPARE(m_window->slideOffset(), 72);
        QCOMPARE(m_window->closeButton().rect, QRect(1280, 0, 72, 72));
        QCOMPARE(m_window->previousButton().rect, QRect(-72, 72, 72, 576));
        QCOMPARE(m_window->nextButton().rect, QRect(1280, 72, 72, 576));
        QCOMPARE(m_window->senderButton()->y(), senderY + 72);
        // Out of view, the bar is not painted, so nothing starts the timer again.
        m_window->repaint();
        QVERIFY(!m_window->isIdleTimerActive());

        moveTo(QPoint(400, 300));
        QCOMPARE(m_window->slideTarget(), 0);
        stepAnimations(0);
        stepAnimations(600);
        QCOMPARE(m_window->slideOffset(), 0);
        QCOMPARE(m_window->closeButton().rect, QRect(1208, 0, 72, 72));
        QCOMPARE(m_window->senderButton()->y(), senderY);
        m_window->repaint();
        QVERIFY(m_window->isIdleTimerActive());
        QVERIFY(track()->isPlaying());
    }

    // With the bar slid out, a click at rest on the video where the seek bar was pauses it: the
    // bar, painted again as it slides back, does not seek to the place of that click.
    void aClickWithTheBarSlidOutOnlyPauses()
    {
        base::HistoryMessage* oldest = photoMessage(10);
        videoMessage(11, true);
        openAndPageOnto(oldest, 11);
        settleAt1280By720();
        playAndWait();
        const QRect seek = m_window->controls().layoutFor(*track()).seekBar;
        const QPoint at(seek.left() + seek.width() * 4 / 5, seek.center().y());
        moveTo(at);
        m_window->onMouseUnmovedTimeout();
        stepAnimations(0);
        stepAnimations(600);
        QCOMPARE(m_window->slideOffset(), 72);
        QVERIFY(!m_window->isControlBarShown());

        QSignalSpy seeks(player(), &mmedia::Player::setPositionCmd);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
        QCOMPARE(m_window->slideTarget(), 0);
        m_window->repaint();
        stepAnimations(0);
        stepAnimations(600);
        QVERIFY(m_window->isControlBarShown());
        m_window->repaint();
        QCOMPARE(seeks.count(), 0);
        QTRY_VERIFY(track()->isPaused());
        const qint64 paused = track()->position();
        m_window->repaint();
        widgetfixture::saveScreenshot(m_window->grab().toImage(), QStringLiteral("preview-video-paused"));
        QCOMPARE(seeks.count(), 0);
        QCOMPARE(track()->position(), paused);
    }
};

QTEST_MAIN(TestPreviewVideos)
#include "tst_previewvideos.moc"

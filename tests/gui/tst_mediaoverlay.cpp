/*
 * Plays the part of the overlay's host and checks what pointer moves, presses and repaints do to
 * the player, the track and the overlay's own volume. A test sets the strip rectangle, takes
 * control positions from layoutFor, moves and presses there, and then paints. The order matters
 * because the mouse calls carry no track: a press takes effect in the next paint, which is given
 * one. Overlay values are compared right after that paint, while track states and player volumes
 * are awaited with the QTRY macros.
 */
#include "../mmedia/openalbackend.h"
#include "../mmedia/testtrack.h"
#include "gui/widgets/mediacontrolsoverlay.h"
#include "gui/widgets/mediatexts.h"
#include "mmedia/player.h"
#include "textrecorder.h"
#include "widgetfixture.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;
using namespace cvd::mmedia;
using namespace widgetfixture;

namespace {

Player* player()
{
    return Player::instance();
}

QSharedPointer<TestTrack> voiceTrack()
{
    // The last argument is the length in seconds: with 2, a seek to the middle is expected near
    // 1000 ms, and the track of 125 in texts() shows a total of 02:05.
    return QSharedPointer<TestTrack>::create(1, MediaTrackBase::Audio, fixture("voice.ogg"), 2);
}

// The overlay painted once into a picture, as its host does on every repaint.
void paintOnce(MediaControlsOverlay& overlay, const QSharedPointer<MediaTrackBase>& track)
{
    QImage image(640, 100, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // The rectangle and the second argument equal those the tests pass to setRect, so a point
    // taken from an earlier layoutFor still lies on the same control in this paint.
    overlay.paintInRect(painter, QRect(0, 0, 640, 60), 4, track);
}

// The paint falls between press and release, so the overlay sees the button held over the control.
// The release then ends the hold, and a second click, as in muteAndVolume, counts as a new press.
void click(MediaControlsOverlay& overlay, const QSharedPointer<MediaTrackBase>& track, const QPoint& at)
{
    overlay.mouseMove(at);
    overlay.mousePress(at);
    paintOnce(overlay, track);
    overlay.mouseRelease();
}

} // namespace

// The media controls overlay driving the real player on OpenAL Soft's null back end.
class TestMediaOverlay : public QObject
{
    Q_OBJECT

private:
    // As a member it is constructed with the test object, and thus before initTestCase opens the
    // audio playback.
    OpenAlBackend m_backend{"null"};

private slots:
    void initTestCase()
    {
        loadStyle();
        QVERIFY(Player::initAudioPlayback());
    }
    // Runs after each data row, failed ones included. The player is one shared instance, so the
    // next row would otherwise start with what this one left in it.
    void cleanup() { player()->reset(); }

    void durations_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("seconds") << qint64(7) << "00:07";
        QTest::newRow("minutes") << qint64(125) << "02:05";
        QTest::newRow("an hour") << qint64(3723) << "1:02:03";
        QTest::newRow("negative") << qint64(-5) << "00:00";
    }
    void durations()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatDuration(seconds), text);
    }

    void geometry()
    {
        MediaControlsOverlay bar(MediaControlsOverlay::Bar);
        MediaControlsOverlay inlined(MediaControlsOverlay::Inline);
        bar.setRect(QRect(0, 0, 640, 60), 4);
        inlined.setRect(QRect(0, 0, 640, 60), 4);
        const auto sound = voiceTrack();
        const auto silent = QSharedPointer<TestTrack>::create(2, MediaTrackBase::Video, QByteArray(), 2);
        const MediaControlsOverlay::Layout withSound = bar.layoutFor(*sound);
        const MediaControlsOverlay::Layout withoutSound = bar.layoutFor(*silent);
        // Without sound: no mute button or volume bar, and a seek bar longer by what they took.
        QVERIFY(withoutSound.volumeBar.isNull());
        QVERIFY(withoutSound.muteButton.isNull());
        // In integers 16 * 5 / 2 is 40, so the silent track's seek bar is longer by 120 pixels
        // plus the width of the mute button.
        QCOMPARE(withoutSound.seekBar.width() - withSound.seekBar.width(),
                 16 * 5 / 2 + 80 + withSound.muteButton.width());
        // The bar sits at the bottom; inline controls are centred.
        QCOMPARE(withSound.seekBar.top(), 59 - 8 - 6);
        const QRect centred = inlined.layoutFor(*sound).seekBar;
        // (60 - 6) / 2 = 27, half of the height left over by a bar 6 pixels high; along the bottom
        // its top edge is at 45 instead.
        QCOMPARE(centred.top(), (60 - 6) / 2);
        QCOMPARE(bar.background().size(), QSize(640, 60));
    }

    void clicks_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("state");
        QTest::newRow("play a stopped track") << "stopped"
                                              << "play" << int(MediaTrackBase::Playing);
        QTest::newRow("pause a playing track") << "playing"
                                               << "play" << int(MediaTrackBase::Paused);
        QTest::newRow("resume a paused track") << "paused"
                                               << "play" << int(MediaTrackBase::Playing);
        // Seeking loads a stopped track without starting it: it ends up paused at the new place.
        QTest::newRow("seek a stopped track") << "stopped"
                                              << "seek" << int(MediaTrackBase::Paused);
        QTest::newRow("outside the strip") << "stopped"
                                           << "outside" << int(MediaTrackBase::None);
    }
    void clicks()
    {
        QFETCH(QString, start);
        QFETCH(QString, target);
        QFETCH(int, state);
        const auto track = voiceTrack();
        if (start != "stopped") {
            // The second argument asks for a paused start. The wait is needed because the play
            // button toggles: pressed before the track has reached its state, it could send the
            // wrong command.
            player()->play(track, start == "paused");
            QTRY_COMPARE(track->state(), start == "paused" ? qint32(MediaTrackBase::Paused)
                                                           : qint32(MediaTrackBase::Playing));
        }
        MediaControlsOverlay overlay(MediaControlsOverlay::Bar);
        overlay.setRect(QRect(0, 0, 640, 60), 4);
        const MediaControlsOverlay::Layout layout = overlay.layoutFor(*track);
        const QPoint at = target == "play"   ? layout.playButton.center()
                          : target == "seek" ? QPoint(layout.seekBar.left() + layout.seekBar.width() / 2,
                                                      layout.seekBar.center().y())
                                             : QPoint(300, 80);
        click(overlay, track, at);
        QTRY_COMPARE(track->state(), qint32(state));
        if (target == "seek") {
            // Half of 2 s is 1000 ms. The margin accepts positions between 850 and 1150 ms, which
            // leaves room for the integer halving of the bar's width.
            QTRY_VERIFY(qAbs(track->position() - 1000) < 150);
        }
    }

    void heldPressActsOnce()
    {
        const auto track = voiceTrack();
        MediaControlsOverlay overlay(MediaControlsOverlay::Bar);
        overlay.setRect(QRect(0, 0, 640, 60), 4);
        const QPoint at = overlay.layoutFor(*track).playButton.center();
        overlay.mouseMove(at);
        overlay.mousePress(at);
        paintOnce(overlay, track);
        QTRY_COMPARE(track->state(), qint32(MediaTrackBase::Playing));
        // The next repaints while the button is held command nothing more.
        QSignalSpy pauses(player(), &Player::pauseCmd);
        // Both spies are made only once the track plays, so the command of the first paint is not
        // counted; zero then means that the two later paints sent nothing.
        QSignalSpy plays(player(), &Player::playCmd);
        paintOnce(overlay, track);
        paintOnce(overlay, track);
        QCOMPARE(pauses.count(), 0);
        QCOMPARE(plays.count(), 0);
        overlay.mouseRelease();
    }

    void muteAndVolume()
    {
        const auto track = voiceTrack();
        player()->play(track);
        QTRY_COMPARE(track->state(), qint32(MediaTrackBase::Playing));
        // The overlay is never told this value; it has to get 0.6 from the player to be able to
        // return to it after muting.
        player()->setVolume(0.6f);
        QTRY_COMPARE(player()->volume(), 0.6f);
        MediaControlsOverlay overlay(MediaControlsOverlay::Bar);
        overlay.setRect(QRect(0, 0, 640, 60), 4);
        const MediaControlsOverlay::Layout layout = overlay.layoutFor(*track);
        click(overlay, track, layout.muteButton.center());
        QVERIFY(overlay.isMuted());
        // Muting sends 0 to the player but keeps 0.6 as the stored volume, which the second click
        // restores.
        QCOMPARE(overlay.storedVolume(), 0.6f);
        QTRY_COMPARE(player()->volume(), 0.0f);
        click(overlay, track, layout.muteButton.center());
        QVERIFY(!overlay.isMuted());
        QTRY_COMPARE(player()->volume(), 0.6f);

        // A quarter of the volume bar.
        const QRect volume = overlay.layoutFor(*track).volumeBar;
        click(overlay, track, QPoint(volume.left() + volume.width() / 4, volume.center().y()));
        QCOMPARE(overlay.storedVolume(), 0.25f);
        QTRY_COMPARE(player()->volume(), 0.25f);

        // A drag on the volume bar follows the pointer on every paint.
        overlay.mouseMove(QPoint(volume.left() + volume.width() / 4, volume.center().y()));
        overlay.mousePress(QPoint(volume.left() + volume.width() / 4, volume.center().y()));
        paintOnce(overlay, track);
        // No new press precedes the next paint: unlike the play button, which acts once per press,
        // the volume bar acts again while it is held.
        overlay.mouseMove(QPoint(volume.left() + volume.width() * 3 / 4, volume.center().y()));
        paintOnce(overlay, track);
        overlay.mouseRelease();
        QCOMPARE(overlay.storedVolume(), 0.75f);
    }

    // Along the bottom the bar writes the elapsed and total times at the seek bar's ends, the time
    // under the pointer over the seek bar and the volume over the volume bar; inline it writes
    // nothing.
    void texts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("over");
        QTest::addColumn<QStringList>("texts");
        // The strings stand in paint order: total, elapsed, then the time at the pointer. Half of
        // 125 s is 62.5 s, cut to 01:02; the stopped track has 00:00 elapsed.
        QTest::newRow("bar, over the seek bar")
            << int(MediaControlsOverlay::Bar) << "seek" << QStringList{"02:05", "00:00", "01:02"};
        // 25% is the stored volume, not the place of the pointer, which rests near the bar's right
        // end without a press.
        QTest::newRow("bar, over the volume bar")
            << int(MediaControlsOverlay::Bar) << "volume" << QStringList{"02:05", "00:00", "25%"};
        QTest::newRow("inline, over the seek bar")
            << int(MediaControlsOverlay::Inline) << "seek" << QStringList();
        QTest::newRow("inline, over the volume bar")
            << int(MediaControlsOverlay::Inline) << "volume" << QStringList();
    }
    void texts()
    {
        QFETCH(int, mode);
        QFETCH(QString, over);
        QFETCH(QStringList, texts);
        const auto track =
            QSharedPointer<TestTrack>::create(1, MediaTrackBase::Audio, fixture("voice.ogg"), 125);
        MediaControlsOverlay overlay(mode);
        const QRect strip(0, 0, 640, 60);
        overlay.setRect(strip, 4);
        const MediaControlsOverlay::Layout layout = overlay.layoutFor(*track);
        const QRect& seek = layout.seekBar;
        const QRect& volume = layout.volumeBar;
        // A quarter of the volume, kept while the track is stopped.
        click(overlay, track, QPoint(volume.left() + volume.width() / 4, volume.center().y()));
        QCOMPARE(overlay.storedVolume(), 0.25f);
        overlay.mouseMove(over == QLatin1String("seek")
                              ? QPoint(seek.left() + seek.width() / 2, seek.center().y())
                              : QPoint(volume.right() - 1, volume.center().y()));
        // Used as the paint device in place of an image: it keeps the strings with their fonts and
        // positions, so the test can compare texts instead of pixels.
        TextRecorder recorder;
        QPainter painter(&recorder);
        overlay.paint(painter, track);
        painter.end();
        QCOMPARE(recorder.strings(), texts);
        if (texts.isEmpty()) {
            return;
        }
        // Both times on one baseline near the top, the elapsed one from the seek bar's left, the
        // total one up to its right.
        const TextRecorder::Text& total = recorder.texts().at(0);
        const TextRecorder::Text& elapsed = recorder.texts().at(1);
        // The y recorded for a text is its baseline, hence the font's ascent is added to the
        // strip's top plus 3 pixels.
        const int baseline = strip.top() + QFontMetrics(elapsed.font).ascent() + 3;
        QCOMPARE(elapsed.at, QPointF(seek.left(), baseline));
        QCOMPARE(total.at.y(), qreal(baseline));
        QCOMPARE(total.at.x() + QFontMetrics(total.font).horizontalAdvance(total.text),
                 qreal(seek.left() + seek.width()));
        QCOMPARE(recorder.texts().at(2).at.y(), qreal(baseline));
    }

    void hoverLeavesWithThePointer()
    {
        const auto track = voiceTrack();
        MediaControlsOverlay overlay(MediaControlsOverlay::Bar);
        overlay.setRect(QRect(0, 0, 640, 60), 4);
        const QRect seek = overlay.layoutFor(*track).seekBar;
        overlay.mouseMove(seek.center());
        // No paint is needed here: mouseMove alone makes layoutFor give a bar 7 pixels high
        // instead of 6.
        QCOMPARE(overlay.layoutFor(*track).seekBar.height(), 7);
        // x = 700 is to the right of the strip, which is 640 wide, so the hover ends although y =
        // 30 is still within its height.
        overlay.mouseMove(QPoint(700, 30));
        QCOMPARE(overlay.layoutFor(*track).seekBar.height(), 6);
    }
};

QTEST_MAIN(TestMediaOverlay)
#include "tst_mediaoverlay.moc"

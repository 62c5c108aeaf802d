// The audio bar over a chat's voice messages: its playlist and stepping, the volume and its mute,
// the texts of a track that still downloads, closing, a chat forgotten under it, and the main
// screen sliding it in and out.
#include "base/files/filesloader.h"
#include "base/history/historymessage.h"
#include "base/objects/cvmediadata.h"
#include "gui/history/items/historymedia.h"
#include "gui/history/items/historymediafactory.h"
#include "gui/history/items/mediatrack.h"
#include "gui/media/audio/audiooverviewpopup.h"
#include "gui/media/audio/audioplayer.h"
#include "gui/media/audio/volumeslider.h"
#include "gui/media/overview/mediaoverviewcontent.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/programregistrations.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/slider.h"
#include "mmedia/player.h"

#include "tests/base/support/manualloader.h"
#include "tests/gui/history/schemamedia.h"
#include "tests/mmedia/openalbackend.h"
#include "tests/support/logcapture.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace itemtesting;

class TestAudioPlayer : public QObject
{
    Q_OBJECT

    OpenAlBackend m_backend{"null"};
    QList<ManualLoader*> m_loaders;
    std::unique_ptr<ItemFixture> m_fixture;
    std::unique_ptr<QWidget> m_host;
    std::vector<std::unique_ptr<gui::HistoryMedia>> m_items;

    // The track of a voice message as the chat's row gives it.
    QSharedPointer<mmedia::MediaTrack> voiceTrack(base::HistoryMessage* message)
    {
        m_items.push_back(gui::createHistoryMedia(*message));
        m_items.back()->setParent(message);
        return m_items.back()->mediaTrack();
    }

    base::HistoryMessage* voiceMessage(qint32 id)
    {
        return m_fixture->message(m_fixture->user, id, false, QString(), audioMedia(5));
    }

    static qint64 mediaIdOf(base::HistoryMessage* message)
    {
        return message->media() != nullptr ? dynamic_cast<base::CVMediaData*>(message->media())->id() : 0;
    }

private slots:
    void initTestCase()
    {
        useScale(1.0f);
        QVERIFY(mmedia::Player::initAudioPlayback());
    }

    void init()
    {
        base::FilesLoader::setFactory([this](const base::FileLocation&, qint32, const QString& path, int kind,
                                             base::FilesLoader::Finished finished) {
            return std::make_unique<ManualLoader>(&m_loaders, path, kind, std::move(finished));
        });
        m_fixture = std::make_unique<ItemFixture>();
        m_host = std::make_unique<QWidget>();
        m_host->resize(800, 600);
    }

    void cleanup()
    {
        m_items.clear();
        m_host.reset();
        m_fixture.reset();
        m_loaders.clear();
        base::FilesLoader::setFactory({});
    }

    void stepsThroughTheChatsVoiceMessages()
    {
        base::HistoryMessage* oldest = voiceMessage(10);
        base::HistoryMessage* middle = voiceMessage(11);
        base::HistoryMessage* newest = voiceMessage(12);
        gui::AudioPlayer bar(m_host.get(), &m_fixture->context);
        bar.setTrack(voiceTrack(middle));
        QCOMPARE(bar.playlist().size(), 3);
        QCOMPARE(bar.playlist().first()->mediaId(), mediaIdOf(oldest));
        // Next goes to older messages and wraps from the oldest to the newest.
        bar.onButtonNextClicked();
        QCOMPARE(bar.track()->mediaId(), mediaIdOf(oldest));
        bar.onButtonNextClicked();
        QCOMPARE(bar.track()->mediaId(), mediaIdOf(newest));
        // Previous wraps from the newest to the oldest.
        bar.onButtonPrevClicked();
        QCOMPARE(bar.track()->mediaId(), mediaIdOf(oldest));
        // The stepped-to message was not downloaded: its download runs, and the bar says so.
        QVERIFY(bar.track()->isDownloading());
        QVERIFY(bar.timeLabel()->text().startsWith(QStringLiteral("Loading  ")));
        QVERIFY(bar.timeLabel()->text().endsWith(QStringLiteral("...")));
    }

    void aTrackOutsideThePlaylistDoesNotStep()
    {
        voiceMessage(10);
        voiceMessage(11);
        base::HistoryMessage* document =
            m_fixture->message(m_fixture->user, 12, false, QString(),
                               documentMedia("audio/ogg", QStringLiteral("song.ogg"), QSize()));
        gui::AudioPlayer bar(m_host.get(), &m_fixture->context);
        const QSharedPointer<mmedia::MediaTrack> track = voiceTrack(document);
        QVERIFY(track);
        bar.setTrack(track);
        bar.onButtonNextClicked();
        QCOMPARE(bar.track(), track);
    }

    // A chat the server deleted is forgotten with its messages: the bar and its list of the
    // chat's voice messages let go of them, so the title's hover, a click and Next read none.
    void aForgottenChatEmptiesTheBar()
    {
        voiceMessage(10);
        voiceMessage(11);
        gui::AudioPlayer bar(m_host.get(), &m_fixture->context);
        bar.resize(600, 40);
        bar.setTrack(voiceTrack(voiceMessage(12)));
        // The track of the bar's own item.
        bar.onButtonNextClicked();
        bar.showAudioOverview();
        QVERIFY(bar.overviewPopup()->content()->count() > 0);
        m_fixture->user->clear();
        QVERIFY(!bar.track());
        QVERIFY(bar.playlist().isEmpty());
        QCOMPARE(bar.overviewPopup()->content()->count(), 0);
        bar.showAudioOverview();
        bar.onButtonNextClicked();
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.titleLabel()->geometry().center());
        QVERIFY(!bar.track());
    }

    // Without a sound device a voice message or a song cannot play: the bar says so rather than standing at
    // 00:00, Play starts nothing and the log keeps its line; with the device back the time shows again.
    void noSoundDeviceIsTold()
    {
        const QSharedPointer<mmedia::MediaTrack> track = voiceTrack(voiceMessage(12));
        QVERIFY(track && track->isAudio());
        gui::AudioPlayer bar(m_host.get(), &m_fixture->context);
        bar.resize(600, 40);
        mmedia::Player::releaseAudioPlayback();
        bar.setTrack(track);
        QCOMPARE(bar.timeLabel()->text(), QStringLiteral("No sound device"));
        LogCapture log;
        bar.onButtonPlayPauseClicked();
        QVERIFY(
            log.contains("INFO", "mmedia", QStringLiteral("Player::play(): audio playback not initialized")));
        QVERIFY(!bar.playButton()->isChecked());
        QCOMPARE(bar.timeLabel()->text(), QStringLiteral("No sound device"));
        // The label is laid out for the whole text.
        QVERIFY(bar.timeLabel()->width() >=
                bar.timeLabel()->fontMetrics().horizontalAdvance(bar.timeLabel()->text()));
        QVERIFY(mmedia::Player::initAudioPlayback());
        bar.onHistoryIdUpdated(0);
        QCOMPARE(bar.timeLabel()->text(), QStringLiteral("00:00 / 00:05"));
    }

    void volumeAndMute()
    {
        gui::AudioPlayer bar(m_host.get(), &m_fixture->context);
        gui::Slider* slider = bar.volumeSlider()->slider();
        slider->chooseValue(0.01f);
        QVERIFY(bar.isMuted());
        slider->chooseValue(0.02f);
        QVERIFY(!bar.isMuted());
        slider->chooseValue(0.0f);
        QVERIFY(bar.isMuted());
        // The button unmutes, and shows the slider at the volume it had.
        bar.onButtonVolumeClicked();
        QVERIFY(!bar.isMuted());
        QVERIFY(bar.volumeButton()->isChecked());
        bar.onButtonVolumeClicked();
        QVERIFY(bar.isMuted());
        QCOMPARE(slider->value(), 0.0f);
    }

    void closing()
    {
        gui::AudioPlayer bar(m_host.get(), &m_fixture->context);
        QSignalSpy hide(&bar, &gui::AudioPlayer::hideMe);
        bar.onButtonCloseClicked();
        QCOMPARE(hide.count(), 1);

        bar.setTrack(voiceTrack(voiceMessage(10)));
        bar.onButtonNextClicked();
        QVERIFY(bar.track()->isDownloading());
        const QSharedPointer<mmedia::MediaTrack> downloading = bar.track();
        bar.onButtonCloseClicked();
        QCOMPARE(hide.count(), 2);
        QVERIFY(!bar.track());
        QVERIFY(!downloading->isDownloading());
        QVERIFY(bar.playlist().isEmpty());
    }

    // The position bar is a control of its own for the keyboard and a screen reader: Tab reaches
    // it, it grows while it has the keyboard, and an arrow seeks as a click does.
    void thePositionTakesTheKeyboard()
    {
        gui::AudioPlayer bar(m_host.get(), &m_fixture->context);
        bar.resize(600, 40);
        // Away from the pointer, which grows the position bar too.
        m_host->move(300, 300);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
        QVERIFY(!bar.underMouse());
        gui::Slider* position = bar.positionSlider();
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(position);
        QVERIFY(reader != nullptr);
        QCOMPARE(reader->role(), QAccessible::Slider);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Position"));
        QVERIFY(reader->state().focusable);
        bar.nextButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bar.nextButton(), Qt::Key_Tab);
        QVERIFY(position->hasFocus());
        QTRY_COMPARE(position->height(), 6);
        QCOMPARE(position->geometry().bottom(), bar.height() - 4);
        QSignalSpy seeks(position, &gui::Slider::valueChanged);
        QTest::keyClick(position, Qt::Key_End);
        QCOMPARE(seeks.count(), 1);
        QCOMPARE(position->value(), 10000.0f);
        QTest::keyClick(position, Qt::Key_Backtab);
        QVERIFY(bar.nextButton()->hasFocus());
        QTRY_COMPARE(position->height(), 3);
    }

    void theMainScreenSlidesTheBar()
    {
        gui::installProgramRegistrations();
        QVERIFY(gui::UiFacade::instance()->createMainWindow());
        gui::MainScreen screen(nullptr, &m_fixture->context);
        screen.resize(1000, 700);
        screen.show();
        screen.showAudioPlayer(voiceTrack(voiceMessage(10)));
        gui::AudioPlayer* bar = screen.audioBar();
        QVERIFY(bar != nullptr);
        QVERIFY(bar->isVisible());
        QTRY_COMPARE(screen.audioBarOffset(), bar->height());
        QCOMPARE(bar->geometry().bottom() + 1, screen.viewRect().top());
        QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(screen.audioBarOffset(), 0);
        QTRY_VERIFY(!bar->isVisible());
        gui::UiFacade::instance()->destroyWindows();
    }
};

QTEST_MAIN(TestAudioPlayer)
#include "tst_audioplayer.moc"

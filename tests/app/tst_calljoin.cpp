// Joining a conference is the user's press: the chat's join bar and a call link open the call
// screen's join page, where nothing reaches the conference and no capture starts until "Join";
// the press joins with the microphone and camera chosen there. A meeting link asks before it
// joins the meeting. The program's own screens and host against the calls engine on the loopback
// back end.
#include "app/apphost.h"
#include "app/defaultstartupsteps.h"
#include "base/calls/callscontroller.h"
#include "base/calls/videocapture.h"
#include "base/history/history.h"
#include "base/objects/conferencecall.h"
#include "base/objects/invitationinfo.h"
#include "calls/calldeviceservice.h"
#include "calls/callsmodule.h"
#include "calls/rtclib/rtclib.h"
#include "core/callsconfig.h"
#include "core/globalconfig.h"
#include "gui/calls/calljoinwidget.h"
#include "gui/calls/devicesetupwidget.h"
#include "gui/calls/videowidget.h"
#include "gui/history/historyview.h"
#include "gui/screens/callscreen.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/popups/combobox.h"
#include "gui/widgets/popups/popuplist.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/calls/callsrig.h"
#include "tests/calls/testdevices.h"
#include "tests/gui/animationclock.h"
#include "tests/gui/widgetfixture.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/server/tlserver.h"

#include <QTemporaryDir>
#include <QTest>

using namespace cvd;
using base::PeerId;
using gui::CallJoinWidget;
using gui::CallScreen;
using gui::MainWindow;
using gui::UiFacade;
namespace conference = tl::calls::conference;
namespace meeting = tl::calls::scheduled::meeting;

namespace {

const PeerId Chat(PeerId::Chat, CallsRig::ChatId);
constexpr qint64 CallId = 91;
// Building the audio room's media takes a while on a shared machine.
constexpr int MediaWaitMs = 30000;
constexpr char Devices[] =
    "camera cam-red red Red camera\nmicrophone mic 440 Tone\nspeaker speaker Speaker\n";

MainWindow* window()
{
    return qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
}

gui::MessageBox* shownBox()
{
    gui::DialogHolder* holder = window() != nullptr ? window()->overlayLayer()->openHolder() : nullptr;
    return holder != nullptr ? qobject_cast<gui::MessageBox*>(holder->dialog()) : nullptr;
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

class TestCallJoin : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    CallsRig m_rig;
    // The devices the program installs with the calls module.
    calls::CallDeviceService m_devices;
    DefaultStartupSteps m_program;
    // The program's host; the call and meeting openers need no application object.
    AppHost m_host{nullptr};
    AnimationClock m_clock;

    void settle()
    {
        QCoreApplication::sendPostedEvents();
        m_clock.settle();
    }

    base::ConferenceCall* startConference()
    {
        base::ConferenceCall* call = m_rig.registry()->addConferenceCall(
            Chat, CallId, base::CallParticipantId::forUser(CallsRig::PeerUser),
            base::ConferenceCallType(0, true, true));
        settle();
        return call;
    }

    CallJoinWidget* joinPage() const
    {
        CallScreen* screen = window()->callScreen();
        return screen != nullptr && window()->currentScreenId() == ScreenId::Call &&
                       screen->mode() == CallScreen::Join && screen->joinWidget()->isVisible()
                   ? screen->joinWidget()
                   : nullptr;
    }

    // Nothing of the conference started: no join request, no connection, no camera.
    void nothingJoined(int mark)
    {
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(conference::TLPJoinConferenceCall::TypeId, mark), 0);
        QCOMPARE(m_rig.call().state(), CallStates::INACTIVE);
        QVERIFY(!m_rig.engine()->audioRoomRtc().hasConnection());
        QVERIFY(!m_rig.engine()->videoPublishRtc().hasConnection());
    }

    gui::HistoryView* openChat()
    {
        UiFacade::instance()->showPeerHistory(m_rig.registry()->peer(Chat));
        settle();
        gui::MainScreen* main = window()->mainScreen();
        return main != nullptr ? qobject_cast<gui::HistoryView*>(main->view(gui::ViewId::History)) : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(!useTestDevices(m_folder, Devices).isEmpty());
        QVERIFY(calls::initCallsModule(QStringList()));
        base::setVideoCaptureProbe([] { return calls::hasVideoCaptureDevice(); });
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        QVERIFY(m_rig.settle());
        for (const quint32 request :
             {conference::TLPJoinConferenceCall::TypeId, conference::TLPDropCall::TypeId,
              conference::TLPSendCandidate::TypeId}) {
            m_rig.fixtures().answer(request, tl::Ptr<tl::CVL_void>::create());
        }
        m_rig.fixtures().answer(meeting::TLPJoinScheduledMeeting::TypeId, tl::Ptr<tl::CVL_void>::create());
        auto chat = fixtures::publicChat(CallsRig::ChatId);
        chat->title = QStringLiteral("Ward rounds");
        m_rig.registry()->addChat(chat);
        m_rig.registry()->history(Chat, true)->addToDialogs();
        base::CVAppManager::instance()->activateContext(Organization, PeerId(), false);
        QVERIFY(base::isActiveContext(base::findContext(Organization)));
        QVERIFY(m_program.createMainWindow());
        window()->resize(1000, 700);
        window()->show();
    }

    void cleanupTestCase()
    {
        UiFacade::instance()->destroyWindows();
        m_rig.stop();
        rtclib::Cleanup();
    }

    void cleanup()
    {
        m_rig.engine()->deactivate();
        UiFacade::instance()->showScreen(ScreenId::Main);
        m_rig.registry()->removeConferenceCall(Chat);
        settle();
        QVERIFY(m_rig.settle());
    }

    // The join bar opens the join page with the camera off and the microphone on; switching them
    // there sends nothing and starts only the preview of a camera the user turned on; "Join"
    // joins with the state chosen.
    void joinBarJoinsOnThePress_data()
    {
        QTest::addColumn<bool>("switchCamera");
        QTest::addColumn<bool>("switchMicrophone");
        QTest::newRow("as the page opens") << false << false;
        QTest::newRow("camera on, microphone muted") << true << true;
    }

    void joinBarJoinsOnThePress()
    {
        QFETCH(bool, switchCamera);
        QFETCH(bool, switchMicrophone);
        startConference();
        gui::HistoryView* view = openChat();
        QVERIFY(view != nullptr);
        QVERIFY(view->joinCallBar()->isVisible());
        const int mark = m_rig.mark();
        click(view->joinCallBar());
        settle();

        CallJoinWidget* page = joinPage();
        QVERIFY(page != nullptr);
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Ward rounds"));
        QVERIFY(page->cameraButton()->isChecked());
        QVERIFY(!page->microphoneButton()->isChecked());
        // Each switch's icon shows the device as it is, its label what a press does.
        const auto shows = [](gui::IconButton* button, gui::IconSlot icon, const QString& label) {
            return button->currentPixmap().pixmap().cacheKey() ==
                       gui::guiStyle().iconOrEmpty(icon).pixmap().cacheKey() &&
                   button->displayedText() == label;
        };
        QVERIFY(shows(page->microphoneButton(), gui::IconSlot::UnmuteMicrophone, QStringLiteral("Mute")));
        QVERIFY(shows(page->cameraButton(), gui::IconSlot::MuteCamera, QStringLiteral("Start video")));
        QVERIFY(!page->isPreviewRunning());
        // Without video the preview shows the user's own avatar inside its grey border.
        gui::VideoWidget* preview = page->preview();
        QVERIFY(!preview->placeholder().isNull());
        const QImage shown = preview->grab().toImage();
        QCOMPARE(shown.pixelColor(1, shown.height() / 2), QColor(183, 183, 183));
        QVERIFY(shown.pixelColor(shown.width() / 2, shown.height() / 2) != QColor(38, 38, 38));
        nothingJoined(mark);

        if (switchCamera) {
            click(page->cameraButton());
            QVERIFY(!page->cameraButton()->isChecked());
            QVERIFY(page->isPreviewRunning());
        }
        if (switchMicrophone) {
            click(page->microphoneButton());
            QVERIFY(page->microphoneButton()->isChecked());
            QVERIFY(shows(page->microphoneButton(), gui::IconSlot::MuteMicrophone, QStringLiteral("Unmute")));
        }
        if (switchCamera) {
            QVERIFY(shows(page->cameraButton(), gui::IconSlot::UnmuteCamera, QStringLiteral("Stop video")));
        }
        nothingJoined(mark);

        click(page->joinButton());
        QCOMPARE(m_rig.call().state(), CallStates::CONNECTING);
        QCOMPARE(m_rig.call().callId(), CallId);
        QCOMPARE(window()->callScreen()->mode(), int(CallScreen::Call));
        QVERIFY(!page->isPreviewRunning());
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.received(conference::TLPJoinConferenceCall::TypeId, mark) == 1; },
            MediaWaitMs));
        const auto& all = m_rig.fixtures().received();
        const auto sent = std::find_if(all.begin() + mark, all.end(), [](const auto& request) {
            return request.typeId == conference::TLPJoinConferenceCall::TypeId;
        });
        conference::TLPJoinConferenceCall request;
        tl::server::read(*sent->body, request);
        const auto* parameters = request.parameters->asInputJoinConferenceCallParametersJanus();
        QVERIFY(parameters != nullptr);
        QCOMPARE(bool(parameters->audioMuted), switchMicrophone);
        QCOMPARE(bool(parameters->videoMuted), !switchCamera);
    }

    // A call link opens the same page through the program's host; leaving it joins nothing, and
    // the conference ending while it shows goes back to the main screen.
    void callLinkOpensTheJoinPage()
    {
        startConference();
        const int mark = m_rig.mark();
        m_host.showCallScreen(base::findContext(Organization), Chat);
        settle();
        CallJoinWidget* page = joinPage();
        QVERIFY(page != nullptr);
        QCOMPARE(page->conferenceCall()->callId(), CallId);
        nothingJoined(mark);

        click(page->backButton());
        settle();
        QCOMPARE(window()->currentScreenId(), ScreenId::Main);
        nothingJoined(mark);

        m_host.showCallScreen(base::findContext(Organization), Chat);
        settle();
        QVERIFY(joinPage() != nullptr);
        m_rig.registry()->removeConferenceCall(Chat);
        settle();
        QCOMPARE(window()->currentScreenId(), ScreenId::Main);
        nothingJoined(mark);
    }

    // A link while a call runs leaves that call on its screen.
    void aRunningCallKeepsItsScreen()
    {
        startConference();
        m_rig.setCall(Organization, PeerId(PeerId::Chat, CallsRig::ChatId + 1), 5, CallStates::ACTIVE, 0,
                      true);
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Screen);
        settle();
        QCOMPARE(window()->currentScreenId(), ScreenId::Call);
        QCOMPARE(window()->callScreen()->mode(), int(CallScreen::Call));
        m_host.showCallScreen(base::findContext(Organization), Chat);
        settle();
        QCOMPARE(window()->callScreen()->mode(), int(CallScreen::Call));
        QCOMPARE(m_rig.call().callId(), 5);
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
    }

    // The device panel lists the calls library's devices with the stored ones chosen.
    void devicePanelShowsTheDevices()
    {
        startConference();
        m_host.showCallScreen(base::findContext(Organization), Chat);
        settle();
        CallJoinWidget* page = joinPage();
        QVERIFY(page != nullptr);
        QVERIFY(page->devicePanel()->isHidden());
        click(page->audioSettingsButton());
        QVERIFY(page->devicePanel()->isVisible());
        QCOMPARE(page->devicePanel()->cameraBox()->text(), QStringLiteral("Red camera"));
        QCOMPARE(page->devicePanel()->microphoneBox()->text(), QStringLiteral("Tone"));
        QCOMPARE(page->devicePanel()->speakersBox()->text(), QStringLiteral("Speaker"));
    }

    // A stored device is chosen in its box without a store; an empty one takes the first device,
    // one no device has shows "None". A choice the user makes is stored and the camera's only
    // while the camera row shows.
    void deviceChoices()
    {
        QVERIFY(!useTestDevices(m_folder, "camera cam-red red Red camera\ncamera cam-ball ball Ball camera\n"
                                          "microphone mic 440 Tone\nmicrophone mic-2 660 Second tone\n"
                                          "speaker speaker Speaker\n")
                     .isEmpty());
        const config::CallsConfig before = config::callsConfig();
        config::CallsConfig stored = before;
        stored.setAudioInputDevice(QStringLiteral("gone"));
        stored.setVideoCaptureDevice(QString());
        config::setCallsConfig(stored);
        gui::DeviceSetupWidget panel(nullptr);
        panel.reloadDevices();
        QCOMPARE(panel.microphoneBox()->text(), QStringLiteral("None"));
        QCOMPARE(panel.cameraBox()->text(), QStringLiteral("Red camera"));
        QCOMPARE(config::callsConfig().audioInputDevice(), QStringLiteral("gone"));
        QCOMPARE(config::callsConfig().videoCaptureDevice(), QString());

        QAbstractItemModel* microphones = panel.microphoneBox()->model();
        panel.microphoneBox()->setCurrentIndex(microphones->index(1, 0));
        QCOMPARE(config::callsConfig().audioInputDevice(), QStringLiteral("mic-2"));
        QCOMPARE(config::callsConfig().videoCaptureDevice(), QStringLiteral("cam-red"));

        panel.setCameraRowVisible(false);
        QVERIFY(panel.cameraBox()->isHidden());
        panel.cameraBox()->setCurrentIndex(panel.cameraBox()->model()->index(1, 0));
        QCOMPARE(config::callsConfig().videoCaptureDevice(), QStringLiteral("cam-red"));
        panel.microphoneBox()->setCurrentIndex(microphones->index(0, 0));
        QCOMPARE(config::callsConfig().audioInputDevice(), QStringLiteral("mic"));
        QCOMPARE(config::callsConfig().videoCaptureDevice(), QStringLiteral("cam-red"));

        config::setCallsConfig(before);
        calls::updateConfig();
        QVERIFY(!useTestDevices(m_folder, Devices).isEmpty());
    }

    // A meeting link asks first: no request to join the meeting goes out before the user says yes.
    void meetingLinkAsksBeforeJoining_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void meetingLinkAsksBeforeJoining()
    {
        QFETCH(bool, yes);
        meeting::TL_invitationInfo answer;
        answer.title = QStringLiteral("Board meeting");
        answer.meetingId = 44;
        answer.chatId = 0;
        const base::InvitationInfo info = base::InvitationInfo::fromMeetingInfo(QStringLiteral("tk"), answer);
        const int mark = m_rig.mark();
        m_host.askJoinMeeting(base::findContext(Organization), info);
        settle();
        gui::MessageBox* box = shownBox();
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), QStringLiteral("Do you want to join meeting 'Board meeting'?"));
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(meeting::TLPJoinScheduledMeeting::TypeId, mark), 0);

        click(yes ? box->holder()->acceptButton() : box->holder()->cancelButton());
        settle();
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(meeting::TLPJoinScheduledMeeting::TypeId, mark), yes ? 1 : 0);
    }
};

QTEST_MAIN(TestCallJoin)
#include "tst_calljoin.moc"

/*
 * Shows the page from which the user joins a prepared conference: a camera preview, switches for
 * camera and microphone, a device panel and the join button. The switches act on the prepared call
 * through the call control and are then set from its flags, so the call's record, not the button,
 * holds the state. The local camera runs under one rule in updatePreviewCamera(), which the
 * methods changing its inputs call afterwards. A new conference refreshes title, placeholder and
 * video availability. Positions are computed by hand in updateLayout(), which must run after a
 * change of size or of what is visible.
 */
#include "gui/calls/calljoinwidget.h"

#include "base/calls/calldevices.h"
#include "base/calls/callsmanager.h"
#include "base/calls/camerapreview.h"
#include "base/calls/videocapture.h"
#include "base/context/contextmodel.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "base/objects/joinableconferencecall.h"
#include "gui/calls/devicesetupwidget.h"
#include "gui/calls/videowidget.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int CenteredText = 0x84;
// The own avatar shown while the preview has no video: 0.3 of the join page's 450 px.
constexpr int PlaceholderBase = 135;

StyleFont semibold(int size)
{
    return StyleFont(px(size), 0, QStringLiteral("Open Sans Semibold"));
}

// A switch with its label under the icon: the icon shows the device as it is, the label says what
// a press does next; checked is the device off.
IconButton* switchButton(QWidget* parent, IconSlot icon, IconSlot checkedIcon, const QString& text,
                         const QString& checkedText)
{
    auto* button = new IconButton(parent, guiStyle().iconOrEmpty(icon), px(44), StyleColor(Qt::transparent),
                                  IconButton::LabelUnder);
    button->setIcons(guiStyle().iconOrEmpty(icon), guiStyle().iconOrEmpty(checkedIcon));
    button->setLabel(text, StyleColor(Qt::white), semibold(13), px(8));
    button->setCheckedText(checkedText);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

const calls::CallEntity* preparedCall()
{
    // May be null; readSwitches() then shows the camera as off and the microphone as on.
    return calls::CallsManager::installedCall();
}

} // namespace

CallJoinWidget::CallJoinWidget(QWidget* parent)
    : CVWidget(parent)
    , m_camera(calls::CallDevices::installedCameraPreview())
    , m_backButton(new IconButton(this, guiStyle().iconOrEmpty(IconSlot::ArrowBackWhite), px(48),
                                  StyleColor(Qt::black), 2, guiStyle().color(ColorSlot::Accent)))
    , m_titleLabel(new Label(this, QString(), semibold(18), CenteredText, px(250)))
    , m_preview(new VideoWidget(this, VideoWidget::Local, StyleColor(38, 38, 38), StyleColor(Qt::white)))
    , m_cameraButton(switchButton(this, IconSlot::UnmuteCamera, IconSlot::MuteCamera, tr("Stop video"),
                                  tr("Start video")))
    , m_microphoneButton(
          switchButton(this, IconSlot::UnmuteMicrophone, IconSlot::MuteMicrophone, tr("Mute"), tr("Unmute")))
    , m_audioSettingsButton(switchButton(this, IconSlot::AudioSettings, IconSlot::AudioSettingsChecked,
                                         tr("Audio settings"), tr("Audio settings")))
    , m_joinButton(new FlatButton(this, tr("Join"), guiStyle().color(ColorSlot::CallPanelButton), px(40),
                                  int(px(9) * 1.5), semibold(13), true))
    , m_devicePanel(new DeviceSetupWidget(this))
{
    setAccessibleName(tr("Join call"));
    m_backButton->setAccessibleName(tr("Back"));
    m_backButton->setCursor(Qt::PointingHandCursor);
    m_titleLabel->setColors(StyleColor(Qt::white), StyleColor());
    m_preview->setUpscaleAllowed(true);
    m_preview->setRoundedCorners(true);
    m_preview->setCornerRadius(px(8));
    m_preview->setBorderColor(StyleColor(183, 183, 183));
    m_preview->setCameraHidden(false);
    m_preview->setHoverEnabled(false);
    m_preview->setPreferredSize(QSize(px(250), px(350)), false);
    // The preview gets its size here and from its own later changes. updateLayout() reads that
    // size to place the other widgets but does not set it.
    m_preview->adjustSize(true);
    m_audioSettingsButton->setCheckable(true);
    m_audioSettingsButton->setCheckedTextColor(guiStyle().color(ColorSlot::Accent));
    m_joinButton->setBorderColor(StyleColor(183, 183, 183));
    m_joinButton->setAccessibleName(tr("Join"));
    m_joinButton->setCursor(Qt::PointingHandCursor);

    connect(m_backButton, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showScreen(ScreenId::Main); });
    // The camera announces its renderer on a thread of the calls library.
    if (m_camera) {
        // Queued delivery runs setCameraRenderer() on the preview's own thread; a direct call
        // would touch the widget from the thread that announces the renderer.
        connect(m_camera.get(), &calls::CameraPreview::rendererChanged, m_preview,
                &VideoWidget::setCameraRenderer, Qt::QueuedConnection);
    }
    // updateLayout() moves the preview without resizing it, so this connection does not set off
    // itself.
    connect(m_preview, &VideoWidget::sizeChanged, this, &CallJoinWidget::updateLayout);
    connect(m_cameraButton, &AbstractButton::clicked, this, [this] {
        if (calls::CallControl* control = calls::CallControl::instance()) {
            control->switchCamera();
        }
        // Reads the state back from the call instead of trusting the press, so the button also
        // ends up right when the call control is absent or leaves the flag as it was.
        readSwitches();
    });
    connect(m_microphoneButton, &AbstractButton::clicked, this, [this] {
        if (calls::CallControl* control = calls::CallControl::instance()) {
            control->switchMicrophone();
        }
        readSwitches();
    });
    // Connected once, at construction: the calls manager has to exist by then for mute changes
    // made elsewhere to reach the buttons.
    if (calls::CallsManager* manager = calls::CallsManager::instance()) {
        connect(manager, &calls::CallsManager::audioMuteChanged, this, &CallJoinWidget::onAudioMuteChanged);
        connect(manager, &calls::CallsManager::videoMuteChanged, this, &CallJoinWidget::onVideoMuteChanged);
    }
    connect(m_joinButton, &AbstractButton::clicked, this, &CallJoinWidget::join);

    m_devicePanel->hide();
    connect(m_audioSettingsButton, &AbstractButton::toggled, this, [this](bool checked) {
        m_devicePanel->setVisible(checked);
        if (checked) {
            m_devicePanel->raise();
        }
    });
    connect(m_devicePanel, &DeviceSetupWidget::cameraChanged, this, [this] {
        if (m_camera) {
            // Stopping first makes the start in updatePreviewCamera() a new one after the change
            // of device. If the preview should not run, it simply stays stopped.
            m_camera->stop();
        }
        updatePreviewCamera();
    });
}

CallJoinWidget::~CallJoinWidget()
{
    // Lets go of the call in the destructor's body, while the members and child widgets still
    // exist for anything this sets off.
    setConferenceCall(nullptr);
}

void CallJoinWidget::setJoinableConferenceCall(const base::JoinableConferenceCall& call)
{
    // Stored before the call is set, so code that reacts to the new call finds the invitation that
    // belongs to it; join() later passes the two on together.
    m_invitation = call.invitation;
    setConferenceCall(call.call);
}

void CallJoinWidget::setPreviewActive(bool active)
{
    if (active == m_previewActive) {
        return;
    }
    m_previewActive = active;
    updatePreviewCamera();
}

bool CallJoinWidget::isPreviewRunning() const
{
    return m_camera && m_camera->isStarted();
}

void CallJoinWidget::prepareToShow()
{
    m_devicePanel->reloadDevices();
    m_audioSettingsButton->setChecked(false);
    m_devicePanel->hide();
    // The switches are read first because setVideoAvailable() takes the preview's muted state from
    // the camera button. The layout comes last, since showing or hiding that button changes the
    // width of the row.
    readSwitches();
    setVideoAvailable(videoAvailableForCall());
    updateLayout();
}

void CallJoinWidget::onConferenceCallChanged()
{
    const base::ConferenceCall* call = conferenceCall();
    // Also runs with no call: the title is then empty and hidden, the placeholder is cleared, and
    // video counts as unavailable, which stops the camera.
    const base::CVPeerData* peer = call != nullptr ? call->peer() : nullptr;
    m_titleLabel->setText(peer != nullptr ? peer->displayName() : QString());
    m_titleLabel->setVisible(!m_titleLabel->isEmpty());
    base::AvatarProvider* owner = placeholderOwner(peer);
    m_preview->setPlaceholder(owner != nullptr
                                  ? renderAvatarPixmap(owner, QSize(px(PlaceholderBase), px(PlaceholderBase)),
                                                       int(AvatarShape::Circle), semibold(35))
                                  : QPixmap(),
                              false);
    setVideoAvailable(videoAvailableForCall());
    updateLayout();
}

// Finds the user's own avatar, not the chat's: the account's user for a chat, the user's own
// participant for an anonymous chat, and null for other peers.
base::AvatarProvider* CallJoinWidget::placeholderOwner(const base::CVPeerData* peer) const
{
    if (peer == nullptr) {
        return nullptr;
    }
    // A peer that is not null was taken from the current conference call, so the call exists here.
    base::ContextModel* model = conferenceCall()->model();
    if (peer->kind() == base::PeerId::Chat) {
        base::CVUser* self = model->selfUser();
        return self != nullptr ? self->avatarProvider() : nullptr;
    }
    if (const base::anonymous::CVAnonymousChat* chat = peer->asAnonymousChat()) {
        base::anonymous::CVAnonymousUser* self = model->anonymousUser(chat->selfParticipantId());
        return self != nullptr ? self->avatarProvider() : nullptr;
    }
    return nullptr;
}

bool CallJoinWidget::videoAvailableForCall() const
{
    // The test for a call comes first, as the next one uses it. Video needs both the conference's
    // permission and a capture device on this computer.
    return conferenceCall() != nullptr && conferenceCall()->isVideoAllowed() && base::hasVideoCaptureDevice();
}

void CallJoinWidget::setVideoAvailable(bool available)
{
    m_videoAvailable = available;
    m_cameraButton->setActive(available);
    m_cameraButton->setVisible(available);
    if (available) {
        m_preview->setVideoMuted(m_cameraButton->isChecked());
    } else {
        m_preview->setVideoDisabled(true);
    }
    m_devicePanel->setCameraRowVisible(available);
    // Needed in both cases: without video the camera must stop even if its button is still
    // unchecked.
    updatePreviewCamera();
}

void CallJoinWidget::readSwitches()
{
    const calls::CallEntity* call = preparedCall();
    const bool cameraOff = call == nullptr || call->hasFlag(calls::CallEntity::CameraMuted);
    m_cameraButton->setChecked(cameraOff);
    m_microphoneButton->setChecked(call != nullptr && call->hasFlag(calls::CallEntity::MicrophoneMuted));
    // Without video the preview has been set to disabled by setVideoAvailable(), and the muted
    // state is not applied over that.
    if (m_videoAvailable) {
        m_preview->setVideoMuted(cameraOff);
    }
    updatePreviewCamera();
}

void CallJoinWidget::updatePreviewCamera()
{
    // The camera is the user's: it runs for the preview only once switched on here.
    if (!m_camera) {
        return;
    }
    // All three conditions must hold: with the page active and video available, a checked camera
    // button still stops the camera. Code that changes one of them has to call this method
    // afterwards.
    if (m_previewActive && m_videoAvailable && !m_cameraButton->isChecked()) {
        m_camera->start();
    } else {
        m_camera->stop();
    }
}

void CallJoinWidget::onAudioMuteChanged(bool isMuted)
{
    m_microphoneButton->setChecked(isMuted);
}

void CallJoinWidget::onVideoMuteChanged(cvd::rtclib::VideoRendererType type, bool isMuted)
{
    // The signal also carries other renderer types; muting one of those says nothing about the
    // user's own camera.
    if (type != rtclib::LocalCameraRenderer) {
        return;
    }
    m_cameraButton->setChecked(isMuted);
    if (m_videoAvailable) {
        m_preview->setVideoMuted(isMuted);
    }
    updatePreviewCamera();
}

void CallJoinWidget::join()
{
    calls::CallControl* control = calls::CallControl::instance();
    base::ConferenceCall* call = conferenceCall();
    // Without a call control or a conference the press does nothing and the page stays open.
    if (control == nullptr || call == nullptr) {
        return;
    }
    // Checked means the camera stays off.
    control->joinConferenceCall(base::JoinableConferenceCall{call, m_invitation},
                                m_cameraButton->isChecked());
}

// Centres title, preview, switches and join button as one block. Example with a gap of 20 in a
// height of 800: title 24, preview 350, switches 70 and button 40 make 544 with three gaps, so the
// block starts at 128. The preview is then at 172, the switches at 542 and the button at 632,
// which ends at 672 and leaves 128 below.
void CallJoinWidget::updateLayout()
{
    const int gap = px(20);
    m_backButton->move(0, 0);
    m_backButton->resize(m_backButton->sizeHint());
    const bool titled = !m_titleLabel->isEmpty();
    const QSize titleSize = titled ? m_titleLabel->sizeHint() : QSize();
    const QSize switchSize = m_microphoneButton->sizeHint();
    const QSize settingsSize = m_audioSettingsButton->sizeHint();
    const QSize cameraSize = m_cameraButton->sizeHint();
    // isHidden() is used because isVisible() is also false while the page itself is not shown, and
    // the layout is computed before that too.
    const bool cameraShown = m_cameraButton->isActive() && !m_cameraButton->isHidden();
    const int contentHeight = m_preview->height() + settingsSize.height() + m_joinButton->height() + 2 * gap +
                              (titled ? titleSize.height() + gap : 0);
    // With a gap of 20, a microphone switch of 80, settings of 110 and a camera switch of 90 make
    // a row of 320, or 210 without the camera. Around a centre of 400 the full row starts at 240,
    // with the camera at 340 and the settings at 450.
    const int rowWidth =
        switchSize.width() + gap + settingsSize.width() + (cameraShown ? cameraSize.width() + gap : 0);
    const int centre = width() / 2;
    int y = (height() - contentHeight) / 2;
    if (titled) {
        m_titleLabel->setGeometry(centre - titleSize.width() / 2, y, titleSize.width(), titleSize.height());
        y += titleSize.height() + gap;
    }
    m_preview->move(centre - m_preview->width() / 2, y);
    y += m_preview->height() + gap;
    int x = centre - rowWidth / 2;
    m_microphoneButton->setGeometry(x, y, switchSize.width(), switchSize.height());
    x += switchSize.width() + gap;
    if (cameraShown) {
        m_cameraButton->setGeometry(x, y, cameraSize.width(), cameraSize.height());
        x += cameraSize.width() + gap;
    }
    m_audioSettingsButton->setGeometry(x, y, settingsSize.width(), settingsSize.height());
    m_joinButton->move(centre - m_joinButton->width() / 2, y + settingsSize.height() + gap);
    const int panelWidth = px(225);
    // The panel lies over the right side at full height and takes no part in the centring, so
    // opening it does not shift the other widgets.
    m_devicePanel->setGeometry(rect().right() - panelWidth, 0, panelWidth, height());
}

void CallJoinWidget::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    // No Qt layout manages the children, so they keep their old places after a resize unless they
    // are placed again here.
    updateLayout();
}

void CallJoinWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

} // namespace cvd::gui

#pragma once

#include "base/calls/videorenderertype.h"
#include "base/objects/conferencecallsubscriber.h"
#include "base/objects/invitationinfo.h"
#include "gui/widgets/cvwidget.h"

#include <memory>

namespace cvd::base {
class AvatarProvider;
class CVPeerData;
struct JoinableConferenceCall;
} // namespace cvd::base

namespace cvd::calls {
class CameraPreview;
}

namespace cvd::gui {

class DeviceSetupWidget;
class FlatButton;
class IconButton;
class Label;
class VideoWidget;

// The call screen's join page: the conference's name, the preview of the user's camera, the
// camera and microphone switches, the device panel and "Join". Nothing reaches the conference
// before "Join": the switches set the calls manager's prepared call, and the camera runs for the
// preview only while the user has switched it on.
class CallJoinWidget : public CVWidget, public base::ConferenceCallSubscriber
{
    Q_OBJECT

public:
    explicit CallJoinWidget(QWidget* parent);
    ~CallJoinWidget() override;

    void setJoinableConferenceCall(const base::JoinableConferenceCall& call);
    void setPreviewActive(bool active);
    bool isPreviewActive() const { return m_previewActive; }
    // Refreshes the devices and the switches from the prepared call; run before the page shows.
    void prepareToShow();
    void setVideoAvailable(bool available);
    bool isVideoAvailable() const { return m_videoAvailable; }
    // The camera runs for the preview.
    bool isPreviewRunning() const;
    void updateLayout();

    void onConferenceCallChanged() override;

    IconButton* backButton() const { return m_backButton; }
    Label* titleLabel() const { return m_titleLabel; }
    VideoWidget* preview() const { return m_preview; }
    IconButton* cameraButton() const { return m_cameraButton; }
    IconButton* microphoneButton() const { return m_microphoneButton; }
    IconButton* audioSettingsButton() const { return m_audioSettingsButton; }
    FlatButton* joinButton() const { return m_joinButton; }
    DeviceSetupWidget* devicePanel() const { return m_devicePanel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onAudioMuteChanged(bool isMuted);
    void onVideoMuteChanged(cvd::rtclib::VideoRendererType type, bool isMuted);

private:
    void join();
    void readSwitches();
    // Whose avatar the preview shows without video: the own user in a chat, the own identity in
    // an anonymous chat, nobody elsewhere.
    base::AvatarProvider* placeholderOwner(const base::CVPeerData* peer) const;
    bool videoAvailableForCall() const;
    void updatePreviewCamera();

    bool m_videoAvailable = false;
    bool m_previewActive = false;
    std::unique_ptr<calls::CameraPreview> m_camera;
    base::InvitationInfo m_invitation;
    IconButton* m_backButton;
    Label* m_titleLabel;
    VideoWidget* m_preview;
    IconButton* m_cameraButton;
    IconButton* m_microphoneButton;
    IconButton* m_audioSettingsButton;
    FlatButton* m_joinButton;
    DeviceSetupWidget* m_devicePanel;
};

} // namespace cvd::gui

#pragma once

#include "base/calls/callwatcher.h"
#include "core/callsconfig.h"
#include "gui/widgets/cvwidget.h"

#include <QList>
#include <QTimer>

#include <array>
#include <memory>

class QItemSelectionModel;
class QStringListModel;

namespace cvd {
class ModelPhoneDevices;
}

namespace cvd::calls {
class CameraPreview;
struct PhoneDevice;
} // namespace cvd::calls

namespace cvd::gui {

class ButtonsGroup;
class Checkbox;
class ComboBox;
class Dialog;
class FlatButton;
class Label;
class LineInput;
class ListView;
class ProgressBar;
class RadioButton;
class VideoWidget;

// The controls of the calls settings: the devices, the microphone's level and problem notice,
// the camera's preview and resolution, and the advanced switches (hidden). Opened during an
// active call it has the audio part only. Device and camera changes are stored and applied at
// once; the rest with the next save.
class CallsSettingsContent : public CVWidget, public calls::CallWatcher
{
    Q_OBJECT

public:
    static constexpr int ResolutionCount = 4;
    static constexpr int LayeringCount = 5;

    explicit CallsSettingsContent(Dialog* dialog);
    ~CallsSettingsContent() override;

    bool isCallActiveAtOpen() const { return m_callActiveAtOpen; }

    // Fills the controls from the stored configuration, telling no listener.
    void loadSettings();
    // Stores what the controls hold and applies it to the calls library.
    void saveSettings();
    // The stored configuration with what the controls hold. Transport and candidate switches
    // that would leave calls no way to connect keep their stored values.
    config::CallsConfig collectConfig() const;
    // Why the controls cannot be accepted; empty when they can.
    QString validationError() const;
    void resetToDefaults();
    void playTestSound();
    void updateLayout(int width);

    void onCallStateChanged(CallStates state) override;

    ListView* cameraList() const { return m_cameraList; }
    ListView* microphoneList() const { return m_microphoneList; }
    ListView* speakersList() const { return m_speakersList; }
    ProgressBar* levelBar() const { return m_levelBar; }
    Checkbox* noticeCheckbox() const { return m_noticeCheckbox; }
    Checkbox* noticeSoundCheckbox() const { return m_noticeSoundCheckbox; }
    ComboBox* intervalBox() const { return m_intervalBox; }
    FlatButton* playSoundButton() const { return m_playSoundButton; }
    VideoWidget* preview() const { return m_preview; }
    Label* cameraLabel() const { return m_cameraLabel; }
    Label* resolutionLabel() const { return m_resolutionLabel; }
    RadioButton* resolutionButton(int id) const { return m_resolutionButtons.at(size_t(id)); }
    Checkbox* udpCheckbox() const { return m_udpCheckbox; }
    Checkbox* tcpCheckbox() const { return m_tcpCheckbox; }
    ListView* iceList() const { return m_iceList; }
    calls::CameraPreview* localCamera() const { return m_camera.get(); }

private:
    static QStringList switchNames(const QMap<QString, bool>& map);
    static void selectStoredDevice(ListView* view, ModelPhoneDevices* model, const QString& identifier,
                                   const QList<calls::PhoneDevice>& devices);
    void onCameraSelectionChanged();
    void onNoticeToggled(bool checked);
    void updateLevel();
    Label* makeLabel(const QString& text);
    Checkbox* makeCheckbox(const QString& text);
    ListView* makeList(const QString& name, const QString& emptyText, bool multiple);
    void selectSwitches(ListView* view, QStringListModel* model, const QMap<QString, bool>& map);

    Dialog* m_dialog;
    std::unique_ptr<calls::CameraPreview> m_camera;
    const bool m_callActiveAtOpen;
    bool m_showAdvanced = false;
    bool m_loading = false;
    bool m_monitoring = false;
    ModelPhoneDevices* m_cameras = nullptr;
    ModelPhoneDevices* m_microphones;
    ModelPhoneDevices* m_speakers;
    QStringListModel* m_featureNames = nullptr;
    QStringListModel* m_iceNames = nullptr;
    QStringListModel* m_intervals;
    QTimer m_levelTimer;

    Label* m_cameraLabel = nullptr;
    ListView* m_cameraList = nullptr;
    VideoWidget* m_preview = nullptr;
    Label* m_microphoneLabel;
    ListView* m_microphoneList;
    ProgressBar* m_levelBar;
    Checkbox* m_noticeCheckbox;
    Checkbox* m_noticeSoundCheckbox;
    ComboBox* m_intervalBox;
    Label* m_speakersLabel;
    ListView* m_speakersList;
    FlatButton* m_playSoundButton = nullptr;
    Label* m_advancedLabel = nullptr;
    FlatButton* m_resetButton = nullptr;
    Checkbox* m_extendedLogsCheckbox = nullptr;
    Label* m_turnLabel = nullptr;
    LineInput* m_turnUrl = nullptr;
    LineInput* m_turnUser = nullptr;
    LineInput* m_turnPassword = nullptr;
    Label* m_iceLabel = nullptr;
    ListView* m_iceList = nullptr;
    Label* m_transportLabel = nullptr;
    Checkbox* m_tcpCheckbox = nullptr;
    Checkbox* m_udpCheckbox = nullptr;
    Label* m_resolutionLabel = nullptr;
    std::array<RadioButton*, ResolutionCount> m_resolutionButtons{};
    ButtonsGroup* m_resolutionGroup = nullptr;
    Label* m_layeringLabel = nullptr;
    std::array<RadioButton*, LayeringCount> m_layeringButtons{};
    ButtonsGroup* m_layeringGroup = nullptr;
    Checkbox* m_h264Checkbox = nullptr;
    Label* m_featuresLabel = nullptr;
    ListView* m_featuresList = nullptr;
};

} // namespace cvd::gui

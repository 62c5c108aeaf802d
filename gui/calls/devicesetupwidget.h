#pragma once

#include "base/calls/phonedevice.h"
#include "gui/widgets/cvwidget.h"

#include <QList>

namespace cvd {
class ModelPhoneDevices;
}

namespace cvd::gui {

class ComboBox;
class Label;

// Selects the stored device in the box without telling its selectionChanged listeners; an empty
// identifier takes the first device, one that no device has leaves the box on "None".
void selectDeviceInComboBox(ComboBox* box, const ModelPhoneDevices* model, const QString& identifier,
                            const QList<calls::PhoneDevice>& devices);

// The join page's device panel: the speakers, the microphone and the camera the calls library
// offers. A choice is stored in the calls configuration and applied to the library at once.
class DeviceSetupWidget : public CVWidget
{
    Q_OBJECT

public:
    explicit DeviceSetupWidget(QWidget* parent);

    void reloadDevices();
    void storeSelection();
    void setCameraRowVisible(bool visible);
    bool isCameraRowVisible() const { return m_cameraRowVisible; }
    void updateLayout();

    ComboBox* speakersBox() const { return m_speakersBox; }
    ComboBox* microphoneBox() const { return m_microphoneBox; }
    ComboBox* cameraBox() const { return m_cameraBox; }

signals:
    // The camera box chose another camera: a running preview moves to it.
    void cameraChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ComboBox* makeBox();

    ModelPhoneDevices* m_speakers;
    ModelPhoneDevices* m_microphones;
    ModelPhoneDevices* m_cameras;
    bool m_cameraRowVisible = true;
    Label* m_settingsLabel;
    Label* m_speakersLabel;
    Label* m_microphoneLabel;
    Label* m_cameraLabel;
    ComboBox* m_speakersBox;
    ComboBox* m_microphoneBox;
    ComboBox* m_cameraBox;
};

} // namespace cvd::gui

/*
 * Lets the user choose speakers, microphone and camera and keeps the choice in the calls
 * configuration. reloadDevices() fills the boxes from CallDevices and selects the stored devices
 * silently; the constructor doesn't call it, so the boxes stay inactive until someone does. A
 * choice by the user takes the other way: storeSelection() writes the configuration and then has
 * the library apply it. The separator lines are painted from the geometry that updateLayout()
 * gives the rows.
 */
#include "gui/calls/devicesetupwidget.h"

#include "base/calls/calldevices.h"
#include "core/callsconfig.h"
#include "core/globalconfig.h"
#include "gui/delegates/phonedevicedelegate.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/popups/combobox.h"
#include "gui/widgets/popups/popuplist.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelphonedevices.h"

#include <QPainter>
#include <QSignalBlocker>

#include <optional>

namespace cvd::gui {

namespace {

const StyleColor Stripe(25, 25, 25);

Label* whiteLabel(QWidget* parent, const QString& text, int size)
{
    auto* label = new Label(parent, text, StyleFont(px(size), 0, QStringLiteral("Open Sans")), Qt::AlignLeft,
                            Label::NoMaxWidth);
    label->setColors(StyleColor(Qt::white), StyleColor());
    return label;
}

// The identifier of the box's current row, or nothing without one.
std::optional<QString> chosen(const ComboBox* box)
{
    // No row and an empty identifier are different answers: the first leaves the stored device
    // alone, the second is stored as it is.
    if (!box->currentIndex().isValid()) {
        return std::nullopt;
    }
    return box->currentIndex().data(ModelPhoneDevices::DeviceIdRole).toString();
}

} // namespace

void selectDeviceInComboBox(ComboBox* box, const ModelPhoneDevices* model, const QString& identifier,
                            const QList<calls::PhoneDevice>& devices)
{
    // The position found in the list is used as the model row, so both must hold the same devices
    // in the same order. With the devices a, b and c, a stored b gives row 1, an empty identifier
    // row 0, and an unknown one stays at -1 and becomes an invalid index.
    qsizetype found = -1;
    for (qsizetype i = 0; i < devices.size(); ++i) {
        if (identifier.isEmpty() || devices[i].id == identifier) {
            found = i;
            break;
        }
    }
    // Without the blocker, filling the boxes would count as a choice and run storeSelection()
    // before the remaining boxes are set.
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(found >= 0 ? model->index(int(found)) : QModelIndex());
}

DeviceSetupWidget::DeviceSetupWidget(QWidget* parent)
    : CVWidget(parent)
    , m_speakers(new ModelPhoneDevices(this))
    , m_microphones(new ModelPhoneDevices(this))
    , m_cameras(new ModelPhoneDevices(this))
    , m_settingsLabel(whiteLabel(this, tr("Settings"), 14))
    , m_speakersLabel(whiteLabel(this, tr("Speakers"), 13))
    , m_microphoneLabel(whiteLabel(this, tr("Microphone"), 13))
    , m_cameraLabel(whiteLabel(this, tr("Camera"), 13))
    , m_speakersBox(makeBox())
    , m_microphoneBox(makeBox())
    , m_cameraBox(makeBox())
{
    setAccessibleName(tr("Settings"));
    m_speakersBox->setAccessibleName(tr("Speakers"));
    m_microphoneBox->setAccessibleName(tr("Microphone"));
    m_cameraBox->setAccessibleName(tr("Camera"));
    connect(m_speakersBox, &ComboBox::selectionChanged, this, &DeviceSetupWidget::storeSelection);
    connect(m_microphoneBox, &ComboBox::selectionChanged, this, &DeviceSetupWidget::storeSelection);
    // The configuration is stored before the signal goes out, so a listener that restarts the
    // preview finds the new camera in it.
    connect(m_cameraBox, &ComboBox::selectionChanged, this, [this] {
        storeSelection();
        emit cameraChanged();
    });
}

ComboBox* DeviceSetupWidget::makeBox()
{
    auto* box =
        new ComboBox(this, StyleColor(Qt::white), guiStyle().color(ColorSlot::SecondaryText),
                     StyleFont(px(13), 0, QStringLiteral("Open Sans")), new PhoneDeviceDelegate(this), true);
    box->setBackgroundColor(StyleColor(48, 48, 48));
    box->setHoverColor(StyleColor(54, 54, 54));
    // Inactive until reloadDevices() finds at least one device for it.
    box->setActive(false);
    return box;
}

void DeviceSetupWidget::reloadDevices()
{
    // Without a CallDevices instance the three lists are empty, which leaves the boxes inactive
    // and without a row.
    const calls::CallDevices* devices = calls::CallDevices::instance();
    const QList<calls::PhoneDevice> speakers =
        devices != nullptr ? devices->audioPlaybackDevices() : QList<calls::PhoneDevice>();
    const QList<calls::PhoneDevice> microphones =
        devices != nullptr ? devices->audioInputDevices() : QList<calls::PhoneDevice>();
    const QList<calls::PhoneDevice> cameras =
        devices != nullptr ? devices->videoCaptureDevices() : QList<calls::PhoneDevice>();
    m_speakers->setDevices(speakers);
    m_microphones->setDevices(microphones);
    m_cameras->setDevices(cameras);
    const std::pair<ComboBox*, ModelPhoneDevices*> boxes[] = {
        {m_speakersBox, m_speakers}, {m_microphoneBox, m_microphones}, {m_cameraBox, m_cameras}};
    for (const auto& [box, model] : boxes) {
        box->setModel(model);
        box->setActive(model->rowCount() > 0);
    }
    // A stored device that is not present now leaves its box without a row and is not erased, so
    // it is selected again once a later reload finds it.
    const config::CallsConfig stored = config::callsConfig();
    selectDeviceInComboBox(m_speakersBox, m_speakers, stored.audioPlaybackDevice(), speakers);
    selectDeviceInComboBox(m_microphoneBox, m_microphones, stored.audioInputDevice(), microphones);
    selectDeviceInComboBox(m_cameraBox, m_cameras, stored.videoCaptureDevice(), cameras);
    updateLayout();
}

void DeviceSetupWidget::storeSelection()
{
    // Starts from the current configuration so that its other settings survive. Any change stores
    // all the boxes: if no speakers were stored and the box shows the first device, choosing a
    // microphone stores those speakers too.
    config::CallsConfig changed = config::callsConfig();
    if (const std::optional<QString> id = chosen(m_microphoneBox)) {
        changed.setAudioInputDevice(*id);
    }
    if (const std::optional<QString> id = chosen(m_speakersBox)) {
        changed.setAudioPlaybackDevice(*id);
    }
    // A hidden camera row never changes the stored camera, even when its box has a current row.
    if (const std::optional<QString> id = chosen(m_cameraBox); id && m_cameraRowVisible) {
        changed.setVideoCaptureDevice(*id);
    }
    config::setCallsConfig(changed);
    if (calls::CallDevices* devices = calls::CallDevices::instance()) {
        // The library is told only after the new configuration is in place.
        devices->updateConfig();
    }
}

void DeviceSetupWidget::setCameraRowVisible(bool visible)
{
    if (visible == m_cameraRowVisible) {
        return;
    }
    m_cameraRowVisible = visible;
    m_cameraLabel->setVisible(visible);
    m_cameraBox->setVisible(visible);
    updateLayout();
}

void DeviceSetupWidget::updateLayout()
{
    // Rows are stacked from the top. Unscaled, with labels 20 high and boxes 30, the settings
    // label starts at 8, the speakers label at 36 and its box at 61, the microphone label at 99
    // and its box at 124, the camera label at 162 and its box at 187.
    const QRect inner = rect().adjusted(px(8), px(8), -px(8), -px(8));
    const int boxHeight = m_speakersBox->sizeHint().height();
    int y = inner.top();
    const auto place = [&](QWidget* widget, int height, int gapAfter) {
        widget->setGeometry(inner.left(), y, inner.width(), height);
        y += height + gapAfter;
    };
    place(m_settingsLabel, m_settingsLabel->heightForWidth(inner.width()), px(8));
    place(m_speakersLabel, m_speakersLabel->heightForWidth(inner.width()), px(5));
    place(m_speakersBox, boxHeight, px(8));
    place(m_microphoneLabel, m_microphoneLabel->heightForWidth(inner.width()), px(5));
    place(m_microphoneBox, boxHeight, px(8));
    if (m_cameraRowVisible) {
        place(m_cameraLabel, m_cameraLabel->heightForWidth(inner.width()), px(5));
        place(m_cameraBox, boxHeight, 0);
    }
    // The lines in paintEvent() follow the row positions, so moved rows need a repaint.
    update();
}

void DeviceSetupWidget::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    updateLayout();
}

void DeviceSetupWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QBrush stripe = Stripe.brush();
    p.fillRect(QRect(0, 0, px(2), height()), stripe);
    const auto line = [&](int y) { p.fillRect(QRect(0, y, width(), px(2)), stripe); };
    // The offset puts the line inside the gap below the label: a label from 8 to 27 gets its line
    // at 31 and 32, and the next row starts at 36.
    line(m_settingsLabel->geometry().bottom() + px(4));
    line(m_microphoneBox->geometry().bottom() + px(6));
    if (m_cameraRowVisible) {
        line(m_cameraBox->geometry().bottom() + px(6));
    }
}

} // namespace cvd::gui

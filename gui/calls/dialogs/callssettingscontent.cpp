/*
 * Shows the stored call settings in lists, checkboxes and fields and writes the user's choices
 * back. Whether a call was active at construction is fixed in m_callActiveAtOpen: then the camera,
 * test sound and advanced widgets are never created, and code that uses them must depend on that
 * flag or a null check. The owner has to call loadSettings, as the constructor leaves the widgets
 * unfilled. From then on a change of device or resolution goes through saveSettings, which stores
 * the result of collectConfig and tells the devices to take it up. updateLayout places the widgets
 * by hand from top to bottom and sets the height of the whole.
 */
#include "gui/calls/dialogs/callssettingscontent.h"

#include "base/calls/calldevices.h"
#include "base/calls/callsmanager.h"
#include "base/calls/camerapreview.h"
#include "base/calls/videocapture.h"
#include "core/globalconfig.h"
#include "core/turnconfig.h"
#include "gui/calls/videowidget.h"
#include "gui/delegates/checkboxdelegate.h"
#include "gui/delegates/phonedevicedelegate.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/dialog.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/popups/combobox.h"
#include "gui/widgets/popups/popuplist.h"
#include "gui/widgets/progressbar.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/scaledpx.h"
#include "mmedia/audioplaydevice.h"
#include "models/modelphonedevices.h"

#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QStringListModel>

namespace cvd::gui {

namespace {

constexpr int LevelIntervalMs = 50;
// Counted from zero in NoticeSeconds, where 15 is the fourth entry; inserting a value before it
// means changing this row too.
constexpr int IntervalRowOf15 = 3;
const int NoticeSeconds[] = {3, 5, 10, 15, 20, 25, 30};

StyleFont textFont()
{
    return StyleFont(px(13), 0, 0);
}

// The result points into the manager and is null when there is no manager, so callers test it
// before use and do not keep it.
const calls::CallEntity* currentCall()
{
    const calls::CallsManager* manager = calls::CallsManager::instance();
    return manager != nullptr ? &manager->currentCall() : nullptr;
}

bool callIsActive()
{
    const calls::CallEntity* call = currentCall();
    return call != nullptr && call->isActive();
}

// A missing manager counts as no call, which keeps the camera label enabled.
CallStates callState()
{
    const calls::CallEntity* call = currentCall();
    return call != nullptr ? call->state() : CallStates::INACTIVE;
}

int rowsHeight(const QAbstractItemModel* model)
{
    // At least one row is reserved so that an empty list has space for its "No devices found"
    // text: at a scale of 1, no rows give 30 and three rows give 90.
    return px(30) * qMax(1, model != nullptr ? model->rowCount() : 0);
}

bool hasSelectedRow(const ListView* view)
{
    return view->selectionModel() != nullptr && !view->selectionModel()->selectedRows().isEmpty();
}

QString selectedDevice(const ListView* view)
{
    // Takes the first selected row without a check, so hasSelectedRow must have returned true for
    // the same list.
    return view->selectionModel()
        ->selectedRows()
        .constFirst()
        .data(ModelPhoneDevices::DeviceIdRole)
        .toString();
}

// The installed devices of a kind; none while no devices are installed.
QList<calls::PhoneDevice> devicesOf(QList<calls::PhoneDevice> (calls::CallDevices::*list)() const)
{
    // The member pointer names the list to ask for, which lets microphones, speakers and cameras
    // share one null check.
    const calls::CallDevices* devices = calls::CallDevices::instance();
    return devices != nullptr ? (devices->*list)() : QList<calls::PhoneDevice>();
}

} // namespace

CallsSettingsContent::CallsSettingsContent(Dialog* dialog)
    : CVWidget(dialog)
    , m_dialog(dialog)
    , m_camera(calls::CallDevices::installedCameraPreview())
    , m_callActiveAtOpen(callIsActive())
    , m_microphones(new ModelPhoneDevices(this))
    , m_speakers(new ModelPhoneDevices(this))
    , m_intervals(new QStringListModel(this))
{
    // The members created here are set in this branch only. A call that starts later does not
    // remove them, and one that ends does not add them.
    if (!m_callActiveAtOpen) {
        m_cameras = new ModelPhoneDevices(this);
        m_featureNames = new QStringListModel(this);
        m_iceNames = new QStringListModel(this);

        m_cameraLabel = makeLabel(tr("Camera:"));
        m_cameraList = makeList(tr("Camera"), tr("No devices found"), false);
        m_cameraList->setModel(m_cameras);
        m_resolutionLabel = makeLabel(tr("Camera Resolution:"));
        m_resolutionGroup = new ButtonsGroup(this);
        const QString resolutions[] = {tr("Auto"), tr("VGA (640x480)"), tr("HD (1280x720)"),
                                       tr("Full HD (1920x1080)")};
        // The index is both the button's id and the number stored as the camera resolution, so
        // reordering the texts would change the meaning of settings already saved.
        for (int id = 0; id < ResolutionCount; ++id) {
            auto* button = new RadioButton(this, id, resolutions[id], textFont());
            button->adjustSize();
            // The resolution choices stay hidden until onCameraSelectionChanged finds a selected
            // camera.
            button->hide();
            m_resolutionGroup->addButton(button);
            m_resolutionButtons[size_t(id)] = button;
        }
        m_resolutionLabel->hide();
        m_preview = new VideoWidget(this, VideoWidget::Local, StyleColor(Qt::white),
                                    StyleColor(guiStyle().color(ColorSlot::DialogText)));
        m_preview->setUpscaleAllowed(true);
        m_preview->setRoundedCorners(true);
        m_preview->setHoverEnabled(false);
        if (const StylePixmap* icon = guiStyle().icon(IconSlot::CameraError)) {
            m_preview->setPlaceholder(icon->pixmap(), false);
        }
        // Without a capture device the preview is marked as having no video, instead of waiting
        // for a picture that cannot come.
        if (base::hasVideoCaptureDevice()) {
            m_preview->setVideoDisabled(false);
            m_preview->setCameraHidden(false);
        } else {
            m_preview->setVideoDisabled(true);
        }
    }

    m_microphoneLabel = makeLabel(tr("Microphone:"));
    m_microphoneList = makeList(tr("Microphone"), tr("No devices found"), false);
    m_microphoneList->setModel(m_microphones);
    m_levelBar = new ProgressBar(this, 0.0f, 1.0f, px(3));
    m_levelBar->setAccessibleName(tr("Microphone level"));
    m_noticeCheckbox = makeCheckbox(tr("Notify of microphone problems every"));
    m_noticeSoundCheckbox = makeCheckbox(tr("Sound when microphone problems"));
    // Depends on the checkbox above it: updateLayout shows it only while that one is ticked.
    m_noticeSoundCheckbox->hide();
    QStringList intervals;
    for (const int seconds : NoticeSeconds) {
        intervals.append(tr("%1 sec.").arg(seconds));
    }
    m_intervals->setStringList(intervals);
    m_intervalBox = new ComboBox(this, guiStyle().color(ColorSlot::DialogText),
                                 guiStyle().color(ColorSlot::SecondaryText), textFont(),
                                 new CheckboxDelegate(this), false);
    m_intervalBox->setAccessibleName(tr("Microphone check interval"));
    m_intervalBox->setModel(m_intervals);
    // Gives the box a value for the case that notices are stored as off. Ticking the checkbox then
    // starts from 15 seconds; a stored interval replaces this text in loadSettings.
    m_intervalBox->setCurrentIndex(m_intervals->index(IntervalRowOf15));
    m_speakersLabel = makeLabel(tr("Speakers:"));
    m_speakersList = makeList(tr("Speakers"), tr("No devices found"), false);
    m_speakersList->setModel(m_speakers);

    if (!m_callActiveAtOpen) {
        m_playSoundButton = new FlatButton(this, tr("Play Sound"), guiStyle().color(ColorSlot::ButtonAccent),
                                           px(16), px(6), StyleFont(px(13), 0, 1));
        m_playSoundButton->setAccessibleName(m_playSoundButton->text());
        connect(m_playSoundButton, &AbstractButton::clicked, this, &CallsSettingsContent::playTestSound);

        // The advanced section: no control reveals it, its switches keep their stored values.
        m_resetButton =
            new FlatButton(this, tr("Reset To Defaults"), guiStyle().color(ColorSlot::ButtonAccent), px(16),
                           px(6), StyleFont(px(13), 0, 1));
        m_advancedLabel = makeLabel(tr("Advanced settings:"));
        m_h264Checkbox = makeCheckbox(tr("H264 enabled (need to restart)"));
        m_extendedLogsCheckbox = makeCheckbox(tr("Extended logs enabled"));
        m_iceLabel = makeLabel(tr("ICE Candidates Filter:"));
        m_iceList = makeList(tr("ICE Candidates Filter"), tr("No types found"), true);
        m_iceList->setModel(m_iceNames);
        m_transportLabel = makeLabel(tr("Transport:"));
        m_udpCheckbox = makeCheckbox(tr("UDP enabled"));
        m_tcpCheckbox = makeCheckbox(tr("TCP enabled"));
        m_layeringLabel = makeLabel(tr("Video layering in conference:"));
        m_layeringGroup = new ButtonsGroup(this);
        const char* const layerings[] = {"Auto", "No video layering", "Simulcast (rid based)",
                                         "Simulcast (SDP munging)", "Scalable Video Coding (SVC)"};
        // As with the resolutions, the index is the stored number, so the order of the names must
        // not change.
        for (int id = 0; id < LayeringCount; ++id) {
            auto* button = new RadioButton(this, id, QString::fromLatin1(layerings[id]), textFont());
            button->adjustSize();
            m_layeringGroup->addButton(button);
            m_layeringButtons[size_t(id)] = button;
        }
        m_featuresLabel = makeLabel(tr("Features:"));
        m_featuresList = makeList(tr("Features"), tr("No features found"), true);
        m_featuresList->setModel(m_featureNames);
        m_turnLabel = makeLabel(tr("Custom Turn:"));
        const StyleFont titleFont(px(12), 0, 0);
        m_turnUrl = new LineInput(this, tr("Turn URL"), 0, textFont(), titleFont, 0, LineInput::AnyText);
        m_turnUser = new LineInput(this, tr("Turn User"), 0, textFont(), titleFont, 0, LineInput::AnyText);
        m_turnPassword =
            new LineInput(this, tr("Turn Password"), 0, textFont(), titleFont, 0, LineInput::AnyText);
        m_turnPassword->setEchoMode(QLineEdit::Password);
        // Hidden widgets still take part in loading and saving: collectConfig reads their state
        // each time, so they must be filled by loadSettings before the first save.
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 m_resetButton, m_advancedLabel, m_h264Checkbox, m_extendedLogsCheckbox, m_iceLabel,
                 m_iceList, m_transportLabel, m_udpCheckbox, m_tcpCheckbox, m_layeringLabel, m_featuresLabel,
                 m_featuresList, m_turnLabel, m_turnUrl, m_turnUser, m_turnPassword}) {
            widget->hide();
        }
        for (RadioButton* button : m_layeringButtons) {
            button->hide();
        }
        connect(m_resetButton, &AbstractButton::clicked, this, &CallsSettingsContent::resetToDefaults);

        // The m_loading test keeps changes made by loadSettings from being saved while other
        // widgets still hold old or empty values.
        connect(m_cameraList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (!m_loading) {
                onCameraSelectionChanged();
            }
        });
        connect(m_resolutionGroup, &ButtonsGroup::buttonToggled, this, [this] {
            if (!m_loading) {
                onCameraSelectionChanged();
            }
        });
        // The camera announces its renderer on a thread of the calls library.
        if (m_camera) {
            // Queued delivery runs the slot in the thread of m_preview, as widgets may be touched
            // only from the GUI thread. With m_preview as receiver, the connection also ends when
            // the widget is destroyed.
            connect(m_camera.get(), &calls::CameraPreview::rendererChanged, m_preview,
                    &VideoWidget::setCameraRenderer, Qt::QueuedConnection);
        }
        // A new size of the preview changes the space it needs, so the dialog has to lay itself
        // out again.
        connect(m_preview, &VideoWidget::sizeChanged, m_dialog, &Dialog::relayout);
    }

    for (ListView* view : {m_microphoneList, m_speakersList}) {
        // A new microphone or speaker is saved at once and does not wait for the dialog to be
        // accepted.
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (!m_loading) {
                saveSettings();
            }
        });
    }
    connect(m_noticeCheckbox, &AbstractButton::toggled, this, &CallsSettingsContent::onNoticeToggled);
    connect(&m_levelTimer, &QTimer::timeout, this, &CallsSettingsContent::updateLevel);
}

CallsSettingsContent::~CallsSettingsContent()
{
    m_levelTimer.stop();
    // Monitoring is switched off only if this object switched it on, so closing settings opened
    // during a call leaves the devices as they were.
    if (m_monitoring) {
        if (calls::CallDevices* devices = calls::CallDevices::instance()) {
            devices->setMicrophoneMonitoring(false);
        }
    }
    m_camera.reset();
}

Label* CallsSettingsContent::makeLabel(const QString& text)
{
    auto* label = new Label(this, text, StyleFont(px(13), 0, 1), Qt::AlignLeft, Label::NoMaxWidth);
    label->setColors(guiStyle().color(ColorSlot::DialogText), guiStyle().color(ColorSlot::SecondaryText));
    return label;
}

Checkbox* CallsSettingsContent::makeCheckbox(const QString& text)
{
    auto* box = new Checkbox(this, text, textFont(), px(18));
    box->adjustSize();
    return box;
}

// The multiple form serves as a list of switches: a selected row is on, an unselected one is off,
// and the delegate draws it as a checkbox.
ListView* CallsSettingsContent::makeList(const QString& name, const QString& emptyText, bool multiple)
{
    auto* view = new ListView(this);
    view->setAccessibleName(name);
    view->setEmptyText(emptyText);
    view->setSelectionMode(multiple ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    if (multiple) {
        view->setItemDelegate(new CheckboxDelegate(view));
    } else {
        view->setItemDelegate(new PhoneDeviceDelegate(view));
    }
    return view;
}

QStringList CallsSettingsContent::switchNames(const QMap<QString, bool>& map)
{
    // QMap returns its keys in ascending order, so the rows keep the same order on every load.
    return map.keys();
}

void CallsSettingsContent::selectStoredDevice(ListView* view, ModelPhoneDevices* model,
                                              const QString& identifier,
                                              const QList<calls::PhoneDevice>& devices)
{
    // With no devices nothing is selected, and collectConfig then keeps the stored device, so
    // unplugging it for a while does not lose the choice.
    if (devices.isEmpty()) {
        return;
    }
    // Row 0 is the fallback for an empty or unknown identifier. With devices a, b and c, a stored
    // "b" selects row 1, while a stored "x" selects row 0.
    int row = 0;
    for (qsizetype i = 0; i < devices.size(); ++i) {
        if (!identifier.isEmpty() && devices[i].id == identifier) {
            row = int(i);
            break;
        }
    }
    if (row < model->rowCount()) {
        // The signals are blocked because this shows a stored value; a selectionChanged from here
        // would be taken for a choice by the user.
        const QSignalBlocker blocker(view->selectionModel());
        view->selectionModel()->select(model->index(row), QItemSelectionModel::ClearAndSelect);
        // Moves the keyboard position to the same row; NoUpdate leaves the selection just made
        // untouched.
        view->selectionModel()->setCurrentIndex(model->index(row), QItemSelectionModel::NoUpdate);
    }
}

void CallsSettingsContent::selectSwitches(ListView* view, QStringListModel* model,
                                          const QMap<QString, bool>& map)
{
    // Blocked before the names are replaced, so neither the replacement nor the row-by-row
    // selection is announced.
    const QSignalBlocker blocker(view->selectionModel());
    model->setStringList(switchNames(map));
    view->selectionModel()->clearSelection();
    for (int row = 0; row < model->rowCount(); ++row) {
        // A name missing from the map reads as false, so its row stays unselected.
        if (map.value(model->index(row).data().toString())) {
            view->selectionModel()->select(model->index(row), QItemSelectionModel::Select);
        }
    }
}

void CallsSettingsContent::loadSettings()
{
    // Holds back the saving handlers until the widgets agree with the stored values; otherwise the
    // first one filled would trigger a save of the rest.
    m_loading = true;
    const config::CallsConfig stored = config::callsConfig();

    const QList<calls::PhoneDevice> microphones = devicesOf(&calls::CallDevices::audioInputDevices);
    m_microphones->setDevices(microphones);
    selectStoredDevice(m_microphoneList, m_microphones, stored.audioInputDevice(), microphones);
    const int seconds = stored.micProblemNotifySeconds();
    // Zero seconds is the stored form of "off", so one number fills both the checkbox and the
    // interval box.
    m_noticeCheckbox->setChecked(seconds > 0);
    m_intervalBox->setActive(seconds > 0);
    if (seconds > 0) {
        // The text must start with the number and a space, because collectConfig reads the seconds
        // back from it.
        m_intervalBox->setText(tr("%1 sec.").arg(seconds), false);
    }
    m_noticeSoundCheckbox->setChecked(stored.micProblemSound());
    const QList<calls::PhoneDevice> speakers = devicesOf(&calls::CallDevices::audioPlaybackDevices);
    m_speakers->setDevices(speakers);
    selectStoredDevice(m_speakersList, m_speakers, stored.audioPlaybackDevice(), speakers);
    // Loading again, as after a reset, only restarts the running timer and does not add a second
    // one.
    m_levelTimer.start(LevelIntervalMs);

    if (!m_callActiveAtOpen) {
        const QList<calls::PhoneDevice> cameras = devicesOf(&calls::CallDevices::videoCaptureDevices);
        m_cameras->setDevices(cameras);
        selectStoredDevice(m_cameraList, m_cameras, stored.videoCaptureDevice(), cameras);
        m_extendedLogsCheckbox->setChecked(stored.extendedLogsEnabled());
        m_h264Checkbox->setChecked(stored.h264Enabled());
        selectSwitches(m_iceList, m_iceNames, stored.iceCandidateTypes());
        m_tcpCheckbox->setChecked(stored.tcpEnabled());
        m_udpCheckbox->setChecked(stored.udpEnabled());
        {
            // The group's toggles are blocked here in addition to m_loading, so restoring the
            // stored ids reaches no listener at all.
            const QSignalBlocker resolution(m_resolutionGroup);
            const QSignalBlocker layering(m_layeringGroup);
            m_resolutionGroup->setCheckedId(stored.cameraResolution());
            m_layeringGroup->setCheckedId(stored.videoLayering());
        }
        selectSwitches(m_featuresList, m_featureNames, stored.features());
        const config::TurnConfig& turn = config::customTurnServer();
        // A stored address that fails the check leaves all three fields empty, and saveSettings
        // then stores an empty TurnConfig.
        const bool valid = config::isValidTurnUrl(turn.url());
        m_turnUrl->setText(valid ? turn.url() : QString());
        m_turnUser->setText(valid ? turn.username() : QString());
        m_turnPassword->setText(valid ? turn.credential() : QString());
        // Outside a call the microphone has to be monitored for the level bar to have something to
        // show. The flag records this for the destructor and is set only if devices exist.
        if (calls::CallDevices* devices = calls::CallDevices::instance()) {
            devices->setMicrophoneMonitoring(true);
            m_monitoring = true;
        }
        m_loading = false;
        // Called by hand because the selection was made with signals blocked. It shows the
        // resolution choices, starts the preview and, as part of its normal path, saves the values
        // just loaded.
        onCameraSelectionChanged();
    }
    m_loading = false;

    const CallStates state = callState();
    if (m_cameraLabel != nullptr) {
        m_cameraLabel->setEnabled(state == CallStates::INACTIVE);
    }
    // The call may have begun to end between construction and loading; onCallStateChanged would
    // not report that change again, so it is checked here too.
    if (m_callActiveAtOpen && state == CallStates::DISCONNECTING) {
        m_dialog->finish();
    }
}

config::CallsConfig CallsSettingsContent::collectConfig() const
{
    const config::CallsConfig stored = config::callsConfig();
    // Starting from the stored values means that whatever is not overwritten below stays as it
    // was, such as a device list with no selection.
    config::CallsConfig c = stored;
    if (hasSelectedRow(m_microphoneList)) {
        c.setAudioInputDevice(selectedDevice(m_microphoneList));
    }
    if (hasSelectedRow(m_speakersList)) {
        c.setAudioPlaybackDevice(selectedDevice(m_speakersList));
    }
    // The part before the first space is the number: "15 sec." gives 15. A translation of the
    // interval text must therefore keep the number first. An unticked checkbox stores 0.
    c.setMicProblemNotifySeconds(
        m_noticeCheckbox->isChecked() ? m_intervalBox->text().section(QLatin1Char(' '), 0, 0).toInt() : 0);
    c.setMicProblemSound(m_noticeSoundCheckbox->isChecked());
    // During a call the remaining widgets do not exist, so only the audio devices and the notice
    // settings can differ from the stored ones.
    if (m_callActiveAtOpen) {
        return c;
    }
    if (hasSelectedRow(m_cameraList)) {
        c.setVideoCaptureDevice(selectedDevice(m_cameraList));
    }
    c.setExtendedLogsEnabled(m_extendedLogsCheckbox->isChecked());
    c.setH264Enabled(m_h264Checkbox->isChecked());
    bool anyCandidate = false;
    for (int row = 0; row < m_iceNames->rowCount(); ++row) {
        // The row's selection is the switch. anyCandidate remembers whether at least one type is
        // on for the test below.
        const bool selected = m_iceList->selectionModel()->isRowSelected(row, QModelIndex());
        c.setIceCandidateEnabled(m_iceNames->index(row).data().toString(), selected);
        anyCandidate = anyCandidate || selected;
    }
    c.setUdpEnabled(m_udpCheckbox->isChecked());
    c.setTcpEnabled(m_tcpCheckbox->isChecked());
    // A call needs a transport and a candidate type: such a choice is refused on accepting, and
    // any other save keeps the stored ones.
    if (!anyCandidate || (!c.udpEnabled() && !c.tcpEnabled())) {
        // All three values go back together. With both transports off, for example, newly chosen
        // candidate types are dropped as well, so the stored combination stays consistent.
        c.setIceCandidateTypes(stored.iceCandidateTypes());
        c.setUdpEnabled(stored.udpEnabled());
        c.setTcpEnabled(stored.tcpEnabled());
    }
    const int resolution = m_resolutionGroup->checkedId();
    // An id outside the range, including a negative one, becomes 0, which is "Auto"; the test also
    // has to precede the cast, which would turn -1 into 255.
    c.setCameraResolution(quint8(resolution >= 0 && resolution < ResolutionCount ? resolution : 0));
    const int layering = m_layeringGroup->checkedId();
    c.setVideoLayering(quint8(layering >= 0 && layering < LayeringCount ? layering : 0));
    for (int row = 0; row < m_featureNames->rowCount(); ++row) {
        c.setFeature(m_featureNames->index(row).data().toString(),
                     m_featuresList->selectionModel()->isRowSelected(row, QModelIndex()));
    }
    return c;
}

QString CallsSettingsContent::validationError() const
{
    // An empty string means the settings can be accepted. During a call the transport and
    // candidate widgets do not exist, so there is nothing to check.
    if (m_callActiveAtOpen) {
        return QString();
    }
    // The transports are tested first, so when both choices are missing the user is told about the
    // transport.
    if (!m_tcpCheckbox->isChecked() && !m_udpCheckbox->isChecked()) {
        return tr("Please select transport protocol (both TCP and UDP disabled)");
    }
    if (m_iceList->selectionModel()->selectedRows().isEmpty()) {
        return tr("Please select one of ICE candidates filter items (all types of candidates disabled)");
    }
    return QString();
}

void CallsSettingsContent::saveSettings()
{
    config::setCallsConfig(collectConfig());
    if (!m_callActiveAtOpen) {
        // The address decides: when it is empty, user and password are dropped too and an empty
        // TurnConfig is stored.
        config::setCustomTurnServer(
            m_turnUrl->text().isEmpty()
                ? config::TurnConfig()
                : config::TurnConfig(m_turnUrl->text(), m_turnUser->text(), m_turnPassword->text()));
    }
    if (calls::CallDevices* devices = calls::CallDevices::instance()) {
        // Follows the two stores above, so that the devices find the new values when they update.
        devices->updateConfig();
    }
}

void CallsSettingsContent::onCameraSelectionChanged()
{
    const bool selected = hasSelectedRow(m_cameraList);
    // Stored before the camera restarts: start is given neither device nor resolution, so the new
    // choice has to be in the config by then.
    saveSettings();
    m_resolutionLabel->setVisible(selected);
    for (RadioButton* button : m_resolutionButtons) {
        button->setVisible(selected);
    }
    if (m_camera) {
        // A running camera is stopped even when another one is selected, so that the start below
        // is a fresh one. With no selection it stays off.
        m_camera->stop();
        if (selected) {
            m_camera->start();
        }
    }
    // The resolution rows take up space only while a camera is selected, so everything below them
    // moves.
    updateLayout(width());
}

void CallsSettingsContent::onNoticeToggled(bool checked)
{
    // Only the look changes here. The new state reaches the config with the next saveSettings.
    m_intervalBox->setActive(checked);
    updateLayout(width());
    m_dialog->relayout();
}

void CallsSettingsContent::updateLevel()
{
    const calls::CallDevices* devices = calls::CallDevices::instance();
    // Without devices the bar shows silence and does not freeze at its last level.
    m_levelBar->setValue(devices != nullptr ? devices->inputAudioLevel() : 0.0f);
}

void CallsSettingsContent::playTestSound()
{
    mmedia::AudioPlayDevice::instance();
    const QByteArray pcm =
        mmedia::AudioPlayDevice::readSoundFile(QStringLiteral(":/sounds/call_ringtone.wav"));
    calls::CallDevices* devices = calls::CallDevices::instance();
    // An unreadable sound file gives an empty array, and then nothing is played.
    if (!pcm.isEmpty() && devices != nullptr) {
        devices->playSound(pcm);
    }
}

void CallsSettingsContent::resetToDefaults()
{
    // The defaults are stored first, since loadSettings fills the widgets from the config and not
    // from values passed to it.
    config::setCallsConfig(config::CallsConfig());
    config::setCustomTurnServer(config::TurnConfig());
    if (calls::CallDevices* devices = calls::CallDevices::instance()) {
        devices->updateConfig();
    }
    loadSettings();
    UiFacade::instance()->showMessage(tr("All call settings were reset to default values."), QString());
}

void CallsSettingsContent::onCallStateChanged(CallStates state)
{
    // The label is null when the dialog was opened during a call; otherwise it is greyed out for
    // as long as a call is in any state but INACTIVE.
    if (m_cameraLabel != nullptr) {
        m_cameraLabel->setEnabled(state == CallStates::INACTIVE);
    }
    // Settings opened during a call close when that call ends; those opened outside a call stay
    // open through later calls.
    if (m_callActiveAtOpen && state == CallStates::DISCONNECTING) {
        m_dialog->finish();
    }
}

void CallsSettingsContent::updateLayout(int width)
{
    // Before the first real size there is no width to wrap labels in, and the heights worked out
    // from it would be meaningless.
    if (width <= 0) {
        return;
    }
    int y = 0;
    // y is the running top edge shared by the three helpers. A widget of height 20 placed at 0
    // with 8 after it moves y to 28, so the order of the calls below is the order on screen.
    const auto place = [&](QWidget* widget, int height, int after, int indent = 0) {
        widget->setGeometry(indent, y, width - indent, height);
        y += height + after;
    };
    const auto placeLabel = [&](Label* label, int after) {
        place(label, label->heightForWidth(width), after);
    };
    // A flat button sizes itself and gives no size hint.
    const auto placeButton = [&](QWidget* button, int after, int indent) {
        const QSize size = button->sizeHint().isValid() ? button->sizeHint() : button->size();
        button->setGeometry(indent, y, size.width(), size.height());
        y += size.height() + after;
    };
    if (!m_callActiveAtOpen) {
        placeLabel(m_cameraLabel, px(8));
        place(m_cameraList, rowsHeight(m_cameras), px(16));
        // Uses the same test as onCameraSelectionChanged does for visibility; if the two differed,
        // hidden buttons would leave a hole or visible ones would overlap the preview.
        if (hasSelectedRow(m_cameraList)) {
            placeLabel(m_resolutionLabel, px(16));
            for (RadioButton* button : m_resolutionButtons) {
                placeButton(button, px(8), px(10));
            }
            // Together with the 8 after the last button this makes the usual distance of 16 before
            // the next block.
            y += px(8);
        }
        m_preview->setPreferredSize(QSize(width, px(200)), true);
        m_preview->setGeometry(0, y, width, px(200));
        y += px(200) + px(16);
    }
    placeLabel(m_microphoneLabel, px(8));
    place(m_microphoneList, rowsHeight(m_microphones), px(8));
    place(m_levelBar, px(3), px(16));
    placeButton(m_noticeCheckbox, px(16), 0);
    // Visibility follows the checkbox on each layout, and the row takes up height only when it is
    // shown.
    m_noticeSoundCheckbox->setVisible(m_noticeCheckbox->isChecked());
    if (m_noticeCheckbox->isChecked()) {
        placeButton(m_noticeSoundCheckbox, px(16), 0);
    }
    const QRect notice = m_noticeCheckbox->geometry();
    const int boxHeight = m_intervalBox->sizeHint().height();
    // Stands on the checkbox's row and leaves y alone, so it needs that geometry to be set
    // already. For a checkbox 200 wide at x 0, right() is 199 and the box starts at 195.
    m_intervalBox->setGeometry(notice.right() + 1 - px(5), notice.center().y() - boxHeight / 2 - px(1),
                               px(75), boxHeight);
    placeLabel(m_speakersLabel, px(8));
    place(m_speakersList, rowsHeight(m_speakers), px(8));
    if (!m_callActiveAtOpen) {
        placeButton(m_playSoundButton, px(16), 0);
        // The advanced widgets get a place only with this flag on; otherwise the content ends
        // after the test sound button.
        if (m_showAdvanced) {
            placeButton(m_resetButton, px(16), 0);
            placeLabel(m_advancedLabel, px(16));
            placeButton(m_h264Checkbox, px(8), px(10));
            placeButton(m_extendedLogsCheckbox, px(16), px(10));
            placeLabel(m_iceLabel, px(16));
            place(m_iceList, rowsHeight(m_iceNames), px(16));
            placeLabel(m_transportLabel, px(16));
            placeButton(m_udpCheckbox, px(8), px(10));
            placeButton(m_tcpCheckbox, px(32), px(10));
            placeLabel(m_layeringLabel, px(16));
            for (RadioButton* button : m_layeringButtons) {
                placeButton(button, px(8), px(10));
            }
            y += px(16);
            placeLabel(m_featuresLabel, px(16));
            place(m_featuresList, rowsHeight(m_featureNames), px(16));
            placeLabel(m_turnLabel, px(8));
            for (LineInput* input : {m_turnUrl, m_turnUser, m_turnPassword}) {
                place(input, input->sizeHint().height(), 0);
            }
        }
    }
    // The dialog's scroll area keeps the content at least this tall, and scrolls to the rest.
    setMinimumHeight(y + px(16));
    // Comes after the new minimum, because a widget cannot be resized below the minimum in force:
    // when the content shrinks, the old one would hold it at its former height.
    resize(width, y + px(16));
}

} // namespace cvd::gui

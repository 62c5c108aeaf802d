#include "gui/calls/callmicrophonemonitor.h"

#include "base/calls/calldevices.h"
#include "base/calls/callentity.h"
#include "base/calls/callsaudiodetector.h"
#include "base/calls/callsmanager.h"
#include "core/globalconfig.h"
#include "gui/calls/micproblemsdialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"
#include "mmedia/player.h"

namespace cvd::gui {

namespace {

// The one open notice, whichever monitor opened it; it clears itself when the dialog goes, also
// after its monitor has gone.
QPointer<MicProblemsDialog> g_openDialog;

const calls::CallEntity* currentCall()
{
    return calls::CallsManager::installedCall();
}

} // namespace

CallMicrophoneMonitor::CallMicrophoneMonitor(QWidget* host)
    : QObject(host)
    , m_speechDetector(new calls::CallsAudioDetector(this, 1000, 20))
    , m_silenceDetector(new calls::CallsAudioDetector(this, 5000, 0))
{
    m_mutedHintTimer.setInterval(1000);
    m_micCheckTimer.setSingleShot(true);
    m_micCheckTimer.setInterval(config::callsConfig().micProblemNotifySeconds() * 1000);
    m_mutedHint = new IconButton(host, guiStyle().iconOrEmpty(IconSlot::CallAudioOn), px(76),
                                 StyleColor(171, 55, 55), 10, guiStyle().color(ColorSlot::Accent));
    m_mutedHint->animateColor(StyleColor(171, 55, 55));
    m_mutedHint->setLabel(tr("Are you talking? Your mic is muted. Click to unmute"), StyleColor(Qt::white),
                          StyleFont(px(14), 0, 1), px(16));
    m_mutedHint->setAccessibleName(tr("Are you talking? Your mic is muted. Click to unmute"));
    m_mutedHint->hide();
    connect(m_speechDetector, &calls::CallsAudioDetector::audioDetected, this,
            &CallMicrophoneMonitor::onSpeechDetected);
    connect(m_silenceDetector, &calls::CallsAudioDetector::totalSilenceDetected, this,
            &CallMicrophoneMonitor::onSilence);
    connect(m_mutedHint, &IconButton::clicked, this, &CallMicrophoneMonitor::onHintClicked);
    connect(&m_mutedHintTimer, &QTimer::timeout, this, &CallMicrophoneMonitor::onHintTick);
    connect(&m_micCheckTimer, &QTimer::timeout, this, &CallMicrophoneMonitor::onMicCheck);
    if (calls::CallsManager* manager = calls::CallsManager::instance()) {
        connect(manager, &calls::CallsManager::audioMuteChanged, this,
                &CallMicrophoneMonitor::onAudioMuteChanged);
    }
}

CallMicrophoneMonitor::~CallMicrophoneMonitor()
{
    if (m_dialog != nullptr) {
        disconnect(m_dialog, nullptr, this, nullptr);
    }
}

bool CallMicrophoneMonitor::isDialogShown()
{
    return g_openDialog != nullptr;
}

bool CallMicrophoneMonitor::isMicrophoneMuted() const
{
    const calls::CallEntity* call = currentCall();
    return call != nullptr && call->hasFlag(calls::CallEntity::MicrophoneMuted);
}

bool CallMicrophoneMonitor::isBroadcastListener() const
{
    const calls::CallEntity* call = currentCall();
    return call != nullptr && call->isBroadcast() && !call->isInitiator();
}

bool CallMicrophoneMonitor::isCallActive() const
{
    const calls::CallEntity* call = currentCall();
    return call != nullptr && call->isActive();
}

bool CallMicrophoneMonitor::isSharingStrip() const
{
    return UiFacade::instance()->callGuiMode() == CallGuiMode::SharingStrip;
}

void CallMicrophoneMonitor::onAudioMuteChanged(bool isMuted)
{
    if (isSharingStrip() || !isCallActive() || isBroadcastListener()) {
        return;
    }
    if (isMuted) {
        m_speechDetector->start();
    } else {
        m_speechDetector->stop();
        m_mutedHint->hide();
        m_mutedHintTimer.stop();
    }
}

void CallMicrophoneMonitor::onCallActive()
{
    if (isBroadcastListener()) {
        return;
    }
    m_watching = true;
    if (!isSharingStrip() && isMicrophoneMuted()) {
        m_speechDetector->start();
    }
    if (config::callsConfig().showMicProblemDialog()) {
        startMicCheck();
    }
}

void CallMicrophoneMonitor::startMicCheck()
{
    // An interval of 0 turns the check off rather than running it at once.
    const int seconds = config::callsConfig().micProblemNotifySeconds();
    if (seconds <= 0) {
        return;
    }
    m_micCheckTimer.start(seconds * 1000);
}

void CallMicrophoneMonitor::onCallDisconnecting()
{
    m_watching = false;
    if (!isBroadcastListener()) {
        m_micCheckTimer.stop();
    }
}

bool CallMicrophoneMonitor::isWatching() const
{
    return m_watching && isCallActive();
}

void CallMicrophoneMonitor::reset()
{
    m_watching = false;
    m_micCheckTimer.stop();
    m_mutedHint->hide();
    m_mutedHintTimer.stop();
    m_speechDetector->stop();
    m_silenceDetector->stop();
}

void CallMicrophoneMonitor::onSpeechDetected()
{
    if (isSharingStrip() || !isCallActive()) {
        return;
    }
    if (isMicrophoneMuted()) {
        m_mutedHint->show();
        m_mutedHint->raise();
        playProblemSound();
        m_mutedHintTicks = 0;
        m_mutedHintTimer.start();
    }
    m_speechDetector->stop();
}

void CallMicrophoneMonitor::onHintTick()
{
    if (isSharingStrip() || !isMicrophoneMuted()) {
        return;
    }
    if (m_mutedHint->isVisible()) {
        if (++m_mutedHintTicks >= HintSeconds) {
            m_mutedHint->hide();
            m_mutedHintTicks = 0;
        }
        return;
    }
    if (++m_mutedHintTicks >= config::callsConfig().micProblemNotifySeconds()) {
        m_speechDetector->start();
        m_mutedHintTicks = 0;
        m_mutedHintTimer.stop();
    }
}

void CallMicrophoneMonitor::onHintClicked()
{
    if (isMicrophoneMuted()) {
        if (calls::CallControl* control = calls::CallControl::instance()) {
            control->switchMicrophone();
        }
        m_mutedHintTimer.stop();
    }
    m_mutedHint->hide();
}

void CallMicrophoneMonitor::onMicCheck()
{
    if (!isWatching()) {
        return;
    }
    const calls::CallDevices* devices = calls::CallDevices::instance();
    if (devices != nullptr && !devices->audioInputDevices().isEmpty()) {
        m_silenceDetector->start();
    } else {
        openDialog();
    }
}

void CallMicrophoneMonitor::onSilence()
{
    if (isSharingStrip() || !isCallActive()) {
        return;
    }
    openDialog();
    m_silenceDetector->stop();
}

void CallMicrophoneMonitor::openDialog()
{
    if (!config::callsConfig().showMicProblemDialog() || isDialogShown()) {
        return;
    }
    auto* dialog = new MicProblemsDialog();
    m_dialog = dialog;
    g_openDialog = dialog;
    connect(dialog, &MicProblemsDialog::closed, this, &CallMicrophoneMonitor::onDialogClosed);
    connect(dialog, &MicProblemsDialog::showSettingsPressed, this, &CallMicrophoneMonitor::onShowSettings);
    UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
    if (dialog->holder() == nullptr) {
        // Nowhere to show it: the dialog stays ours and ends at once.
        delete dialog;
        return;
    }
    playProblemSound();
}

void CallMicrophoneMonitor::onDialogClosed()
{
    if (m_dialog != nullptr && !m_dialog->dontShowAgain() && isWatching()) {
        startMicCheck();
    }
}

// The check waits for the settings, where the user is choosing a device, to be done with.
void CallMicrophoneMonitor::onShowSettings()
{
    const bool again = m_dialog != nullptr && !m_dialog->dontShowAgain();
    UiFacade::instance()->showCallsSettingsDialog([monitor = QPointer<CallMicrophoneMonitor>(this), again] {
        if (monitor != nullptr && again && monitor->isWatching()) {
            monitor->startMicCheck();
        }
    });
}

void CallMicrophoneMonitor::playProblemSound() const
{
    if (config::callsConfig().micProblemSound()) {
        mmedia::Player::instance()->playSound(mmedia::Player::NewMessage, false);
    }
}

} // namespace cvd::gui

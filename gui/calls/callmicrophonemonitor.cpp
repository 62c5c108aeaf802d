/*
 * Runs two separate checks on the microphone of the installed call. For the hint, a muted
 * microphone starts the speech detector, detected speech shows the hint and starts a one-second
 * tick, and the tick hides the hint and later starts the detector again. For the notice, an
 * activated call starts a one-shot timer, which either opens the notice or hands over to the
 * silence detector. The open notice and the last noticed call are file-level state shared by the
 * monitors. Handlers look the call up again when they run, because timers and detectors can fire
 * after it has ended.
 */
#include "gui/calls/callmicrophonemonitor.h"

#include "base/calls/calldevices.h"
#include "base/calls/callentity.h"
#include "base/calls/callkey.h"
#include "base/calls/callsaudiodetector.h"
#include "base/calls/callsmanager.h"
#include "core/globalconfig.h"
#include "gui/calls/micproblemsdialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"
#include "mmedia/player.h"

#include <QEvent>

namespace cvd::gui {

namespace {

// The one open notice, whichever monitor opened it; it clears itself when the dialog goes, also
// after its monitor has gone.
QPointer<MicProblemsDialog> g_openDialog;
// The call whose notice was shown: its other call widgets show none again.
calls::CallKey g_noticedCall;

// May be null; the predicates below answer false then, so without a call the microphone counts
// neither as muted nor as active.
const calls::CallEntity* currentCall()
{
    return calls::CallsManager::installedCall();
}

} // namespace

CallMicrophoneMonitor::CallMicrophoneMonitor(QWidget* host)
    : QObject(host)
    , m_host(host)
    , m_speechDetector(new calls::CallsAudioDetector(this, 1000, 20))
    , m_silenceDetector(new calls::CallsAudioDetector(this, 5000, 0))
{
    // One tick a second, so the counts in onHintTick are seconds.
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
    // Without a manager there are no mute signals, and only onCallActive can start the speech
    // detector.
    if (calls::CallsManager* manager = calls::CallsManager::instance()) {
        connect(manager, &calls::CallsManager::audioMuteChanged, this,
                &CallMicrophoneMonitor::onAudioMuteChanged);
    }
    // The notice lies on the host but is not laid out by it, so eventFilter follows the host's
    // resizes.
    host->installEventFilter(this);
}

CallMicrophoneMonitor::~CallMicrophoneMonitor()
{
    // The notice can outlive this monitor, so its settings button must no longer call into it.
    if (m_dialog != nullptr) {
        disconnect(m_dialog, nullptr, this, nullptr);
    }
}

bool CallMicrophoneMonitor::isDialogShown()
{
    return g_openDialog != nullptr;
}

bool CallMicrophoneMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_dialog != nullptr &&
        m_dialog->holder() != nullptr) {
        m_dialog->holder()->updateGeometry();
    }
    return QObject::eventFilter(watched, event);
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

// Muting starts listening for speech; unmuting takes back everything the muted state started,
// including a hint still on screen.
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
    // A call can become active already muted, with no mute change to start the detector.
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
    // The setting is read again for each call and replaces the constructor's interval; 10 gives
    // 10000 ms.
    m_micCheckTimer.start(seconds * 1000);
}

void CallMicrophoneMonitor::onCallDisconnecting()
{
    m_watching = false;
    // onCallActive starts no check for a broadcast listener, so there is none to stop here.
    if (!isBroadcastListener()) {
        m_micCheckTimer.stop();
    }
}

bool CallMicrophoneMonitor::isWatching() const
{
    return m_watching && isCallActive();
}

// The tick count may keep its old value, since onSpeechDetected clears it before it starts the
// timer.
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
    // One detection is enough: the detector rests while the hint shows and through the pause after
    // it, until onHintTick starts it again.
    m_speechDetector->stop();
}

// Counts two phases with one counter: the seconds the hint is visible, then the pause before
// speech is listened for again. With HintSeconds 3 and a setting of 10, the hint hides on the
// third tick and the detector starts ten ticks later. In the sharing strip or while unmuted the
// count stands still.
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
    // The switch is requested only while the microphone is still muted, so a click on a leftover
    // hint just hides it.
    if (isMicrophoneMuted()) {
        if (calls::CallControl* control = calls::CallControl::instance()) {
            control->switchMicrophone();
        }
        m_mutedHintTimer.stop();
    }
    m_mutedHint->hide();
}

// Without an input device there is nothing to listen to and the notice opens at once; otherwise
// the silence detector decides, and onSilence opens it.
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

// Does nothing when the notice is turned off, one is already open in any monitor, there is no
// call, or this call has had its notice. Only the last noticed call is remembered, so the next
// call's key replaces it.
void CallMicrophoneMonitor::openDialog()
{
    const calls::CallEntity* call = currentCall();
    if (!config::callsConfig().showMicProblemDialog() || isDialogShown() || call == nullptr ||
        call->key() == g_noticedCall) {
        return;
    }
    g_noticedCall = call->key();
    auto* dialog = new MicProblemsDialog();
    // m_dialog serves this monitor's resizing and destructor, while g_openDialog keeps other
    // monitors from opening a second notice.
    m_dialog = dialog;
    g_openDialog = dialog;
    connect(dialog, &MicProblemsDialog::showSettingsPressed, this, &CallMicrophoneMonitor::onShowSettings);
    // No layer over the call: a press beside the card reaches the call's own controls.
    auto* holder = new DialogHolder(dialog, m_host);
    // The holder itself is the context, so closing works after the monitor has gone. Deletion is
    // deferred because the holder is still emitting the signal.
    connect(holder, &DialogHolder::finished, holder, [holder] {
        holder->hide();
        holder->deleteLater();
    });
    holder->updateGeometry();
    holder->show();
    holder->raise();
    playProblemSound();
}

// The notice is not shown again in this call, also after the settings.
void CallMicrophoneMonitor::onShowSettings()
{
    UiFacade::instance()->showCallsSettingsDialog({});
}

void CallMicrophoneMonitor::playProblemSound() const
{
    if (config::callsConfig().micProblemSound()) {
        mmedia::Player::instance()->playSound(mmedia::Player::NewMessage, false);
    }
}

} // namespace cvd::gui

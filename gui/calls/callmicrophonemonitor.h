#pragma once

#include "gui/calls/micproblemsdialog.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace cvd::calls {
class CallsAudioDetector;
}

namespace cvd::gui {

class IconButton;

// Watches the user's microphone during a call for a call widget: a red hint when the user
// speaks while muted (a click unmutes), and a check some seconds after the call became active
// that shows the microphone problems notice when there is no input or it stays silent. The
// notice shows at most once per call, as a card on the call widget that leaves the call's
// controls beside it free to take their clicks.
class CallMicrophoneMonitor : public QObject
{
    Q_OBJECT

public:
    static constexpr int HintSeconds = 3;

    // The hint is a child of host, hidden; the host places it.
    explicit CallMicrophoneMonitor(QWidget* host);
    ~CallMicrophoneMonitor() override;

    IconButton* mutedHint() const { return m_mutedHint; }
    calls::CallsAudioDetector* speechDetector() const { return m_speechDetector; }
    calls::CallsAudioDetector* silenceDetector() const { return m_silenceDetector; }
    QTimer& micCheckTimer() { return m_micCheckTimer; }
    QTimer& mutedHintTimer() { return m_mutedHintTimer; }
    MicProblemsDialog* dialog() const { return m_dialog; }
    // Whether a microphone problems notice is open, whichever monitor opened it.
    static bool isDialogShown();

    void onCallActive();
    void onCallDisconnecting();
    // Hides the hint and stops both detectors and the check.
    void reset();

public slots:
    void onAudioMuteChanged(bool isMuted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isMicrophoneMuted() const;
    bool isBroadcastListener() const;
    bool isCallActive() const;
    // From the call's activation to its end or the widget's reset, while the call is active: the
    // microphone is checked during a call only.
    bool isWatching() const;
    bool isSharingStrip() const;
    void startMicCheck();
    void onSpeechDetected();
    void onHintTick();
    void onHintClicked();
    void onMicCheck();
    void onSilence();
    void openDialog();
    void onShowSettings();
    void playProblemSound() const;

    QWidget* m_host;
    calls::CallsAudioDetector* m_speechDetector;
    QTimer m_mutedHintTimer;
    int m_mutedHintTicks = 0;
    calls::CallsAudioDetector* m_silenceDetector;
    QTimer m_micCheckTimer;
    IconButton* m_mutedHint;
    QPointer<MicProblemsDialog> m_dialog;
    bool m_watching = false;
};

} // namespace cvd::gui

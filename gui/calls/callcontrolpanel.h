#pragma once

#include "base/calls/callguimode.h"
#include "base/calls/videorenderertype.h"
#include "base/objects/callparticipantid.h"
#include "gui/calls/callpeerwidget.h"
#include "gui/style/iconslot.h"

#include <QBitArray>
#include <QList>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QFileDialog;

namespace cvd::gui {

class CallPanelButton;
class CallWidget;
class MenuToolBox;
class ScreenSharingDialog;

// The row at the bottom of a call widget: the peer line on the left and up to nineteen button
// slots that accept and end the call, switch the microphone and camera, share the screen,
// record, raise the hand, open the side panels and more; slots that do not fit go into a
// "More..." menu. Which slots show, act and look checked follows the current call, the
// announced conference invitation and the call widget's mode.
class CallControlPanel : public CallPeerWidget
{
    Q_OBJECT

public:
    enum ButtonId : int
    {
        More = 0,
        Back,
        Settings,
        FullScreen,
        GridView,
        Whiteboard,
        MuteAll,
        Screencast,
        RaiseHand,
        StopSpeak,
        Record,
        Microphone,
        Camera,
        AddUsers,
        Chat,
        DrConsole,
        Participants,
        Accept,
        EndCall,
        ButtonCount
    };

    // Chooses the folder of a recording; an empty result is a cancelled choice. The default
    // asks with a window-modal folder dialog and goes on when it is answered.
    using FolderChooser = std::function<QString()>;

    explicit CallControlPanel(CallWidget* callWidget);
    ~CallControlPanel() override;

    void initialize(base::CVPeerData* peer);
    void reset();
    void relayout(int width);
    int panelHeight() const;
    int buttonsWidth() const;
    int minimumPanelWidth() const;
    int minimumCallHeight() const;
    bool isOutsideButtons(const QPoint& point) const;
    bool isAvatarShown() const { return m_avatarShown; }
    void setAvatarShown(bool shown);
    void setChatChecked(bool checked);
    void setParticipantsChecked(bool checked);
    void setWebViewChecked(bool checked);
    void setCornerRadius(int radius);
    void setStatus(const QString& text, const StyleColor& color);
    base::CVPeerData* shownPeer() const { return m_speakingPeer != nullptr ? m_speakingPeer : m_peer; }
    int spacing() const { return m_spacing; }

    bool isCompactLayout() const;
    CallPanelButton* button(int id) const { return m_buttons.at(size_t(id)); }
    bool isButtonShown(int id) const { return m_visible.testBit(id) && !m_overflow.testBit(id); }
    bool isButtonOverflowed(int id) const { return m_overflow.testBit(id); }
    MenuToolBox* moreMenu() const { return m_moreMenu; }
    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }

    void onCallStateChanged(CallStates state) override;
    void onContextCleared() override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onParticipantConnected(const Participant& participant) override;
    void onParticipantDisconnected(const Participant& participant) override;
    void onAllowedToSpeakChanged(const Participant& participant) override;
    void onParticipantChanged(const Participant& participant) override;
    void onParticipantsChanged() override;
    void onVideoPublishedChanged(const Participant& participant) override;
    void onMediaMutedChanged(const Participant& participant) override;
    void onSpeakingChanged(const Participant& participant) override;
    void onConferenceCallChanged() override;

signals:
    void chatToggled(bool checked);
    void participantsToggled(bool checked);
    void webViewToggled(bool checked);
    void callAcceptClicked();
    void callDropClicked();
    void backClicked();
    void layoutChanged();

public slots:
    void onMuteVideoButtonClicked();
    void onMuteAudioButtonClicked();
    void onShareDesktopButtonClicked();
    void onWhiteboardButtonClicked();
    void onRequestToSpeakToggled(bool toggled);
    void onFinishToSpeakClicked();
    void onUnmuteAllParticipantsClicked();
    void onRecordButtonToggled(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onVideoMuteChanged(cvd::rtclib::VideoRendererType type, bool isMuted);
    void onAudioMuteChanged(bool isMuted);
    void onRequestToSpeakChanged(bool requested);
    void onAllowToSpeakChanged(bool allowed);
    // A recording failed: the record button goes off, which stops the others, and the user is told.
    void onRecordingFailed();
    // The record slot shows what the calls manager records, not what its press asked for.
    void onRecordingChanged(bool recording);

private:
    void createButtons();
    CallPanelButton* makeButton(int id, const QString& text, const QString& checkedText, IconSlot iconSlot,
                                std::optional<IconSlot> checkedIconSlot, int flags, bool checkable);
    bool isMicrophoneButtonAllowed() const;
    bool isCameraConditionMet() const;
    bool isRaiseHandAllowed() const;
    bool canShareScreen() const;
    void updateButtons(bool silent);
    bool setButtonVisible(int id, bool visible);
    void layoutButtons(int width);
    void placeTooltips();
    void showOverflowMenu();
    void onOverflowItemSelected(int id);
    void onSettingsClicked();
    void showUpgradeCallDialog();
    void toggleFullScreen();
    void updateMuteAllChecked();
    // In the sharing strip the earliest of the speakers stands in for the call's peer.
    void showFirstSpeaker();
    void showDuration();
    // The recording starts once a folder is chosen, unless the panel is gone by then.
    void chooseRecordsFolder();
    QPoint keptInSight(const QRect& placed, int below) const;
    static bool isWithin(const QWidget* widget, const QWidget* area);
    // The folder dialog of a call that ended goes unanswered.
    void closeFolderDialog();
    // So does the chooser of what to share.
    void closeSharingDialog();
    void startRecording(const QString& folder);
    void showRecordingState();
    void recordParticipant(const base::CallParticipantId& participant, const QString& path);
    // With three or more participants the user picks one, or all videos combined.
    void chooseRecordedVideo(base::ConferenceCall* conference, const QString& path);

    CallGuiMode m_mode;
    CallWidget* m_callWidget;
    int m_margin;
    int m_invitationExtraHeight;
    int m_buttonSize;
    int m_buttonWidth;
    base::CVPeerData* m_speakingPeer = nullptr;
    StyleColor m_defaultStatusColor;
    bool m_avatarShown = false;
    int m_spacing;
    QBitArray m_visible;
    QBitArray m_overflow;
    QList<base::CallParticipantId> m_speakers;
    std::array<CallPanelButton*, ButtonCount> m_buttons{};
    MenuToolBox* m_moreMenu;
    FolderChooser m_folderChooser;
    QPointer<QFileDialog> m_folderDialog;
    QPointer<ScreenSharingDialog> m_sharingDialog;
};

} // namespace cvd::gui

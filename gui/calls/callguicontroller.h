#pragma once

#include "base/calls/callguimode.h"
#include "base/calls/callwatcher.h"
#include "base/calls/phonedevice.h"
#include "base/objects/peerid.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

namespace cvd::base {
class ConferenceCall;
struct JoinableConferenceCall;
} // namespace cvd::base

namespace cvd::gui {

class CallDiagnosticWindow;
class CallWindow;
class Dialog;
class MainWindow;
class ScreensharingHighlightWindow;
class UiFacade;
class WhiteboardWindow;

// The call interface the current call and the main window's state call for: the call screen, the
// floating call window and the call dialog, the conference invitation, and the call's own windows
// and dialogs. The facade owns it and reaches the main window for it.
class CallGuiController : public QObject, public calls::CallWatcher
{
    Q_OBJECT

public:
    explicit CallGuiController(UiFacade& facade);
    ~CallGuiController() override;

    CallGuiMode callGuiMode() const { return m_callGuiMode; }
    CallGuiMode previousCallGuiMode() const { return m_previousCallGuiMode; }
    // Nothing while locked; a call of another organization never takes the call screen. The
    // call screen saves the draft of the main screen's chat and empties its view, since it shows
    // the chat beside the call.
    void setCallGuiMode(CallGuiMode mode);
    // The call interface the current call and the main window's state call for.
    void updateCallGuiMode();
    void onCallStateChanged(CallStates state) override;

    // The conference call announced to the user before joining it; null when none or when the
    // call has gone from its context.
    base::ConferenceCall* conferenceInvitation() const;
    // Announces a conference the user is invited to in the floating call window; nothing while
    // locked, while another is announced or while a call interface shows.
    void showConferenceInvitation(base::ConferenceCall* call, bool ring);
    void closeConferenceInvitation();
    // Closes a pending invitation, joins the conference call through the calls manager and opens
    // the call screen; nothing while locked.
    void showCallScreen(const base::JoinableConferenceCall& call);

    CallWindow* callWindow() const { return m_callWindow.get(); }
    Dialog* callDialog() const { return m_callDialog; }
    // Made with the main window.
    void createHighlightWindow();
    ScreensharingHighlightWindow* highlightWindow() const { return m_highlightWindow.get(); }

    void showCallRating(QObject* context, std::function<void(float rating)> handler);
    void showCallsSettingsDialog(std::function<void()> onSaved);
    void showPhoneDevicesDialog(qint32 kind, const QList<calls::PhoneDevice>& devices);

    // Made on first use; with centre it takes 70 % of the main window's screen in its middle
    // (400 x 300 at the origin without a screen). Raised and shown.
    void showWhiteboard(bool centre);
    void hideWhiteboard();
    void closeWhiteboard();
    bool isWhiteboardVisible() const;
    // 0 when there is none.
    qint64 whiteboardWindowId() const;
    WhiteboardWindow* whiteboardWindow() const { return m_whiteboard.get(); }
    // Made on first use and shown in front.
    void showCallDiagnosticWindow();
    CallDiagnosticWindow* callDiagnosticWindow() const { return m_callDiagnosticWindow.get(); }

    // Deletes the call's windows (at quit).
    void destroyWindows();

signals:
    void callGuiModeChanged(CallGuiMode mode);
    void conferenceInvitationChanged();

private:
    MainWindow* window() const;
    void showCallWindow(CallGuiMode mode);
    void closeCallDialog();
    // Gives the history view back the chat the call screen took, unless another one took its place.
    void restoreChatBeforeCall();

    UiFacade& m_facade;
    CallGuiMode m_callGuiMode = CallGuiMode::Hidden;
    CallGuiMode m_previousCallGuiMode = CallGuiMode::Hidden;
    // The chat the main screen showed when the call screen took its place: organization, peer.
    std::pair<qint64, base::PeerId> m_chatBeforeCall{0, base::PeerId()};
    std::unique_ptr<CallWindow> m_callWindow;
    std::unique_ptr<ScreensharingHighlightWindow> m_highlightWindow;
    std::unique_ptr<WhiteboardWindow> m_whiteboard;
    std::unique_ptr<CallDiagnosticWindow> m_callDiagnosticWindow;
    QPointer<Dialog> m_callDialog;
    qint64 m_invitationOrganization = 0;
    base::PeerId m_invitationPeer;
    qint64 m_invitationCallId = 0;
};

} // namespace cvd::gui

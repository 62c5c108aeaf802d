#pragma once

#include "base/calls/callwatcher.h"
#include "base/calls/desktopcapturesourceid.h"
#include "gui/screens/abstractview.h"

#include <QRect>
#include <QStringList>

#include <functional>

class QMimeData;

namespace cvd::base {
class History;
}

namespace cvd::gui {

class AbstractHistoryTitleBar;
class AbstractMessageInput;
class ChatMembersSelector;
class ConferenceCallsMenu;
class FlatButton;
class HistoryContent;
class JumpToBottomButton;
class ReportSpamBar;
class ScrollArea;
class TextButton;

// The chat view: one peer's chat in the main screen's view area (view 2), or in a call screen's
// chat panel. It places the title bar, the scrolling history and the composer, switches them when
// the shown peer changes, keeps the peer's draft and tells the server which chat is open; it starts
// the calls and conferences the title bar asks for and offers to join the chat's running
// conference. The title bar and the composer are made by the factories registered at start-up;
// without them the view shows the history alone.
class HistoryView : public AbstractView, public calls::CallWatcher
{
    Q_OBJECT

public:
    static constexpr int MainTitleHeight = 55;
    static constexpr int CallTitleHeight = 42;
    static constexpr int ReportSpamPermission = 13;
    static constexpr int ToBottomFadeInMs = 250;
    static constexpr int ToBottomFadeOutMs = 200;
    static constexpr int JoinCallBarHeight = 38;
    static constexpr int PeerDetailsHideMs = 150;

    using TitleBarFactory = std::function<AbstractHistoryTitleBar*(HistoryView* view)>;
    using MessageInputFactory = std::function<AbstractMessageInput*(HistoryView* view)>;
    // Used by the views built afterwards; an empty factory builds none.
    static void setTitleBarFactory(TitleBarFactory factory);
    static void setMessageInputFactory(MessageInputFactory factory);

    explicit HistoryView(MainScreen* screen);
    HistoryView(QWidget* parent, MainScreen* screen);
    HistoryView(QWidget* parent, base::Context* context);
    ~HistoryView() override;

    ViewId viewId() const override { return ViewId::History; }
    void prepareToShow() override;
    // The same peer again changes nothing; null clears the view.
    void setPeer(base::CVPeerData* peer) override;
    void setCompact(bool compact) override;
    // Back to no chat: the composer forgets the history without saving.
    void clear();

    base::CVPeerData* peer() const { return m_peer; }
    base::History* history() const { return m_history; }
    bool isReadOnly() const { return m_readOnly; }
    HistoryContent* content() const { return m_content; }
    ScrollArea* scrollArea() const { return m_scrollArea; }
    AbstractHistoryTitleBar* titleBar() const { return m_titleBar; }
    AbstractMessageInput* messageInput() const { return m_input; }
    QRect titleRect() const { return m_titleRect; }
    ReportSpamBar* reportSpamBar() const { return m_spamBar; }
    JumpToBottomButton* jumpToBottomButton() const { return m_toBottom; }
    FlatButton* forwardButton() const { return m_forward; }
    FlatButton* deleteButton() const { return m_delete; }
    TextButton* cancelButton() const { return m_cancel; }
    ConferenceCallsMenu* conferenceCallsMenu() const { return m_conferenceMenu; }
    FlatButton* joinCallBar() const { return m_joinCallBar; }
    ChatMembersSelector* membersList() const { return m_members; }
    // The local regular files of a drop; folders, missing files and remote addresses are left out.
    static QStringList droppedFiles(const QMimeData* data);
    // A stranger's chat the user may report: the bar shows and its room is kept, both by this.
    bool showsReportSpamBar() const;
    bool isGiphyBrowserVisible() const;
    // The composer's pop-ups, the conference menu and the members list, at once.
    void hidePopups();

    // The composer's text becomes the history's draft unless the peer is read-only.
    void saveDraft();
    void showMessage(qint32 id) override;
    // The bar below the rows that joins a conversation the user may join or starts a bot; null
    // text and hidden for other chats.
    FlatButton* joinButton() const { return m_joinButton; }
    void showNewestMessage();

    bool isHistoriesListener() const override;
    void onContextCleared() override;
    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onMessageSent(base::CVPeerData* peer) override;
    void onHistoryUpdated(base::History* history, quint32 flags) override;
    void onHistoryCleared(base::History* history) override;
    void onHistoryIdUpdated(quint64 serial) override;
    void onRolesChanged() override;
    void onCallStateChanged(CallStates state) override;

    // Shows the join-call bar while the chat's running conference may be joined and no call or
    // conference invitation is shown.
    void updateJoinCallBar();
    // The join button's text and visibility for the shown peer; true when either changed.
    bool updateJoinButton();
    void joinOrStart();

signals:
    void messageSent();
    void backClicked();

public slots:
    void navigationKeyHandler(int key);
    void adjustLayout();
    void scrollToBottom();
    void updateToBottomButton();
    void onSelectionChanged();
    void showConferenceCallsMenu();
    void hideConferenceCallsMenu();
    void onVideoCall();
    void onAudioCall();
    void onScreenSharingCall(const cvd::rtclib::DesktopCaptureSourceId& sourceId);
    void onConferenceCall();
    void onJoinCall();
    void onMenuConferenceCallsItemSelected(int id);
    void showPeerDetails();
    void hidePeerDetails();
    void onSearch();

protected:
    void showChildren() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void reportSpam();
    void dismissSpamBar();
    void build();
    void buildCalls();
    void placeCallControls(int titleBottom);
    void startCall(CallTypes type, const rtclib::DesktopCaptureSourceId& sourceId = {});
    // Composer height, layout, rows for the scroll area's width.
    void refreshGeometry();
    void layoutRows();
    void reportNavigation();
    int titleHeight() const;

    base::CVPeerData* m_peer = nullptr;
    base::History* m_history = nullptr;
    bool m_readOnly = true;
    QRect m_titleRect;
    AbstractHistoryTitleBar* m_titleBar = nullptr;
    ScrollArea* m_scrollArea = nullptr;
    HistoryContent* m_content = nullptr;
    AbstractMessageInput* m_input = nullptr;
    ReportSpamBar* m_spamBar = nullptr;
    JumpToBottomButton* m_toBottom = nullptr;
    FlatButton* m_forward = nullptr;
    FlatButton* m_joinButton = nullptr;
    FlatButton* m_delete = nullptr;
    TextButton* m_cancel = nullptr;
    ConferenceCallsMenu* m_conferenceMenu = nullptr;
    bool m_conferenceMenuEscaped = false;
    bool m_pointerOnConferenceButton = false;
    FlatButton* m_joinCallBar = nullptr;
    ChatMembersSelector* m_members = nullptr;
};

} // namespace cvd::gui

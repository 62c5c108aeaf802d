#pragma once

#include "base/objects/conferencecallsubscriber.h"
#include "gui/widgets/cvwidget.h"

namespace cvd {
class ModelConferenceParticipants;
class ModelOrderedConferenceParticipants;
} // namespace cvd

namespace cvd::base {
class ConferenceCall;
}

namespace cvd::gui {

class CallParticipantDelegate;
class CallParticipantMenu;
class CallScreen;
class FlatButton;
class IconButton;
class Label;
class ListView;
class SearchField;

// The connected participants of the current conference call on the call screen's side panel: a
// header with their count and, when asked for, a close button, a search that brings the
// participants it finds to the top, "Invite" (the chat's members to add) and "Guest Invite" for
// those who may invite into the call's chat and "Mute All" for the moderator who created the
// call, above the ordered list of rows; a row opens the participant's menu, or, when it offers
// nothing, brings the participant's video into the call screen's central tile. "Share Invite"
// copies the call's link.
class CallParticipantsList : public CVWidget, public base::ConferenceCallSubscriber
{
    Q_OBJECT

public:
    explicit CallParticipantsList(QWidget* parent);
    ~CallParticipantsList() override;

    void setConferenceCall(base::ConferenceCall* call);
    void setCloseVisible(bool visible);
    void relayout();

    // A type change of the call reaches its subscribers as a change of all participants.
    void onParticipantsChanged() override;

    // "Mute All", or "Unmute All" once nobody else speaks.
    void updateMuteAllButton();
    // Null until a call was shown.
    CallParticipantMenu* participantMenu() const { return m_menu; }
    FlatButton* muteAllButton() const { return m_muteAll; }
    FlatButton* inviteButton() const { return m_invite; }
    FlatButton* guestInviteButton() const { return m_guestInvite; }
    FlatButton* shareInviteButton() const { return m_shareInvite; }
    SearchField* searchField() const { return m_search; }

    void onParticipantConnected(const Participant& participant) override;
    void onParticipantDisconnected(const Participant& participant) override;
    void onAllowedToSpeakChanged(const Participant& participant) override;
    void onAudioMutedChanged(const Participant& participant) override;
    void onParticipantChanged(const Participant& participant) override;

    ListView* listView() const { return m_view; }
    Label* title() const { return m_title; }
    IconButton* closeButton() const { return m_close; }

signals:
    void closeClicked();

public slots:
    void onParticipantClicked(const QModelIndex& index);
    void onParticipantMenuItemSelected(int id);
    void onMuteAllParticipantsClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateTitle();
    void updateModerated();
    bool isWide() const;
    bool hasUnmutedParticipants() const;
    bool canInviteGuests() const;
    bool canInviteMembers() const;
    // The call screen the list sits in; null outside one.
    CallScreen* callScreen() const;
    void onGuestInviteClicked();
    // The call's link goes to the clipboard.
    void onShareInviteClicked();
    void onInviteClicked();

    ModelConferenceParticipants* m_model;
    ModelOrderedConferenceParticipants* m_ordered;
    CallParticipantDelegate* m_delegate;
    Label* m_title;
    IconButton* m_close;
    ListView* m_view;
    SearchField* m_search;
    FlatButton* m_invite;
    FlatButton* m_shareInvite;
    FlatButton* m_guestInvite;
    FlatButton* m_muteAll;
    CallParticipantMenu* m_menu = nullptr;
};

} // namespace cvd::gui

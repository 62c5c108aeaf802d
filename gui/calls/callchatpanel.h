#pragma once

#include "base/context/contextmember.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::base {
class CVPeerData;
class ConferenceCall;
} // namespace cvd::base

namespace cvd::gui {

class CallParticipantsList;
class HistoryView;
class IconButton;
class Label;
class Splitter;

// The first column of the call screen's side panel: the chat of the current call's peer, the
// participants of its conference, or both, the chat above. Each part has a close button: the
// chat's is its title bar's, or the panel's own header's when the view has no title bar.
class CallChatPanel : public CVWidget, public base::ContextMember
{
    Q_OBJECT

public:
    CallChatPanel(QWidget* parent, base::Context* context);

    void setChatVisible(bool visible);
    void setParticipantsVisible(bool visible);
    bool isChatVisible() const { return m_chatVisible; }
    bool isParticipantsVisible() const { return m_participantsVisible; }
    void setConferenceCall(base::ConferenceCall* call);
    // Only while the chat shows: none empties the chat view, a peer shows the current call's.
    void refreshPeer(base::CVPeerData* peer);
    void clear();
    // Hides the chat view's pop-ups, as before the panel slides.
    void closePopups();

    HistoryView* historyView() const { return m_history; }
    CallParticipantsList* participantsList() const { return m_participants; }
    // Between the participants and the chat while both show.
    Splitter* splitter() const { return m_splitter; }
    // The panel's own header (title and close button), for a chat view without a title bar.
    IconButton* historyCloseButton() const { return m_historyClose; }
    bool hasOwnHeader() const;

signals:
    void participantsCloseClicked();
    void historyCloseClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showCallPeer();
    void relayout();

    bool m_chatVisible = false;
    bool m_participantsVisible = false;
    Label* m_historyTitle;
    IconButton* m_historyClose;
    HistoryView* m_history;
    CallParticipantsList* m_participants;
    Splitter* m_splitter;
};

} // namespace cvd::gui

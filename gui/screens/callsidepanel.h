#pragma once

#include "base/calls/callwatcher.h"
#include "base/context/contextmember.h"
#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/cvwidget.h"

class QStackedWidget;

namespace cvd::base {
class ConferenceCall;
}

namespace cvd::gui {

class AbstractMedicalPanel;
class CallChatPanel;
class CallParticipantsList;
class CallScreen;
class Splitter;

// The panel right of the call widget on the call screen, in two columns that slide open and
// closed on their own: the call's chat and participants, and a stack of the participants list
// (second-column mode 1) and the medical console (mode 2), made when it first opens. While a
// column slides the panel and, unless maximized, the main window change width with it, so that
// the call widget keeps its size; a splitter divides the two open columns. As a call watcher it
// is registered with the calls manager for as long as it lives.
class CallSidePanel : public CVWidget, public base::ContextMember, public calls::CallWatcher
{
    Q_OBJECT

public:
    enum SecondColumnMode : int
    {
        NoSecondColumn = 0,
        ParticipantsColumn = 1,
        MedicalColumn = 2,
    };
    static constexpr int SlideMs = 300;

    explicit CallSidePanel(CallScreen* screen);

    void setChatColumnOpen(bool open, bool animated);
    void setChatVisible(bool on, bool animated);
    void setParticipantsVisible(bool on, bool animated);
    void setSecondColumnMode(int mode, bool animated);
    void setConferenceCall(base::ConferenceCall* call);
    // Closes everything at once and gives the main window back what the slides added to it.
    void clear();
    void relayout();

    bool isChatColumnOpen() const { return m_chatColumnOpen; }
    bool isChatVisible() const;
    bool isParticipantsVisible() const;
    bool hasSecondColumn() const { return m_secondColumnMode != NoSecondColumn; }
    int secondColumnMode() const { return m_secondColumnMode; }
    bool isAnimating() const { return m_animating; }

    CallChatPanel* chatPanel() const { return m_chatPanel; }
    CallParticipantsList* participantsList() const { return m_participants; }
    // Null until the medical column first opens, and where the program has no console.
    AbstractMedicalPanel* medicalPanel() const { return m_medical; }
    QStackedWidget* stack() const { return m_stack; }
    Splitter* splitter() const { return m_splitter; }

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;

signals:
    void participantsCloseClicked();
    void historyCloseClicked();
    void medicalCloseClicked();
    void animated();
    void animationFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool ensureMedicalPanel();
    void setVisitId(const QString& visitId);
    // The panel and window widths a slide of the offset starts from.
    void takeStartWidths(const AnimatedValue<float>& offset, int columnWidth);
    void relayoutSettled();
    void relayoutSliding();
    void resizeMainWindow(int width);
    // The main window loses what the columns' slides added to it, once they are gone.
    void giveBackWindowWidth();

    CallScreen* m_screen;
    AnimatedValue<float> m_chatOffset;
    AnimatedValue<float> m_secondOffset;
    int m_startWidth = 0;
    int m_targetWindowWidth = 0;
    // What the slides added to the main window's width, less what they took back.
    int m_windowGrowth = 0;
    bool m_animating = false;
    bool m_chatColumnOpen = false;
    int m_secondColumnMode = NoSecondColumn;
    enum Column
    {
        NoColumn,
        ChatColumn,
        SecondColumn,
    };
    // The column whose offset moves or last jumped.
    Column m_moving = NoColumn;
    bool m_inRelayout = false;
    QString m_visitId;
    bool m_sectionsVisible = false;
    CallChatPanel* m_chatPanel;
    QStackedWidget* m_stack;
    CallParticipantsList* m_participants;
    AbstractMedicalPanel* m_medical = nullptr;
    Splitter* m_splitter;
};

} // namespace cvd::gui

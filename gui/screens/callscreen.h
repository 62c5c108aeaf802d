#pragma once

#include "base/calls/callwatcher.h"
#include "base/context/contextmember.h"
#include "base/objects/conferencecallsubscriber.h"
#include "gui/screens/abstractscreen.h"

namespace cvd::base {
class Context;
struct CallParticipantId;
struct JoinableConferenceCall;
} // namespace cvd::base

namespace cvd::gui {

class CallJoinWidget;
class CallSidePanel;
class CallWidget;
class Splitter;

// Screen 5 of the main window: the join page of a conference the user is about to enter, or the
// current call inside the main window (CallGuiMode::Screen), its call widget and, at its right behind a
// splitter, the side panel with the call's chat, participants or medical console. Idle until it
// is given a conference to join or the window switches to it with a call running.
class CallScreen : public AbstractScreen,
                   public base::ContextMember,
                   public calls::CallWatcher,
                   public base::ConferenceCallSubscriber
{
    Q_OBJECT

public:
    enum Mode : int
    {
        Idle = 0,
        // The join page of a conference; the call face follows once the user joins.
        Join = 1,
        Call = 2,
    };
    static constexpr int ChatColumnOpenState = 2;

    CallScreen(QWidget* parent, base::Context* context);
    ~CallScreen() override;

    CallWidget* callWidget() const { return m_callWidget; }
    CallJoinWidget* joinWidget() const { return m_joinWidget; }
    CallSidePanel* sidePanel() const { return m_sidePanel; }
    Splitter* splitter() const { return m_splitter; }
    int mode() const { return m_mode; }
    bool isActive() const { return m_active; }
    qint32 centralVideoSubscriptionId() const;
    void showParticipantInCentralVideo(const base::CallParticipantId& participant);
    // The join page of the conference; nothing is joined until the user presses "Join" there.
    void showJoin(const base::JoinableConferenceCall& call);
    // Opens (1 participants, 2 medical console) or closes (0) the side panel's second column.
    void setSecondColumnMode(int mode);

    void prepareToShow() override;
    void onHidden() override {}
    bool isStartupScreen() const override { return false; }
    void activate() override;
    void deactivate() override;
    int state() const override;
    void onCallStateChanged(CallStates state) override;
    void onParticipantsChanged() override;
    void onConferenceCallDestroyed() override;
    // The call widget's chat and participants toggles; the full-screen call window opens the
    // side panel through them too.
    void onChatToggled(bool on);
    void onParticipantsToggled(bool on);

signals:
    void videoClicked(qint32 subscriptionId);
    void videoHovered(qint32 subscriptionId);
    void scrollVideosButtonClicked(int direction);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showChildren() override;

private:
    void setMode(int mode);
    void leave();
    void tearDown();
    void onSidePanelSettled();
    void setSplitterRange(bool firstColumn, bool secondColumn);
    void detachSplitter();
    void relayout();

    CallWidget* m_callWidget;
    CallJoinWidget* m_joinWidget;
    CallSidePanel* m_sidePanel;
    Splitter* m_splitter;
    bool m_active = false;
    bool m_chatColumnOpen = false;
    int m_secondColumnMode = 0;
    int m_sidePanelWidth = 0;
    int m_mode = Idle;
};

} // namespace cvd::gui

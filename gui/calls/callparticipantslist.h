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
class IconButton;
class Label;
class ListView;

// The connected participants of the current conference call on the call screen's side panel: a
// header with their count and, when asked for, a close button, above the ordered list of rows.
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

    ListView* listView() const { return m_view; }
    Label* title() const { return m_title; }
    IconButton* closeButton() const { return m_close; }

signals:
    void closeClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateTitle();
    void updateModerated();

    ModelConferenceParticipants* m_model;
    ModelOrderedConferenceParticipants* m_ordered;
    CallParticipantDelegate* m_delegate;
    Label* m_title;
    IconButton* m_close;
    ListView* m_view;
};

} // namespace cvd::gui

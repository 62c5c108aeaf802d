#pragma once

#include "base/objects/callparticipantid.h"
#include "gui/widgets/contextdialog.h"

#include <QSortFilterProxyModel>

namespace cvd {
class ModelConferenceParticipants;
}

namespace cvd::base {
class ConferenceCall;
}

namespace cvd::gui {

class ConferenceParticipantsDelegate;
class ListView;

// Picks one participant of a running conference from a list of avatars and names. Accepting
// with a row selected gives participantSelected; the cancel path gives canceled. The opener
// names both buttons.
class ConferenceParticipantsDialog : public ContextDialog
{
    Q_OBJECT

public:
    ConferenceParticipantsDialog(base::ConferenceCall* call, const QString& title, const QString& acceptText,
                                 const QString& cancelText, bool excludeSelf, bool videoOnly);
    ~ConferenceParticipantsDialog() override;

    ListView* listView() const { return m_view; }

    bool validate() override;
    bool apply() override;
    bool canClose() override;
    int contentHeight() const override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

signals:
    void participantSelected(const cvd::base::CallParticipantId& id);
    void canceled();

private:
    ModelConferenceParticipants* m_participants;
    QSortFilterProxyModel* m_shown;
    ListView* m_view;
    ConferenceParticipantsDelegate* m_delegate;
};

} // namespace cvd::gui

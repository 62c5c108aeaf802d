#pragma once

#include "base/objects/conferencecall.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

// A conference participant's place on the call's stage while no video shows: the avatar and the
// name on a dark card. Its accessible name is the participant's name.
class ParticipantTile : public CVWidget
{
    Q_OBJECT

public:
    ParticipantTile(QWidget* parent, base::ConferenceCall::Participant participant);

    const base::ConferenceCall::Participant& participant() const { return m_participant; }
    QString name() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    base::ConferenceCall::Participant m_participant;
};

} // namespace cvd::gui

#include "gui/calls/calldropdialog.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/answerbuttons.h"

#include <QPushButton>

namespace cvd::gui {

CallDropDialog::CallDropDialog(bool isMeeting)
    : Dialog(guiStyle().dialogStyle(DialogKind::MessageBox))
{
    const QString what = isMeeting ? tr("Meeting") : tr("Call");
    m_endForAll = makeAnswerButton(this, tr("End %1 For All").arg(what), true);
    m_leave = makeAnswerButton(this, tr("Leave %1").arg(what), true);
    m_cancel = makeAnswerButton(this, tr("Cancel"), false);
    // pressed comes before the click that accepts the dialog.
    connect(m_endForAll, &QPushButton::pressed, this, [this] { m_selected = EndForAll; });
    connect(m_leave, &QPushButton::pressed, this, [this] { m_selected = Leave; });
}

bool CallDropDialog::apply()
{
    emit callDropTypeSelected(m_selected);
    return true;
}

int CallDropDialog::contentHeight() const
{
    return m_leave->sizeHint().height();
}

void CallDropDialog::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    placeAnswerButtons(this, {m_cancel, m_leave, m_endForAll});
}

} // namespace cvd::gui

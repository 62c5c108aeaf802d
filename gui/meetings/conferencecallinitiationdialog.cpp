/*
 * Asks for the preferences of a conference call and, on "Start", passes them with the chat's peer
 * to the call control. It also watches the call state and finishes itself when a call appears.
 */
#include "gui/meetings/conferencecallinitiationdialog.h"

#include "base/calls/callsmanager.h"
#include "base/objects/cvpeerdata.h"
#include "gui/calls/conferencecallparamswidget.h"
#include "gui/style/guistyle.h"

namespace cvd::gui {

ConferenceCallInitiationDialog::ConferenceCallInitiationDialog(base::CVPeerData* chat)
    : Dialog(tr("Call initiation"), QStringLiteral("dlg_conferencecallinit"), tr("Start"), tr("Cancel"),
             makeDialogStyle(guiStyle(), 300, 0, 30, 30))
    , m_peer(chat)
    , m_preferences(new ConferenceCallParamsWidget(this, true, true, false))
{}

void ConferenceCallInitiationDialog::onShown()
{
    // Asked when shown, not in the constructor, so it reflects the peer's rights at that moment.
    // The choice can alter the widget's height, hence the relayout.
    m_preferences->setTypeChoiceVisible(m_peer->canStartBroadcast());
    relayout();
}

bool ConferenceCallInitiationDialog::apply()
{
    if (calls::CallControl* control = calls::CallControl::instance()) {
        control->startConferenceCall(m_peer, m_preferences->parameters());
    }
    return true;
}

int ConferenceCallInitiationDialog::minimumContentHeight(int, int) const
{
    return m_preferences->sizeHint().height();
}

void ConferenceCallInitiationDialog::layoutContent()
{
    m_preferences->setGeometry(0, 0, contentWidth(), m_preferences->sizeHint().height());
}

void ConferenceCallInitiationDialog::onCallStateChanged(CallStates state)
{
    // The call need not come from this dialog.
    if (state != CallStates::INACTIVE) {
        finish();
    }
}

} // namespace cvd::gui

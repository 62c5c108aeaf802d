#pragma once

#include "base/calls/callstates.h"
#include "gui/widgets/cvwidget.h"

class QSplitter;
class QTextEdit;

namespace cvd::gui {

// One tab of the call's diagnostics: above, the call state with the connection's SDP, ICE
// candidates and the call's TURN servers (credentials masked); below, the connection's latest
// statistics. A pane keeps its text while the user has text selected in it.
class CallDiagnosticWidget : public CVWidget
{
    Q_OBJECT

public:
    CallDiagnosticWidget(CallRtc rtcType, tsubscriptionid subscriptionId, QWidget* parent);

    CallRtc rtcType() const { return m_rtcType; }
    tsubscriptionid subscriptionId() const { return m_subscriptionId; }
    QTextEdit* callStatePane() const { return m_callStatePane; }
    QTextEdit* statsPane() const { return m_statsPane; }

    void updateCallState();
    void setStatsText(const QString& text);

    static QString stateName(CallStates state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CallRtc m_rtcType;
    tsubscriptionid m_subscriptionId;
    QSplitter* m_splitter;
    QTextEdit* m_callStatePane;
    QTextEdit* m_statsPane;
};

} // namespace cvd::gui

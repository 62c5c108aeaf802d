/*
 * Fills two read-only text panes for one connection. The upper pane is rebuilt from the installed
 * call each time updateCallState() runs; the lower one takes whatever text setStatsText() is
 * handed. Nothing here listens for changes, so the owner has to call both methods when there is
 * news. Both skip a pane that has selected text, and otherwise replace its text while holding the
 * scroll position.
 */
#include "gui/calls/calldiagnosticwidget.h"

#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

#include <QScrollBar>
#include <QSplitter>
#include <QTextEdit>

namespace cvd::gui {

namespace {

bool hasSelection(const QTextEdit* pane)
{
    return !pane->textCursor().selectedText().isEmpty();
}

// Peers' SDP and candidates are shown as plain text, never as rich text.
void setKeepingScroll(QTextEdit* pane, const QString& text)
{
    // setPlainText() sends the view back to the top, so the position is read first and put back
    // afterwards. The scroll bar clamps it: a saved 400 becomes 250 if the new text only scrolls
    // that far.
    QScrollBar* bar = pane->verticalScrollBar();
    const int value = bar->value();
    pane->setPlainText(text);
    bar->setValue(value);
}

QString withLineEnds(QString sdp)
{
    // The text searched for is the four characters backslash, r, backslash, n, not a real line
    // end; each such group becomes a true CR LF. Real line ends pass unchanged.
    return sdp.replace(QLatin1String("\\r\\n"), QLatin1String("\r\n"));
}

} // namespace

CallDiagnosticWidget::CallDiagnosticWidget(CallRtc rtcType, tsubscriptionid subscriptionId, QWidget* parent)
    : CVWidget(parent)
    , m_rtcType(rtcType)
    , m_subscriptionId(subscriptionId)
    , m_splitter(new QSplitter(Qt::Vertical, this))
    , m_callStatePane(new QTextEdit(m_splitter))
    , m_statsPane(new QTextEdit(m_splitter))
{
    const QFont font = guiStyle().font(FontSlot::Fixed)->font;
    for (QTextEdit* pane : {m_callStatePane, m_statsPane}) {
        pane->setReadOnly(true);
        pane->setFont(font);
        // The order of adding fixes the indexes used by the stretch factors below: 0 is the call
        // state, 1 the statistics.
        m_splitter->addWidget(pane);
    }
    m_callStatePane->setAccessibleName(tr("Call state"));
    m_statsPane->setAccessibleName(tr("Statistics"));
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 2);
}

QString CallDiagnosticWidget::stateName(CallStates state)
{
    switch (state) {
    case CallStates::INACTIVE:
        return QStringLiteral("INACTIVE");
    case CallStates::CONNECTING:
        return QStringLiteral("CONNECTING");
    case CallStates::PREACTIVE:
        return QStringLiteral("PREACTIVE");
    case CallStates::ACTIVE:
        return QStringLiteral("ACTIVE CALL");
    case CallStates::RECONNECTING:
        return QStringLiteral("RECONNECTING");
    case CallStates::UPGRADING:
        return QStringLiteral("UPGRADING");
    case CallStates::ERROR:
        return QStringLiteral("ERROR");
    case CallStates::DISCONNECTING:
        return QStringLiteral("DISCONNECTING");
    default:
        return QStringLiteral("N/A");
    }
}

void CallDiagnosticWidget::updateCallState()
{
    if (hasSelection(m_callStatePane)) {
        return;
    }
    // Having no installed call is shown like an inactive one: the pane then holds the state line
    // alone.
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    const CallStates state = call != nullptr ? call->state() : CallStates::INACTIVE;
    QStringList lines{QStringLiteral("CALL STATE: %1").arg(stateName(state))};
    if (call != nullptr && state != CallStates::INACTIVE) {
        // The subscription id counts only for a video subscription; the other connection types ask
        // the call with 0.
        const tsubscriptionid sub = m_rtcType == CallRtc::VideoSubscription ? m_subscriptionId : 0;
        lines << QStringLiteral("\n======\nOffer SDP\n======") << withLineEnds(call->offer(m_rtcType, sub))
              << QStringLiteral("\n=======\nAnswer SPD\n=======")
              << withLineEnds(call->answer(m_rtcType, sub))
              << QStringLiteral("\n=================\nLocal ICE candidates\n=================")
              << call->localCandidates(m_rtcType, sub).join(QLatin1Char('\n'))
              << QStringLiteral("\n==================\nRemote ICE candidates\n==================")
              << call->remoteCandidates(m_rtcType, sub).join(QLatin1Char('\n'))
              << QStringLiteral("\n============\nTurn config\n============")
              << QStringLiteral("Relay only: %1").arg(call->hasOption(calls::CallEntity::RelayOnly) ? 1 : 0);
        for (const calls::TurnConfig& turn : call->turnServers()) {
            // The three-argument arg() fills its places in one pass, so a percent sign and digit
            // inside a URL or user name is not taken for a placeholder. The mask has a fixed
            // length and tells nothing about the credential.
            lines << QStringLiteral("%1 (%2:%3)").arg(turn.url, turn.username, QStringLiteral("********"));
        }
    }
    setKeepingScroll(m_callStatePane, lines.join(QLatin1Char('\n')));
}

void CallDiagnosticWidget::setStatsText(const QString& text)
{
    if (hasSelection(m_statsPane)) {
        return;
    }
    setKeepingScroll(m_statsPane, text);
}

void CallDiagnosticWidget::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    m_splitter->setGeometry(px(5), px(5), width() - px(10), height() - px(10));
}

} // namespace cvd::gui

/*
 * Keeps one diagnostic widget per connection and passes the calls manager's signals on to them.
 * The widget list and the tabs run in parallel: the same index means the same connection, the
 * first three entries are fixed and video subscriptions follow. Code that adds or removes an entry
 * has to change both. Subscription tabs are rebuilt from the call control on show and dropped on
 * hide, while signals add and remove single ones in between. The log report is put together from
 * the installed call on its own, without using the tabs.
 */
#include "gui/calls/calldiagnosticwindow.h"

#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvuser.h"
#include "core/applog.h"
#include "core/datetimeutils.h"
#include "gui/calls/calldiagnosticwidget.h"
#include "gui/screens/shellapplication.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/scaledpx.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace cvd::gui {

CallDiagnosticWindow::CallDiagnosticWindow()
    : CVFloatingWindow(WithHeader, Qt::Tool, nullptr)
    , m_tabs(new QTabWidget(this))
    , m_sendLogButton(new QPushButton(tr("SEND LOG"), this))
{
    m_widgets = {new CallDiagnosticWidget(CallRtc::OneToOne, 0, this),
                 new CallDiagnosticWidget(CallRtc::AudioRoom, 0, this),
                 new CallDiagnosticWidget(CallRtc::VideoPublish, 0, this)};
    if (calls::CallsManager* manager = calls::CallsManager::instance()) {
        connect(manager, &calls::CallsManager::statsTextReport, this,
                &CallDiagnosticWindow::onStatsTextReport);
        connect(manager, &calls::CallsManager::subscriptionCreated, this,
                &CallDiagnosticWindow::addSubscriptionTab);
        connect(manager, &calls::CallsManager::subscriptionRemoved, this,
                &CallDiagnosticWindow::onSubscriptionRemoved);
    }
    if (const calls::CallEntity* call = calls::CallsManager::installedCall()) {
        connect(call, &calls::CallEntity::dataChanged, this, &CallDiagnosticWindow::updateCallStates);
    }
    connect(m_sendLogButton, &QPushButton::clicked, this, &CallDiagnosticWindow::onSendLogClicked);
    m_sendLogButton->adjustSize();
    setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(" (call diag)"));
    setMinimumSize(px(300), px(300));
    for (CallDiagnosticWidget* widget : std::as_const(m_widgets)) {
        widget->updateCallState();
        widget->setStatsText(QStringLiteral("---"));
    }
    m_tabs->addTab(m_widgets[0], QStringLiteral("Common"));
    m_tabs->addTab(m_widgets[1], QStringLiteral("Audio"));
    m_tabs->addTab(m_widgets[2], QStringLiteral("VideoPub"));
    // Connected after the three tabs are added, because adding the first one already changes the
    // current index. From here on, switching tabs refreshes every widget and puts the statistics
    // back to the placeholder until the next report comes.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CallDiagnosticWindow::refreshAll,
            Qt::DirectConnection);
    hide();
}

CallDiagnosticWindow::~CallDiagnosticWindow() = default;

void CallDiagnosticWindow::updateCallStates()
{
    for (CallDiagnosticWidget* widget : std::as_const(m_widgets)) {
        widget->updateCallState();
    }
}

void CallDiagnosticWindow::onCallStateChanged(CallStates)
{
    updateCallStates();
}

void CallDiagnosticWindow::refreshAll()
{
    for (CallDiagnosticWidget* widget : std::as_const(m_widgets)) {
        widget->updateCallState();
        widget->setStatsText(QStringLiteral("---"));
    }
}

void CallDiagnosticWindow::onStatsTextReport(cvd::CallRtc rtcType, cvd::tsubscriptionid subscriptionId,
                                             QString textReport)
{
    for (CallDiagnosticWidget* widget : std::as_const(m_widgets)) {
        // Type and id must both match, since the three fixed widgets share the id 0 and differ
        // only by type. A report for a connection without a tab is dropped.
        if (widget->rtcType() == rtcType && widget->subscriptionId() == subscriptionId) {
            widget->setStatsText(textReport);
            return;
        }
    }
}

void CallDiagnosticWindow::addSubscriptionTab(cvd::tsubscriptionid subscriptionId)
{
    auto* widget = new CallDiagnosticWidget(CallRtc::VideoSubscription, subscriptionId, this);
    // The number comes from the list size before the append, not from the subscription id: with
    // only the three fixed widgets it is 3 - 2 = 1, shown as "01", and the next one gets "02".
    const QString number = QStringLiteral("%1").arg(m_widgets.size() - 2, 2, 10, QLatin1Char('0'));
    widget->updateCallState();
    widget->setStatsText(QStringLiteral("---"));
    m_widgets.append(widget);
    m_tabs->addTab(widget, QStringLiteral("VideoSub%1").arg(number));
}

void CallDiagnosticWindow::removeTab(int index)
{
    // The widget leaves the list first: removing the current tab emits currentChanged, which runs
    // refreshAll() at once over the list. QTabWidget::removeTab() only takes the page out and does
    // not delete it, hence the deleteLater().
    CallDiagnosticWidget* widget = m_widgets.takeAt(index);
    m_tabs->removeTab(index);
    widget->deleteLater();
}

void CallDiagnosticWindow::onSubscriptionRemoved(cvd::tsubscriptionid subscriptionId)
{
    for (int i = 0; i < m_widgets.size(); ++i) {
        if (m_widgets[i]->rtcType() == CallRtc::VideoSubscription &&
            m_widgets[i]->subscriptionId() == subscriptionId) {
            removeTab(i);
            return;
        }
    }
}

void CallDiagnosticWindow::removeSubscriptionTabs()
{
    // Walking backwards keeps the indexes still to be visited valid after each takeAt(). With five
    // widgets, entries 4 and 3 go; the loop below then cuts the tabs from five to the three fixed
    // ones, so list and tabs match again.
    for (int i = int(m_widgets.size()) - 1; i >= 0; --i) {
        if (m_widgets[i]->rtcType() == CallRtc::VideoSubscription) {
            m_widgets.takeAt(i)->deleteLater();
        }
    }
    while (m_tabs->count() > 3) {
        m_tabs->removeTab(m_tabs->count() - 1);
    }
}

void CallDiagnosticWindow::showEvent(QShowEvent* event)
{
    CVFloatingWindow::showEvent(event);
    // The creation signal stays connected while the window is hidden, so tabs may have been added
    // since the last hide. Without this clearing, their subscriptions would appear twice after the
    // loop below.
    removeSubscriptionTabs();
    QList<tsubscriptionid> ids;
    if (const calls::CallControl* control = calls::CallControl::instance()) {
        ids = control->subscriptions();
    }
    // Tabs are numbered in the order they are added, so sorting gives the lowest id the lowest
    // number: ids 9 and 4 make "VideoSub01" for 4 and "VideoSub02" for 9.
    std::sort(ids.begin(), ids.end());
    for (tsubscriptionid id : std::as_const(ids)) {
        addSubscriptionTab(id);
    }
    refreshAll();
    // Applied on each show, so a size the user gave the window does not outlast hiding it.
    resize(px(640), px(900));
}

void CallDiagnosticWindow::hideEvent(QHideEvent* event)
{
    CVFloatingWindow::hideEvent(event);
    removeSubscriptionTabs();
}

void CallDiagnosticWindow::layoutContent(const QRect& contentRect)
{
    // Room for the button is taken off the tabs' height, with a gap above and below it. At a scale
    // of 1, a content area 900 high from 0 and a button 30 high give tabs of 860; their bottom()
    // is 859, so the button starts at 864 and ends 6 pixels above the edge.
    m_tabs->setGeometry(contentRect.adjusted(0, 0, 0, -(m_sendLogButton->height() + px(10))));
    m_sendLogButton->move(contentRect.left() + px(5), m_tabs->geometry().bottom() + px(5));
}

void CallDiagnosticWindow::paintContent(QPainter& painter, const QRect& contentRect)
{
    painter.fillRect(contentRect, Qt::white);
}

QString CallDiagnosticWindow::callLogText()
{
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    if (call == nullptr) {
        return {};
    }
    QString text;
    const base::Context* context = base::findContext(call->organizationId());
    // Covers both a missing context and a missing user: the three identity lines are then left out
    // and the report goes on with the call.
    if (const base::CVUser* self = context != nullptr ? context->model()->selfUser() : nullptr) {
        text += QStringLiteral("uid = %1\n").arg(self->id());
        text += QStringLiteral("phone = %1\n").arg(self->phone());
        text += QStringLiteral("name = %1\n").arg(self->displayName());
    }
    text += QStringLiteral("callId = %1\n").arg(quint64(call->callId()));
    const QDateTime activated = QDateTime::fromSecsSinceEpoch(call->activatedAt()).toLocalTime();
    text += QStringLiteral("activatedAt = %1\n")
                .arg(formatDateTimeEnglish(activated, QStringLiteral("MMMM d hh:mm:ss")));
    text += QStringLiteral("duration = %1 seconds\n").arg(call->duration());
    text += QLatin1Char('\n');
    text += call->fullReport();
    text += QString(40, QLatin1Char('*')) + QLatin1Char('\n');
    text += QString::fromUtf8(AppLog::instance()->contents());
    return text;
}

void CallDiagnosticWindow::onSendLogClicked()
{
    const calls::CallEntity* call = calls::CallsManager::installedCall();
    UiFacade* ui = UiFacade::instance();
    // An installed call may still be inactive, and that counts as no call here. Past this check
    // callLogText() finds the same installed call, so the report is not empty.
    if (call == nullptr || call->state() == CallStates::INACTIVE) {
        ui->showMessage(tr("No active call."), QString());
        return;
    }
    if (ShellApplication* application = ui->application()) {
        // UTF-8, so names and log lines outside Latin-1 arrive as they are.
        application->sendLogText(callLogText().toUtf8(),
                                 QStringLiteral("CALL-LOG-UUID") + QString::number(quint64(call->callId())));
    }
}

} // namespace cvd::gui

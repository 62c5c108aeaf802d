#pragma once

#include "base/calls/callwatcher.h"
#include "gui/widgets/floating/cvfloatingwindow.h"

#include <QList>

class QPushButton;
class QTabWidget;

namespace cvd::gui {

class CallDiagnosticWidget;

// The current call's diagnostics: a tab per connection ("Common", "Audio", "VideoPub" and one
// "VideoSub<nn>" per video subscription) and "SEND LOG", which uploads a report of the call with
// the whole log. It only reads the calls engine; closing it hides it.
class CallDiagnosticWindow : public CVFloatingWindow, public calls::CallWatcher
{
    Q_OBJECT

public:
    CallDiagnosticWindow();
    ~CallDiagnosticWindow() override;

    QTabWidget* tabs() const { return m_tabs; }
    const QList<CallDiagnosticWidget*>& widgets() const { return m_widgets; }
    QPushButton* sendLogButton() const { return m_sendLogButton; }

    void removeSubscriptionTabs();
    void refreshAll();
    // The text "SEND LOG" uploads for the current call.
    static QString callLogText();

    void onCallStateChanged(CallStates state) override;

public slots:
    void onSendLogClicked();
    void addSubscriptionTab(cvd::tsubscriptionid subscriptionId);
    void onSubscriptionRemoved(cvd::tsubscriptionid subscriptionId);
    void onStatsTextReport(cvd::CallRtc rtcType, cvd::tsubscriptionid subscriptionId, QString textReport);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void layoutContent(const QRect& contentRect) override;
    void paintContent(QPainter& painter, const QRect& contentRect) override;

private:
    void updateCallStates();
    void removeTab(int index);

    QTabWidget* m_tabs;
    QList<CallDiagnosticWidget*> m_widgets;
    QPushButton* m_sendLogButton;
};

} // namespace cvd::gui

#pragma once

#include "gui/widgets/dialog.h"
#include "net/networkservicesubscriber.h"

#include <QTimer>

namespace cvd::gui {

class Label;
class ProgressBar;

// Shown while the network service is disconnected: it counts down to the service's own next
// reconnect, offers to connect now or quit, and closes once the service is connected.
class ConnectionStateDialog : public Dialog, public NetworkServiceSubscriber
{
    Q_OBJECT

public:
    static constexpr int TickMs = 500;

    explicit ConnectionStateDialog(NetworkService* service);

    Label* statusLabel() const { return m_status; }
    ProgressBar* progressBar() const { return m_progress; }
    bool isCounting() const { return m_timer.isActive(); }

    bool validate() override;
    bool apply() override;
    bool canClose() override;
    void layoutContent() override;
    void onNetworkStateChanged(qint32 state) override;

public slots:
    void onTimeout();

private:
    QTimer m_timer;
    Label* m_status;
    ProgressBar* m_progress;
};

} // namespace cvd::gui

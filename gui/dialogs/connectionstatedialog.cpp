/*
 * Shows how the network service is doing and lets the user reconnect at once or quit. Two inputs
 * drive it: a timer that refreshes the countdown, and the service's state changes, which set the
 * text and the progress bar. The running timer is also the condition for the accept button, so
 * code that stops it while the dialog stays open has to call updateAcceptButton().
 */
#include "gui/dialogs/connectionstatedialog.h"

#include "base/manager/appexitreasons.h"
#include "base/manager/cvappmanager.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/progressbar.h"
#include "gui/widgets/scaledpx.h"
#include "net/networkservice.h"

namespace cvd::gui {

namespace {

constexpr int SweepMs = 4000;

} // namespace

ConnectionStateDialog::ConnectionStateDialog(NetworkService* service)
    : Dialog(QString(), QStringLiteral("dlg_connection_state"), tr("Connect now"), tr("Quit"),
             makeDialogStyle(guiStyle(), 260, 50, 30, 30))
    , NetworkServiceSubscriber(service)
    , m_status(new Label(this, QString(), StyleFont(px(15), 0, 0)))
    , m_progress(new ProgressBar(this, 0, 300, px(5)))
{
    m_progress->hide();
    connect(&m_timer, &QTimer::timeout, this, &ConnectionStateDialog::onTimeout);
    // Two ticks a second, so the shown seconds follow the service's clock closely even when a tick
    // comes late.
    m_timer.setInterval(TickMs);
    m_timer.start();
    // Called directly so that the text is there at once and not after the first tick.
    onTimeout();
}

void ConnectionStateDialog::onTimeout()
{
    // The service keeps the time of its own reconnect: the countdown shows it and never runs past
    // it, so the dialog never starts a second connection of its own.
    const qint32 left = networkService()->reconnectSecondsLeft();
    // The last number shown is 1. From 0 on the countdown stops, and its text stays until the
    // service reports a new state.
    if (networkService()->state() != NetworkService::Disconnected || left < 1) {
        m_timer.stop();
        updateAcceptButton();
        return;
    }
    m_status->setText(tr("Connection failed.\nReconnecting in %0 seconds...")
                          .replace(QLatin1String("%0"), QString::number(left)));
    m_status->adjustSize();
}

bool ConnectionStateDialog::validate()
{
    return m_timer.isActive();
}

bool ConnectionStateDialog::apply()
{
    networkService()->reconnect();
    m_timer.stop();
    updateAcceptButton();
    // False keeps the dialog open while the service connects; the Connected state closes it.
    return false;
}

bool ConnectionStateDialog::canClose()
{
    // Closing the dialog here means quitting: this check is also where the manager is told to
    // stop.
    if (base::CVAppManager* manager = base::CVAppManager::instance()) {
        manager->stop(AppExitReasons::UserQuit);
    }
    return true;
}

void ConnectionStateDialog::layoutContent()
{
    m_status->setMaxWidth(contentWidth());
    m_status->adjustSize();
    m_status->move(0, 0);
    // Sits on the lower edge: with a content height of 50 and a bar 5 high, it starts at 45.
    m_progress->setGeometry(0, contentHeight() - m_progress->height(), contentWidth(), m_progress->height());
}

void ConnectionStateDialog::onNetworkStateChanged(qint32 state)
{
    switch (state) {
    case NetworkService::Stopped:
        m_timer.stop();
        m_status->setText(tr("Network Service Stopped"));
        break;
    case NetworkService::Disconnected:
        // A repeated notice leaves a running countdown alone. After a restart the direct call
        // replaces the old text without waiting for a tick.
        if (!m_timer.isActive()) {
            m_timer.start();
            onTimeout();
        }
        break;
    case NetworkService::Connecting:
        m_timer.stop();
        m_status->setText(tr("Connecting..."));
        break;
    case NetworkService::Connected:
        m_timer.stop();
        finish();
        // Leaves early, since the dialog is finished and its label, bar and button need no update.
        return;
    default:
        break;
    }
    m_status->adjustSize();
    // The bar shows and sweeps only while connecting; the other states that get here hide it and
    // stop it.
    m_progress->setVisible(state == NetworkService::Connecting);
    m_progress->setBusy(state == NetworkService::Connecting, SweepMs);
    updateAcceptButton();
}

} // namespace cvd::gui

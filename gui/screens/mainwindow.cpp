#include "gui/screens/mainwindow.h"

#include "base/manager/cvappmanager.h"
#include "gui/screens/overlaylayer.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/messagebox.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>

namespace cvd::gui {

namespace {

// The updater's states as it reports them.
enum UpdaterState
{
    UpToDate = 0,
    Checking = 1,
    Downloading = 2,
    ReadyToInstall = 3,
    Failed = 6,
};

int percent(qint64 loaded, qint64 total)
{
    return total > 0 ? int(loaded * 100 / total) : 0;
}

} // namespace

MainWindow::MainWindow()
    : m_updatesAction(new QAction(this))
{
    connect(m_updatesAction, &QAction::triggered, this, &MainWindow::onUpdateAction);
    updateTrayTexts();
    QCoreApplication::instance()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    base::CVAppManager* manager = base::CVAppManager::instance();
    if (manager == nullptr) {
        return SysMainWindow::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        if (manager->presence() != base::CVAppManager::Online) {
            manager->updatePresence();
        }
        break;
    case QEvent::ApplicationActivate:
        manager->updatePresence();
        break;
    default:
        break;
    }
    return SysMainWindow::eventFilter(watched, event);
}

void MainWindow::showDialog(Dialog* dialog, bool closeOnOutsideClick, bool closeOthersFirst)
{
    if (!m_overlay) {
        m_overlay = new OverlayLayer(this);
        m_overlay->setGeometry(rect());
    }
    m_overlay->showDialog(dialog, closeOnOutsideClick, closeOthersFirst);
}

void MainWindow::onUpdaterStateChanged(int state)
{
    m_updaterState = state;
    if (state == UpToDate && m_updateRequestedByUser) {
        showFromTray();
        showDialog(new MessageBox(tr("Latest version installed."), MessageBox::NoButtons, false), true,
                   false);
    } else if (state == Failed && m_updateRequestedByUser) {
        showFromTray();
        showDialog(new MessageBox(tr("Auto update failed."), MessageBox::NoButtons, true), true, false);
    }
    if (state != Checking && state != Downloading && state != ReadyToInstall) {
        m_updateRequestedByUser = false;
    }
    updateTrayTexts();
}

void MainWindow::onUpdaterDownloadProgress(qint64 bytesLoaded, qint64 bytesTotal)
{
    m_bytesLoaded = bytesLoaded;
    m_bytesTotal = bytesTotal;
    m_updatesAction->setText(
        bytesTotal == 0
            ? tr("Downloading Updates...")
            : tr("Downloading Updates %0%")
                  .replace(QLatin1String("%0"), QString::number(percent(bytesLoaded, bytesTotal))));
}

void MainWindow::showNewVersionNotification(const QString& version)
{
    auto* box = new MessageBox(tr("A new version %0 is available.\nPlease download and install it.")
                                   .replace(QLatin1String("%0"), version),
                               MessageBox::Ok, false);
    box->setDialogId(QStringLiteral("dlg_autoupdate_download"));
    connect(box, &MessageBox::confirmed, this, &MainWindow::productWebSiteRequested);
    showDialog(box, false, false);
}

void MainWindow::askAboutUpdate(const QString& version, bool isMandatoryUpdate)
{
    showFromTray();
    const QString text = isMandatoryUpdate
                             ? tr("A new version %0 is available.\nThis is mandatory update.")
                             : tr("A new version %0 is available.\nDo you want to install now?");
    auto* box = new MessageBox(QString(text).replace(QLatin1String("%0"), version), tr("Install"),
                               isMandatoryUpdate ? QString() : tr("Remind me later"), false);
    box->setDialogId(QStringLiteral("dlg_autoupdate_install"));
    box->setFlag(Dialog::NotDismissable, isMandatoryUpdate);
    connect(box, &MessageBox::confirmed, this, &MainWindow::updateInstallRequested);
    showDialog(box, !isMandatoryUpdate, false);
}

void MainWindow::onUpdateAction()
{
    if (m_updaterState == ReadyToInstall) {
        emit updateInstallRequested();
        return;
    }
    m_updateRequestedByUser = true;
    emit updateCheckRequested();
}

void MainWindow::showFromTray()
{
    if (isHidden() || isMinimized()) {
        showNormal();
    }
    show();
    activateWindow();
    raise();
    setFocus();
}

void MainWindow::updateTrayTexts()
{
    switch (m_updaterState) {
    case Checking:
        m_updatesAction->setText(tr("Checking Updates..."));
        m_updatesAction->setEnabled(false);
        break;
    case Downloading:
        m_updatesAction->setText(
            tr("Updates %0%")
                .replace(QLatin1String("%0"), QString::number(percent(m_bytesLoaded, m_bytesTotal))));
        m_updatesAction->setEnabled(false);
        break;
    case ReadyToInstall:
        m_updatesAction->setText(tr("Install Updates"));
        m_updatesAction->setEnabled(true);
        break;
    default:
        m_updatesAction->setText(tr("Check Updates"));
        m_updatesAction->setEnabled(true);
        break;
    }
}

bool MainWindow::isCaptionArea(const QPoint& point)
{
    // The title bar row along the top drags the window.
    return point.y() < guiStyle().metric(Metric::TitleBarHeight);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    SysMainWindow::resizeEvent(event);
    if (m_overlay) {
        m_overlay->setGeometry(rect());
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    SysMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange) {
        emit stateChanged();
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    SysMainWindow::showEvent(event);
    emit stateChanged();
}

void MainWindow::hideEvent(QHideEvent* event)
{
    SysMainWindow::hideEvent(event);
    emit stateChanged();
}

} // namespace cvd::gui

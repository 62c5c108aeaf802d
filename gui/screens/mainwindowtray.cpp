// The main window's tray icon with its menu and badge, and the update prompts.

#include "base/manager/cvappmanager.h"
#include "core/deploymentsettings.h"
#include "core/globalconfig.h"
#include "core/unreadcount.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/trayicon.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>

namespace cvd::gui {

namespace {

// The updater's states as it reports them.
enum UpdaterState
{
    UpToDate = 0,
    Checking = 1,
    Downloading = 2,
    ReadyToInstall = 3,
    // Values with no name here, 4 and 5 among them, take the default branches below: the user's
    // request is dropped and the menu offers the check again.
    Failed = 6,
};

// Both tray animations use this scale: the pulse runs from -30 to 30 and the badge fade from 0 to
// 30, so a badge value of 15 means half opacity.
constexpr int PulseLimit = 30;
constexpr int PulseMs = 2000;
constexpr int BadgeFadeMs = 200;

// Computed in 64 bits: bytes times 100 leaves 32 bits above about 21 MB.
qint64 percent(qint64 loaded, qint64 total)
{
    // A total of 0 or less gives 0 in place of a division by zero. The division truncates, so 999
    // of 1000 bytes gives 99 and 100 appears only once everything is loaded.
    return total > 0 ? loaded * 100 / total : 0;
}

// Only the "%0" is replaced, so in "Updates %0%" the last sign stays and 42 gives "Updates 42%".
// The text is taken by value because replace() changes the string it is called on.
QString withNumber(QString text, qint64 number)
{
    return text.replace(QLatin1String("%0"), QString::number(number));
}

QString productText(const QString& text)
{
    return QString(text).replace(QLatin1String("%0"), QStringLiteral("Corvani"));
}

} // namespace

// Does nothing when an icon exists already or no factory is set, and a factory may also return
// null; the other tray methods therefore test m_trayIcon themselves. Picture and texts are set
// before show(), so the icon never appears empty. The updates and notifications actions must exist
// by now, since the menu and updateTrayTexts() use them unchecked.
void MainWindow::createTrayIcon()
{
    if (m_trayIcon || !trayIconFactoryRef()) {
        return;
    }
    m_trayIcon = trayIconFactoryRef()(this);
    if (!m_trayIcon) {
        return;
    }
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(m_updatesAction);
    m_trayMenu->addAction(productText(tr("Open %0")), this, &MainWindow::showFromTray);
    m_trayMenu->addAction(m_notificationsAction);
    m_trayMenu->addAction(productText(tr("Quit %0")), this, [] {
        if (base::CVAppManager* manager = base::CVAppManager::instance()) {
            manager->stop();
        }
    });
    m_trayIcon->setToolTip(QCoreApplication::applicationName());
    m_trayIcon->setContextMenu(m_trayMenu);
    updateTrayIcon();
    updateTrayTexts();
    m_trayIcon->show();
}

// Draws the icon from the style's logos, the pulse and the unread badge. It can be called on every
// animation step, because it returns early when the result would look the same.
void MainWindow::updateTrayIcon()
{
    if (!m_trayIcon) {
        return;
    }
    // The pulse's opacity in tenths: the icon, which a desktop's tray may take over its bus, is
    // sent again only when what it shows changes, not on every step of the pulse.
    const int steps = qRound((1.4f - qMax(float(qAbs(m_trayPulse.value())) / PulseLimit, 0.4f)) * 10.0f);
    const float opacity = float(steps) / 10.0f;
    // The key must hold everything the picture depends on, or a change would not reach the tray.
    // Without unread messages -1 stands in for the badge opacity, so a fade running then causes no
    // redraw.
    QList<qint64> shown{steps, unreadCount() != 0 ? m_trayBadgeOpacity.value() : -1, unreadCount()};
    for (const IconSlot slot : {IconSlot::TrayLogo, IconSlot::TraySelectedLogo}) {
        const StylePixmap* image = guiStyle().icon(slot);
        // The cache key changes with the pixmap's content, so a logo replaced by another style or
        // scale is noticed too.
        shown.append(image != nullptr ? image->pixmap().cacheKey() : 0);
    }
    if (shown == m_trayShown) {
        return;
    }
    m_trayShown = shown;
    QIcon icon;
    const std::array<std::pair<IconSlot, QIcon::Mode>, 2> variants{
        {{IconSlot::TrayLogo, QIcon::Normal}, {IconSlot::TraySelectedLogo, QIcon::Selected}}};
    for (const auto& [slot, mode] : variants) {
        const StylePixmap* image = guiStyle().icon(slot);
        if (image == nullptr || image->isNull()) {
            continue;
        }
        // The size is in device pixels and the ratio is copied from the logo, so the drawing below
        // works in the logo's own logical coordinates and stays sharp on dense screens.
        QPixmap picture(image->pixmap().size());
        picture.setDevicePixelRatio(image->pixmap().devicePixelRatio());
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setOpacity(opacity);
        painter.drawPixmap(0, 0, image->pixmap());
        if (unreadCount() != 0) {
            // Replaces the pulse's opacity for the badge, so the counter stays readable while the
            // logo dims.
            painter.setOpacity(m_trayBadgeOpacity.value() / float(PulseLimit));
            paintCounterBadge(painter, image->rect().bottomRight() + QPoint(1, 1), px(5), px(10), px(10),
                              StyleFont(px(9), 0, 0), formatUnreadCount(unreadCount(), 100),
                              int(BadgeAnchor::BottomRight), guiStyle().color(ColorSlot::WindowBadge),
                              StyleColor(Qt::white), StyleColor());
        }
        // Painting ends before the pixmap is copied into m_trayPicture and the icon, since a
        // pixmap should not be shared while a painter is still active on it.
        painter.end();
        if (mode == QIcon::Normal) {
            m_trayPicture = picture;
        }
        icon.addPixmap(picture, mode);
    }
    m_trayIcon->setIcon(icon);
}

// A call during a running fade is ignored; otherwise messages arriving in quick succession would
// keep throwing the badge back to invisible.
void MainWindow::fadeInTrayBadge()
{
    if (m_trayBadgeOpacity.isFinished()) {
        m_trayBadgeOpacity.animate(0, PulseLimit, BadgeFadeMs);
    }
}

// Starting twice keeps the running loop and its phase. The loop goes from -30 to 30, and since
// only the distance from 0 counts, both ends have the same opacity and the repeat shows no jump.
void MainWindow::setTrayPulse(bool on)
{
    if (!m_trayIcon) {
        return;
    }
    if (on) {
        if (!m_trayPulse.isLooping()) {
            m_trayPulse.animate(-PulseLimit, PulseLimit, PulseMs, true);
        }
    } else {
        // 0 is the fully opaque point of the pulse, so the icon does not stay dimmed at whatever
        // step it had reached.
        m_trayPulse.setValue(0);
        updateTrayIcon();
    }
}

void MainWindow::onTrayIconActivated(int reason)
{
    constexpr int ContextReason = 1;
    // The context menu was handed to the icon in createTrayIcon(), so this reason must not also
    // show or hide the window.
    if (reason == ContextReason) {
        return;
    }
    // Hides only a window the user is working in; one that is inactive, hidden or minimized is
    // brought forward instead.
    if (isActiveWindow() && isVisible() && !isMinimized()) {
        hide();
    } else {
        showFromTray();
    }
}

void MainWindow::switchNotifications()
{
    config::AppSettings& settings = config::appSettings();
    settings.setDesktopNotifications(!settings.desktopNotifications());
    updateTrayTexts();
}

// One menu action serves two purposes, chosen by the last reported state. The flag is set before
// the signal, so a result that arrives while the signal is being handled already counts as
// requested by the user.
void MainWindow::onUpdateAction()
{
    if (m_updaterState == ReadyToInstall) {
        emit updateInstallRequested();
        return;
    }
    m_updateRequestedByUser = true;
    emit updateCheckRequested();
}

// A total of 0 means the size is not known and gives a text without a percentage. The counts are
// kept because updateTrayTexts() computes its own percentage from them.
void MainWindow::onUpdaterDownloadProgress(qint64 bytesLoaded, qint64 bytesTotal)
{
    m_bytesLoaded = bytesLoaded;
    m_bytesTotal = bytesTotal;
    m_updatesAction->setText(
        bytesTotal == 0 ? tr("Downloading Updates...")
                        : withNumber(tr("Downloading Updates %0%"), percent(bytesLoaded, bytesTotal)));
}

// Result boxes appear only for a check the user started. Checking, Downloading and ReadyToInstall
// leave that request standing, so a failure after a long download is still reported; UpToDate,
// Failed and unknown states end it.
void MainWindow::onUpdaterStateChanged(int state)
{
    m_updaterState = state;
    QString toolTip = QCoreApplication::applicationName();
    bool pulse = false;
    switch (state) {
    case UpToDate:
        if (m_updateRequestedByUser) {
            showFromTray();
            // Without a feed nothing was looked for: no claim that this version is the latest.
            showMessageBox(config::DeploymentSettings::current().checksUpdates()
                               ? tr("Latest version installed.")
                               : tr("Updates are not checked in this build."),
                           QString());
        }
        m_updateRequestedByUser = false;
        break;
    case Checking:
        break;
    case Downloading:
        emit aboutRequested(OutsideClick::Ignored);
        toolTip += QLatin1Char('\n') + tr("Downloading Updates...");
        pulse = true;
        break;
    case ReadyToInstall:
        // The version comes from askAboutUpdate(), which has to run before this state is reported
        // for the tooltip to name it.
        toolTip += QLatin1Char('\n') +
                   tr("A new version %0 is available").replace(QLatin1String("%0"), m_newVersion);
        pulse = true;
        break;
    case Failed:
        if (m_updateRequestedByUser) {
            showFromTray();
            showErrorBox(tr("Auto update failed."), QString());
        }
        m_updateRequestedByUser = false;
        break;
    default:
        m_updateRequestedByUser = false;
        break;
    }
    setTrayPulse(pulse);
    if (m_trayIcon) {
        m_trayIcon->setToolTip(toolTip);
    }
    updateTrayTexts();
}

void MainWindow::showNewVersionNotification(const QString& version)
{
    auto* box = new MessageBox(tr("A new version %0 is available.\nPlease download and install it.")
                                   .replace(QLatin1String("%0"), version),
                               MessageBox::Ok, false);
    box->setDialogId(QStringLiteral("dlg_autoupdate_download"));
    connect(box, &MessageBox::confirmed, this, &MainWindow::productWebSiteRequested);
    showDialog(box, OutsideClick::Ignored, OtherDialogs::Kept);
}

void MainWindow::askAboutUpdate(const QString& version, bool isMandatoryUpdate)
{
    // Stored before the return below, so the tooltip can name the version even when a visible call
    // window suppresses the question.
    m_newVersion = version;
    if (UiFacade::instance()->callGuiMode() != CallGuiMode::Hidden) {
        return;
    }
    showFromTray();
    const QString text = isMandatoryUpdate
                             ? tr("A new version %0 is available.\nThis is mandatory update.")
                             : tr("A new version %0 is available.\nDo you want to install now?");
    // A mandatory update gets no second button, cannot be dismissed and ignores outside clicks,
    // which leaves Install as the offered answer.
    auto* box = new MessageBox(QString(text).replace(QLatin1String("%0"), version), tr("Install"),
                               isMandatoryUpdate ? QString() : tr("Remind me later"), false);
    box->setDialogId(QStringLiteral("dlg_autoupdate_install"));
    box->setFlag(Dialog::NotDismissable, isMandatoryUpdate);
    connect(box, &MessageBox::confirmed, this, &MainWindow::updateInstallRequested);
    showDialog(box, isMandatoryUpdate ? OutsideClick::Ignored : OutsideClick::Closes, OtherDialogs::Kept);
}

void MainWindow::updateTrayTexts()
{
    m_notificationsAction->setText(config::appSettings().desktopNotifications() ? tr("Disable Notifications")
                                                                                : tr("Enable Notifications"));
    // The action is disabled while a check or download runs, so the user cannot request a second
    // one. UpToDate and Failed share the default branch, which makes a new attempt possible.
    switch (m_updaterState) {
    case Checking:
        m_updatesAction->setText(tr("Checking Updates..."));
        m_updatesAction->setEnabled(false);
        break;
    case Downloading:
        m_updatesAction->setText(withNumber(tr("Updates %0%"), percent(m_bytesLoaded, m_bytesTotal)));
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

} // namespace cvd::gui

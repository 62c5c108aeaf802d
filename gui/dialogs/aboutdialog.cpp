/*
 * Shows the program's details and lets the user check for and install updates. The updater's state
 * enters through onUpdaterStateChanged, which rewrites the update button and the progress bar,
 * while further byte counts arrive through onUpdaterDownloadProgress. Clicks leave as one of two
 * signals, chosen by the last state stored. Whether the user has asked for a check in this dialog
 * changes both the wording and whether the button can be used. The height calculation and the
 * layout repeat the same gaps, so they have to be changed together.
 */
#include "gui/dialogs/aboutdialog.h"

#include "gui/dialogs/changelogdialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/mediatexts.h"
#include "gui/widgets/progressbar.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPainter>
#include <QUrl>

namespace cvd::gui {

namespace {

// Gives the update, changelog and terms buttons one look. The second colour is the one
// onUpdaterStateChanged later replaces on the update button to show an error.
TextButton* linkButton(QWidget* parent, const QString& text)
{
    auto* button = new TextButton(parent, text, TextButton::Link, guiStyle().color(ColorSlot::Accent),
                                  guiStyle().color(ColorSlot::LightGreyText), StyleFont(px(14), 0, 0));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

AboutDialog::AboutDialog(StatusSource status, const QString& termsUrl, const QString& changelogUrl)
    : Dialog(QString(), QStringLiteral("dlg_about"), QString(), tr("Close"),
             makeDialogStyle(guiStyle(), 350, 0, 30, 30))
    , m_status(std::move(status))
    , m_name(new Label(this, QCoreApplication::applicationName(), StyleFont(px(20), 0, 0)))
    , m_version(new Label(this, QStringLiteral("1.32.1 (Build 4833)"), StyleFont(px(13), 0, 0)))
    , m_update(linkButton(this, QString()))
    , m_progress(new ProgressBar(this, 0, 100, px(5)))
    , m_licence(
          new Label(this,
                    QStringLiteral("%1\n%2").arg(
                        tr("This software uses libraries from the FFmpeg project under the LGPLv2.1."),
                        tr("This software uses library of the OpenAL Soft project under the LGPLv2.0.")),
                    StyleFont(px(13), 0, 0)))
{
    setAccessibleName(tr("About"));
    m_name->setColors(StyleColor(Qt::black), StyleColor(Qt::black));
    m_licence->setColors(guiStyle().color(ColorSlot::SecondaryText),
                         guiStyle().color(ColorSlot::SecondaryText));
    // The bar stays hidden until the state becomes Downloading, yet it keeps its place in the
    // layout.
    m_progress->hide();
    connect(m_update, &AbstractButton::clicked, this, &AboutDialog::onUpdateClicked);
    // With an empty address the button is never created and its pointer stays null, which
    // rowsBelowLogo and layoutContent check for. The same holds for the terms below.
    if (!changelogUrl.isEmpty()) {
        m_changelog = linkButton(this, tr("Changelog"));
        // The address is captured by copy, as the constructor's reference may no longer be valid
        // when the click comes.
        connect(m_changelog, &AbstractButton::clicked, this, [changelogUrl] {
            UiFacade::instance()->showDialog(new ChangelogDialog(changelogUrl), OutsideClick::Closes,
                                             OtherDialogs::Kept);
        });
    }
    if (!termsUrl.isEmpty()) {
        m_terms = linkButton(this, tr("Terms of Use"));
        connect(m_terms, &AbstractButton::clicked, this,
                [termsUrl] { QDesktopServices::openUrl(QUrl(termsUrl)); });
    }
}

// Brings the button in line with an updater that may already be at work when the dialog opens.
// Calling an empty std::function would throw, so a missing source counts as Idle.
void AboutDialog::onShown()
{
    onUpdaterStateChanged(m_status ? m_status().state : Idle);
}

// The argument selects the text, while the byte counts, the new version and the feed flag come
// from a fresh read of the status source. The state is kept for onUpdateClicked.
void AboutDialog::onUpdaterStateChanged(int state)
{
    m_state = state;
    const UpdaterStatus status = m_status ? m_status() : UpdaterStatus();
    switch (state) {
    case Checking:
        m_update->setText(tr("Checking Updates..."));
        break;
    case Downloading:
        // The range is set in bytes here, and onUpdaterDownloadProgress later moves just the
        // value, so this state has to be reported before the progress calls for the bar to be
        // right.
        m_progress->setRange(0, float(status.bytesTotal));
        m_progress->setValue(float(status.bytesLoaded));
        m_update->setText(
            tr("Downloading Updates... (%0)")
                .replace(QLatin1String("%0"), formatLoadProgress(status.bytesLoaded, status.bytesTotal)));
        break;
    case ReadyToInstall:
        m_update->setText(tr("Update to %0").replace(QLatin1String("%0"), status.newVersion));
        break;
    case Failed:
        // A failure the user did not ask for is not reported as one: the button simply offers a
        // check. After a click the same state reads as an error.
        m_update->setText(m_checkRequested ? tr("Error during update") : tr("Check Updates"));
        break;
    default:
        // Idle before a click means nothing was asked yet. Idle after a click means the check
        // ended without an update, or that this build has no feed to check, which the status tells
        // apart.
        if (!m_checkRequested) {
            m_update->setText(tr("Check Updates"));
        } else {
            m_update->setText(status.checksUpdates ? tr("Latest version installed")
                                                   : tr("Updates are not checked in this build"));
        }
        break;
    }
    m_progress->setVisible(state == Downloading);
    // A failed check leaves the button inactive, so the error colour has to be set as the inactive
    // one to be seen.
    m_update->setInactiveColor(StyleColor(state == Failed && m_checkRequested
                                              ? guiStyle().color(ColorSlot::DialogError).color()
                                              : guiStyle().color(ColorSlot::LightGreyText).color()));
    // Installing is possible whenever an update is ready, but a check just once per dialog, as
    // nothing here clears m_checkRequested. Idle is therefore active before the click and inactive
    // after it.
    m_update->setActive(state == ReadyToInstall || (!m_checkRequested && (state == Idle || state == Failed)));
    m_update->adjustSize();
}

// Updates the text and the bar's value alone; visibility and range stay as the last state change
// left them. The button is resized because the text's length changes with the counts.
void AboutDialog::onUpdaterDownloadProgress(qint64 bytesLoaded, qint64 bytesTotal)
{
    m_update->setText(tr("Downloading Updates...  %0")
                          .replace(QLatin1String("%0"), formatLoadProgress(bytesLoaded, bytesTotal)));
    m_update->adjustSize();
    m_progress->setValue(float(bytesLoaded));
}

// Checking, Downloading, Installing and Restarting ignore the click. The button's text does not
// change here but with the next reported state, for which m_checkRequested must already be set
// when the signal goes out.
void AboutDialog::onUpdateClicked()
{
    if (m_state == Idle || m_state == Failed) {
        m_checkRequested = true;
        emit requestUpdateCheck();
    } else if (m_state == ReadyToInstall) {
        emit requestUpdateInstall();
    }
}

// Without a logo the result is QSize(), which is -1 by -1, so the sums that use it treat the logo
// as taking almost no space.
QSize AboutDialog::logoSize() const
{
    const StylePixmap* logo = guiStyle().icon(IconSlot::MainLogo);
    return logo != nullptr ? logo->rect().size() : QSize();
}

// The progress bar is listed even while hidden, so the height does not jump when a download
// starts.
QList<QWidget*> AboutDialog::rowsBelowLogo() const
{
    QList<QWidget*> rows{m_progress, m_update};
    if (m_changelog != nullptr) {
        rows.append(m_changelog);
    }
    if (m_terms != nullptr) {
        rows.append(m_terms);
    }
    return rows;
}

// Sums the rows, the licence text wrapped to the width, the logo and the gaps: 16 px below the
// logo, 6 px below the bar and 16 px above the licence. With a logo of 64, a bar of 5, two buttons
// of 20 and a licence of 40 that is 64 + 16 + 5 + 6 + 40 + 16 + 40 = 187.
int AboutDialog::minimumContentHeight(int width, int) const
{
    int height = 0;
    for (const QWidget* row : rowsBelowLogo()) {
        height += row == m_progress ? m_progress->height() : row->sizeHint().height();
    }
    return height + m_licence->heightForWidth(width) + logoSize().height() + 2 * px(16) + px(6);
}

// The maximum widths are set before adjustSize so that the labels are measured within them. The
// name and version share the space right of the logo, and everything else is stacked below it,
// each row placed from the geometry of the one before, so the order of the moves matters.
void AboutDialog::layoutContent()
{
    const int w = contentWidth();
    const QSize logo = logoSize();
    m_name->setMaxWidth(w - px(16) - logo.width());
    m_version->setMaxWidth(w - px(16) - logo.width());
    m_licence->setMaxWidth(w);
    m_name->adjustSize();
    m_version->adjustSize();
    m_licence->adjustSize();
    m_name->move(logo.width() + px(16), 0);
    m_version->move(m_name->geometry().bottomLeft() + QPoint(0, px(10)));
    m_progress->setGeometry(0, logo.height() + px(16), w, m_progress->height());
    m_update->adjustSize();
    m_update->move(0, m_progress->geometry().bottom() + px(6));
    QWidget* last = m_update;
    // Missing buttons are skipped and last stays at the lowest row present, so the terms move up
    // when there is no changelog, and the licence always follows the last button. bottom() is the
    // last pixel inside a row, so each button starts on that pixel.
    for (TextButton* button : {m_changelog, m_terms}) {
        if (button != nullptr) {
            button->adjustSize();
            button->move(0, last->geometry().bottom());
            last = button;
        }
    }
    m_licence->move(0, last->geometry().bottom() + px(16));
}

// The logo is painted and not a widget, which is why the layout leaves its place free. The pixmap
// is scaled to the logo's rect, and the smooth hint matters when their sizes differ.
void AboutDialog::paintContent(QPainter& painter)
{
    if (const StylePixmap* logo = guiStyle().icon(IconSlot::MainLogo)) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(logo->rect(), logo->pixmap());
    }
}

} // namespace cvd::gui

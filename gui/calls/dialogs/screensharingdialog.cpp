/*
 * Wraps the two source grids in a dialog. The sources are fetched when it is shown and laid out
 * after that, since the tile sizes come from the pictures. A chosen source leaves through the
 * dialog's own signal.
 */
#include "gui/calls/dialogs/screensharingdialog.h"

#include "base/calls/calldevices.h"
#include "gui/calls/dialogs/screensharingdialogcontent.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

ScreenSharingDialog::ScreenSharingDialog()
    : Dialog(tr("Share screen or window"), QStringLiteral("dlg_screensharing"), QString(), QString(),
             guiStyle().dialogStyle(DialogKind::ScreenSharing))
    , m_content(new ScreenSharingDialogContent(this))
{
    setAccessibleName(title());
    setContent(m_content);
    connect(m_content, &ScreenSharingDialogContent::sourceSelected, this,
            &ScreenSharingDialog::sourceSelected);
    // Connected second because Qt runs slots in connection order: listeners get the source before
    // the dialog finishes.
    connect(m_content, &ScreenSharingDialogContent::sourceSelected, this, &Dialog::finish);
}

void ScreenSharingDialog::onShown()
{
    const calls::CallDevices* devices = calls::CallDevices::instance();
    // Without call devices both grids get an empty list.
    m_content->setSources(devices != nullptr ? devices->desktopCaptureSources()
                                             : rtclib::DesktopCaptureSourceList());
    layoutContent();
}

int ScreenSharingDialog::contentHeight() const
{
    return dialogStyle().height;
}

void ScreenSharingDialog::layoutContent()
{
    m_content->updateLayout(width() - px(5) - px(8));
}

} // namespace cvd::gui

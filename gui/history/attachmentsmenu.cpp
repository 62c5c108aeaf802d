/*
 * Fills the attach menu once, in its constructor, leaving out entries that need a capture device
 * or the meeting documents feature.
 */
#include "gui/history/attachmentsmenu.h"

#include "base/calls/videocapture.h"
#include "core/globalconfig.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

AttachmentsMenu::AttachmentsMenu(QWidget* parent)
    : MenuToolBox(parent, QSize(px(200), px(50)))
{
    const int iconBox = px(32);
    // Each icon stands white on its badge, its own colours while the row is highlighted.
    const bool badge = true;
    addItem(Screenshot, tr("Screenshot"), guiStyle().iconOrEmpty(IconSlot::AttachScreenshot), iconBox, badge);
    // The device is looked for while the menu is built, so a camera connected later does not add
    // the entry to this menu.
    if (base::hasVideoCaptureDevice()) {
        addItem(TakePhoto, tr("Take Photo"), guiStyle().iconOrEmpty(IconSlot::AttachCamera), iconBox, badge);
    }
    addItem(Photo, tr("Photo"), guiStyle().iconOrEmpty(IconSlot::AttachImage), iconBox, badge);
    addItem(File, tr("File"), guiStyle().iconOrEmpty(IconSlot::AttachFile), iconBox, badge);
    if (config::hasFeature(config::Feature::MeetingDocuments)) {
        addItem(MeetingMinutes, tr("Meetings Minutes"), guiStyle().iconOrEmpty(IconSlot::AttachMinutes),
                iconBox, badge);
        addItem(MeetingPresentation, tr("Meeting Presentation"),
                guiStyle().iconOrEmpty(IconSlot::AttachPresentation), iconBox, badge);
        // KPI is added before Report although its id is the higher one: an id identifies an entry
        // and must not be read as its position.
        addItem(Kpi, tr("KPI"), guiStyle().iconOrEmpty(IconSlot::AttachKpi), iconBox, badge);
        addItem(Report, tr("Report"), guiStyle().iconOrEmpty(IconSlot::AttachReport), iconBox, badge);
    }
}

} // namespace cvd::gui

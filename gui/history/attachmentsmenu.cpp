#include "gui/history/attachmentsmenu.h"

#include "base/calls/videocapture.h"
#include "core/globalconfig.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int ScreenshotSlot = 92;
constexpr int CameraSlot = 90;
constexpr int ImageSlot = 91;
constexpr int FileSlot = 89;
constexpr int MinutesSlot = 93;
constexpr int PresentationSlot = 94;
constexpr int ReportSlot = 95;
constexpr int KpiSlot = 96;

StylePixmap styleIcon(int slot)
{
    const StylePixmap* icon = guiStyle().icon(slot);
    return icon != nullptr ? *icon : StylePixmap();
}

} // namespace

AttachmentsMenu::AttachmentsMenu(QWidget* parent)
    : MenuToolBox(parent, QSize(px(200), px(50)))
{
    const int iconBox = px(32);
    // Each icon stands white on its badge, its own colours while the row is highlighted.
    const bool badge = true;
    addItem(Screenshot, tr("Screenshot"), styleIcon(ScreenshotSlot), iconBox, badge);
    if (base::hasVideoCaptureDevice()) {
        addItem(TakePhoto, tr("Take Photo"), styleIcon(CameraSlot), iconBox, badge);
    }
    addItem(Photo, tr("Photo"), styleIcon(ImageSlot), iconBox, badge);
    addItem(File, tr("File"), styleIcon(FileSlot), iconBox, badge);
    if (config::hasFeature(config::Feature::MeetingDocuments)) {
        addItem(MeetingMinutes, tr("Meetings Minutes"), styleIcon(MinutesSlot), iconBox, badge);
        addItem(MeetingPresentation, tr("Meeting Presentation"), styleIcon(PresentationSlot), iconBox, badge);
        addItem(Kpi, tr("KPI"), styleIcon(KpiSlot), iconBox, badge);
        addItem(Report, tr("Report"), styleIcon(ReportSlot), iconBox, badge);
    }
}

} // namespace cvd::gui

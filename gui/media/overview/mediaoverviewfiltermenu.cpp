#include "gui/media/overview/mediaoverviewfiltermenu.h"

#include "core/globalconfig.h"
#include "gui/media/overview/mediatypename.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

MediaOverviewFilterMenu::MediaOverviewFilterMenu(QWidget* parent)
    : MenuToolBox(parent, QSize(px(180), px(40)))
{
    addItem(1, mediaTypeName(1));
    // The meeting documents' lists come with the meetings feature.
    if (config::hasFeature(config::Feature::MeetingDocuments)) {
        for (int type = 2; type <= 5; ++type) {
            addItem(type, mediaTypeName(type));
        }
    }
    for (const int type : {0, 6, 7, 8, 9, 10}) {
        addItem(type, mediaTypeName(type));
    }
}

} // namespace cvd::gui

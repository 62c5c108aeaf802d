/*
 * Fills the drop-down once, at construction, with one row per media type in the order of the add()
 * calls.
 */
#include "gui/media/overview/mediaoverviewfiltermenu.h"

#include "core/globalconfig.h"
#include "gui/media/overview/mediatypename.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

MediaOverviewFilterMenu::MediaOverviewFilterMenu(QWidget* parent)
    : MenuToolBox(parent, QSize(px(180), px(40)))
{
    using base::SharedMediaType;
    // The row's id is the enum value itself, so a chosen id converts straight back to a
    // SharedMediaType.
    const auto add = [this](SharedMediaType type) { addItem(int(type), mediaTypeName(type)); };
    add(SharedMediaType::Files);
    // The meeting documents' lists come with the meetings feature.
    if (config::hasFeature(config::Feature::MeetingDocuments)) {
        for (const SharedMediaType type :
             {SharedMediaType::MeetingMinutes, SharedMediaType::MeetingPresentation, SharedMediaType::Report,
              SharedMediaType::Kpi}) {
            add(type);
        }
    }
    for (const SharedMediaType type :
         {SharedMediaType::Photos, SharedMediaType::VoiceMessages, SharedMediaType::WebLinks,
          SharedMediaType::Contacts, SharedMediaType::Gifs, SharedMediaType::GeoPoints}) {
        add(type);
    }
}

} // namespace cvd::gui

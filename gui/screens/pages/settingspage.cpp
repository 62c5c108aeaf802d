/*
 * Puts the settings sheet into a scroll area and passes it the visible size on layout, from which
 * the sheet chooses its columns and its own height.
 */
#include "gui/screens/pages/settingspage.h"

#include "gui/screens/pages/settingspagecontent.h"
#include "gui/widgets/scrollarea.h"

namespace cvd::gui {

PageSettings::PageSettings(MainScreen* screen)
    : MainScreenPage(screen)
    , m_scrollArea(new ScrollArea(this, ScrollArea::BarInSight | ScrollArea::TopSeparator))
    , m_content(new PageSettingsContent(this))
{
    m_scrollArea->setWidget(m_content);
    m_content->updateUser();
}

void PageSettings::layoutContent()
{
    const QRect area = contentRect();
    m_scrollArea->move(0, 0);
    m_scrollArea->resize(area.size());
    m_content->layoutControls(area.size());
}

} // namespace cvd::gui

/*
 * Hooks the media views into the main screen and the facade as factories, so a view is built only
 * when its factory is called. The facade takes over the opener, which keeps a plain pointer back
 * to it.
 */
#include "gui/media/mediaregistrations.h"

#include "gui/media/mediaopener.h"
#include "gui/media/overview/mediaoverviewview.h"
#include "gui/media/preview/mediapreviewwindow.h"
#include "gui/screens/abstractview.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

void installMediaRegistrations()
{
    MainScreen::setViewFactory(ViewId::MediaOverview,
                               [](MainScreen* screen) { return new MediaOverviewView(screen); });
    UiFacade* facade = UiFacade::instance();
    facade->setMediaPreviewFactory([] { return new MediaPreviewWindow; });
    facade->setMediaOpener(std::make_unique<MediaOpener>(facade));
}

} // namespace cvd::gui

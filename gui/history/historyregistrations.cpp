/*
 * Connects the chat view to the main screen and supplies its title bar and composer through
 * factory callbacks.
 */
#include "gui/history/historyregistrations.h"

#include "gui/history/historytitlebar.h"
#include "gui/history/historyview.h"
#include "gui/history/messageinput.h"
#include "gui/screens/abstractview.h"
#include "gui/screens/mainscreen.h"

namespace cvd::gui {

void installHistoryRegistrations()
{
    MainScreen::setViewFactory(ViewId::History, [](MainScreen* screen) { return new HistoryView(screen); });
    // A chat view inside a call screen sits in its chat panel.
    HistoryView::setTitleBarFactory([](HistoryView* view) {
        // The history is passed as a callback, not a pointer, so the bar can ask the view for the
        // current one at each refresh().
        return new HistoryTitleBar(view, view->context(), view->callScreen() != nullptr,
                                   [view] { return view->history(); });
    });
    HistoryView::setMessageInputFactory(
        [](HistoryView* view) { return new MessageInput(view, view->context()); });
}

} // namespace cvd::gui

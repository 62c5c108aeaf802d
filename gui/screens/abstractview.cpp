/*
 * Gives views their context and, where there is one, the main screen they belong to. The parent
 * widget and the screen may differ, and a view built from a context alone has no screen.
 */
#include "gui/screens/abstractview.h"

#include "gui/screens/callscreen.h"
#include "gui/screens/mainscreen.h"

namespace cvd::gui {

AbstractView::AbstractView(MainScreen* screen)
    : AbstractView(screen, screen)
{}

AbstractView::AbstractView(QWidget* parent, MainScreen* screen)
    : CVAnimatedWidget(parent)
    , ContextMember(screen->context())
    , m_screen(screen)
{}

AbstractView::AbstractView(QWidget* parent, base::Context* context)
    : CVAnimatedWidget(parent)
    , ContextMember(context)
    , m_screen(nullptr)
{}

MainScreen* AbstractView::mainScreen() const
{
    // Looks at the direct parent, not the stored screen, so a view nested in another widget gets
    // null here even if it was given a screen.
    return qobject_cast<MainScreen*>(parent());
}

CallScreen* AbstractView::callScreen() const
{
    // A call screen is found at any depth above the view, the nearest one first.
    for (QWidget* above = parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (auto* screen = qobject_cast<CallScreen*>(above)) {
            return screen;
        }
    }
    return nullptr;
}

bool AbstractView::isCurrent() const
{
    // A view without a screen is never current.
    return m_screen != nullptr && m_screen->currentViewId() == viewId();
}

} // namespace cvd::gui

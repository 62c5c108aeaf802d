#pragma once

#include "gui/widgets/cvanimatedwidget.h"

namespace cvd::gui {

class MainWindow;

// The base of the screens the main window switches between. The window calls the hooks at fixed
// moments of a switch; a screen overrides only those it needs.
class AbstractScreen : public CVAnimatedWidget
{
    Q_OBJECT

public:
    // The parent is the main window.
    explicit AbstractScreen(QWidget* parent);

    // On every switch to this screen, first.
    virtual void prepareToShow() = 0;
    // When a start-up screen becomes current, just before this screen is deleted.
    virtual void onHidden() = 0;
    // True: showing this screen drops every other screen.
    virtual bool isStartupScreen() const = 0;
    // After prepareToShow.
    virtual void activate() {}
    // On the old screen before it is hidden.
    virtual void deactivate() {}
    virtual int state() const { return 0; }
    // 0 wide, 1 compact.
    virtual void setLayoutMode(int) {}
    // Makes, hidden, what the next prepareToShow would show, while the user waits on something
    // else; the switch then only shows it.
    virtual void prepareAhead() {}

    // The layout mode of the main window this screen belongs to; 0 outside one.
    int windowLayoutMode() const;
};

} // namespace cvd::gui

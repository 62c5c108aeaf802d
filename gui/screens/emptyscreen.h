#pragma once

#include "gui/screens/abstractscreen.h"

namespace cvd::gui {

// The sign-in slot while no sign-in screen is registered with the main window: a white start-up
// screen without content.
class EmptyScreen : public AbstractScreen
{
    Q_OBJECT

public:
    explicit EmptyScreen(QWidget* window);

    void prepareToShow() override {}
    void onHidden() override {}
    bool isStartupScreen() const override { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cvd::gui

#pragma once

#include "base/context/contextmember.h"
#include "gui/screens/abstractscreen.h"

namespace cvd::gui {

// Screen 4: the signed-in workspace of one organization context.
class MainScreen : public AbstractScreen, public base::ContextMember
{
    Q_OBJECT

public:
    MainScreen(QWidget* window, base::Context* context);

    void prepareToShow() override;
    void onHidden() override;
    bool isStartupScreen() const override { return false; }
    int state() const override { return m_currentViewId; }
    void setLayoutMode(int mode) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_currentViewId = 1;
};

} // namespace cvd::gui

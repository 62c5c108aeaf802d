#pragma once

#include "gui/widgets/dialog.h"

#include <array>

namespace cvd::gui {

class FlatButton;

// The four back-end environments; choosing another one than the current drops the stored server
// configuration and endpoints, saves the unsecure settings and logs out. The environment itself
// stays: the choice is handed to the debug option, which changes nothing. Nothing in the program
// opens it: no screen has a control that leads to it, so it is kept with its tests.
class BackendEnvDialog : public Dialog
{
    Q_OBJECT

public:
    static constexpr int EnvironmentCount = 4;

    BackendEnvDialog();

    FlatButton* button(int environment) const { return m_buttons.at(std::size_t(environment)); }

    int contentHeight() const override;
    void layoutContent() override;

public slots:
    void onButtonProdClicked();
    void onButtonDemoClicked();
    void onButtonTestClicked();
    void onButtonDevClicked();

private:
    void choose(int environment);

    std::array<FlatButton*, EnvironmentCount> m_buttons{};
};

} // namespace cvd::gui

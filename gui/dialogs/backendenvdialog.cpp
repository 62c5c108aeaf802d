/*
 * Offers one button for each back-end environment and, on a choice, resets the server settings,
 * logs out and closes. The four slots differ only in the constant they pass to choose(), which
 * does all the work. The position of a button in the array is its environment number, so the
 * names, the loop and the connections have to keep the same order.
 */
#include "gui/dialogs/backendenvdialog.h"

#include "base/manager/cvappmanager.h"
#include "core/dcendpoints.h"
#include "core/environment.h"
#include "core/globalconfig.h"
#include "core/serveraddress.h"
#include "core/serverconfig.h"
#include "gui/screens/shellapplication.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int ButtonGap = 8;
constexpr int UnsecureSettings = 0;

} // namespace

BackendEnvDialog::BackendEnvDialog()
    : Dialog(tr("Backend"), QString(), QString(), makeDialogStyle(guiStyle(), 400, 320, 30, 30))
{
    // Ordered by environment number, because the loop index is compared with config::environment()
    // and also picks the name.
    const std::array<QString, EnvironmentCount> names{tr("Prod"), tr("Demo"), tr("Test"), tr("Dev")};
    const int current = config::environment();
    for (int environment = 0; environment < EnvironmentCount; ++environment) {
        const bool isCurrent = environment == current;
        auto* button = new FlatButton(this, names.at(std::size_t(environment)),
                                      isCurrent ? guiStyle().color(ColorSlot::ButtonAccent)
                                                : guiStyle().color(ColorSlot::LightGreyBackground),
                                      px(16), px(10), guiStyle().font(FontSlot::Bold));
        // The current environment is drawn in the accent colour and its button made inactive, so
        // that only another one is on offer.
        button->setActive(!isCurrent);
        m_buttons.at(std::size_t(environment)) = button;
    }
    // These connections are looked up by name at run time: a renamed slot still compiles, and its
    // button then does nothing.
    connect(m_buttons[0], SIGNAL(clicked()), this, SLOT(onButtonProdClicked()));
    connect(m_buttons[1], SIGNAL(clicked()), this, SLOT(onButtonDemoClicked()));
    connect(m_buttons[2], SIGNAL(clicked()), this, SLOT(onButtonTestClicked()));
    connect(m_buttons[3], SIGNAL(clicked()), this, SLOT(onButtonDevClicked()));
}

void BackendEnvDialog::onButtonProdClicked()
{
    choose(config::Production);
}

void BackendEnvDialog::onButtonDemoClicked()
{
    choose(config::Demo);
}

void BackendEnvDialog::onButtonTestClicked()
{
    choose(config::Test);
}

void BackendEnvDialog::onButtonDevClicked()
{
    choose(config::Development);
}

void BackendEnvDialog::choose(int environment)
{
    config::setDebugOption(environment);
    // The defaults go in before the save, so that it works on the cleared values and not on the
    // old server's.
    config::setServerConfig(config::ServerConfig());
    config::setCurrentDcEndpoint(config::ServerAddress());
    config::setDcEndpoints(config::DcEndpoints());
    // The application and the manager may both be missing; their step is then skipped and the
    // dialog still closes.
    if (ShellApplication* application = UiFacade::instance()->application()) {
        application->saveSettings(UnsecureSettings);
    }
    if (base::CVAppManager* manager = base::CVAppManager::instance()) {
        manager->logout();
    }
    finish();
}

int BackendEnvDialog::contentHeight() const
{
    int height = 0;
    for (const FlatButton* button : m_buttons) {
        height += button->height();
    }
    // Gaps lie only between buttons: four of 40 with a gap of 8 make 160 + 24 = 184, unscaled.
    return height + (EnvironmentCount - 1) * px(ButtonGap);
}

void BackendEnvDialog::layoutContent()
{
    int y = 0;
    for (FlatButton* button : m_buttons) {
        // Only the width is stretched. The height is kept, as contentHeight() has already counted
        // it.
        button->setSize(contentWidth(), button->height());
        button->move(0, y);
        y += button->height() + px(ButtonGap);
    }
}

} // namespace cvd::gui

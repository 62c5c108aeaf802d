/*
 * Decides whether and where a business profile opens. Signed-in users' requests go to the main
 * screen's profile view when the feature is on and the user has the business account type, and
 * otherwise to a dialog. Anonymous users have the view only, with no dialog to fall back on.
 */
#include "gui/business/businessopener.h"

#include "base/context/context.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvuser.h"
#include "core/globalconfig.h"
#include "gui/business/businessprofiledialog.h"
#include "gui/business/businessprofileview.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

namespace {

constexpr qint32 BusinessAccountType = 1;

} // namespace

void BusinessOpener::showBusinessProfile(base::CVUser* user)
{
    base::AccountManager* accounts = base::AccountManager::instance();
    const base::Account* account = accounts != nullptr ? accounts->account() : nullptr;
    if (user == nullptr || account == nullptr || !account->canUseBusinessProfiles() ||
        !base::isActiveContext(user->context())) {
        return;
    }
    if (config::hasFeature(config::Feature::BusinessProfileView) &&
        user->accountType() == BusinessAccountType) {
        showBusinessProfileView([user](BusinessProfileView* view) { view->showUser(user); });
        return;
    }
    // The main screen comes up even if the user turns out to have no business profile; only the
    // dialog depends on that.
    m_facade->showScreen(ScreenId::Main);
    if (user->businessProfile()) {
        m_facade->showDialog(new BusinessProfileDialog(user), OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void BusinessOpener::showAnonymousBusinessProfile(base::anonymous::CVAnonymousUser* user)
{
    if (user != nullptr && config::hasFeature(config::Feature::BusinessProfileView) &&
        user->context() != nullptr && user->context() == base::activeContext() &&
        user->accountType() == BusinessAccountType) {
        showBusinessProfileView([user](BusinessProfileView* view) { view->showAnonymousUser(user); });
    }
}

void BusinessOpener::showBusinessProfileView(const std::function<void(BusinessProfileView*)>& show)
{
    // While the interface is locked nothing happens, not even the switch to the main screen.
    if (m_facade->isLocked()) {
        return;
    }
    m_facade->showScreen(ScreenId::Main);
    MainWindow* main = m_facade->window();
    MainScreen* screen = main != nullptr ? main->mainScreen() : nullptr;
    if (BusinessProfileView* view = screen != nullptr ? screen->businessProfileView() : nullptr) {
        // Filled before it is shown, so the view does not appear with the previous profile.
        // Without a window, main screen or view, the callback is not run.
        show(view);
        screen->showView(ViewId::BusinessProfile, false, true);
    }
}

} // namespace cvd::gui

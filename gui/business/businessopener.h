#pragma once

#include "gui/screens/abstractbusinessopener.h"

#include <functional>

namespace cvd::gui {

class BusinessProfileView;
class UiFacade;

// Opens a business profile in the main screen's business profile view or in its dialog.
class BusinessOpener : public AbstractBusinessOpener
{
public:
    explicit BusinessOpener(UiFacade* facade)
        : m_facade(facade)
    {}

    void showBusinessProfile(base::CVUser* user) override;
    void showAnonymousBusinessProfile(base::anonymous::CVAnonymousUser* user) override;

private:
    // Fills the main screen's business profile view and shows it.
    void showBusinessProfileView(const std::function<void(BusinessProfileView*)>& show);

    UiFacade* m_facade;
};

} // namespace cvd::gui

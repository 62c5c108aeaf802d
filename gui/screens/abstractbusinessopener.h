#pragma once

namespace cvd::base {
class CVUser;
namespace anonymous {
class CVAnonymousUser;
}
} // namespace cvd::base

namespace cvd::gui {

// The business profiles as UiFacade opens them; the business room installs its opener with
// UiFacade::setBusinessOpener.
class AbstractBusinessOpener
{
public:
    virtual ~AbstractBusinessOpener() = default;

    virtual void showBusinessProfile(base::CVUser* user) = 0;
    virtual void showAnonymousBusinessProfile(base::anonymous::CVAnonymousUser* user) = 0;
};

} // namespace cvd::gui

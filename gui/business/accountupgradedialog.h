#pragma once

#include "base/manager/persistentaccountsubscriber.h"
#include "gui/widgets/dialog.h"

namespace cvd::gui {

// Offers an ordinary account the business profile: a painted list of what it adds and "Upgrade",
// which hands over to the business profile editor. Closes once the profile is active.
class AccountUpgradeDialog : public Dialog, public base::PersistentAccountSubscriber
{
    Q_OBJECT

public:
    explicit AccountUpgradeDialog(base::PersistentAccount* account);

    bool apply() override;
    int contentWidth() const override;
    int minimumContentHeight(int width, int margin) const override;
    void paintContent(QPainter& painter) override;

    void onAccountUpdated() override;
};

} // namespace cvd::gui

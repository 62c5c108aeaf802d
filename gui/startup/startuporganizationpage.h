#pragma once

#include "gui/startup/startuppage.h"

#include <QList>

namespace cvd {
class ModelOrganizations;
}
namespace cvd::base {
class PersistentAccount;
}

namespace cvd::gui {

class FlatButton;

// The last sign-in step: an account with one registered community enters it at once; otherwise
// the account's communities and the public ones are offered, and a click enters one, leads to
// its sign-up, or says that registration is not allowed.
class StartupOrganizationPage : public StartupPage
{
    Q_OBJECT

public:
    StartupOrganizationPage(QWidget* parent, base::PersistentAccount* account);

    void prepare() override;
    const QList<FlatButton*>& organizationButtons() const { return m_buttons; }

public slots:
    void onOrganizationClicked(const QModelIndex& index);

protected:
    int contentHeight() const override;
    void layoutContent() override;
    void back() override;
    bool canProceed() override { return false; }
    void proceed() override {}

private:
    void rebuild();

    base::PersistentAccount* m_account;
    ModelOrganizations* m_model;
    QList<FlatButton*> m_buttons;
};

} // namespace cvd::gui

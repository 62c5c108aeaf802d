#pragma once

#include "gui/startup/startuppage.h"

namespace cvd {
class ModelOrganizationsSearch;
class ModelProxyOganizations;
} // namespace cvd
namespace cvd::base {
class PersistentAccount;
}

namespace cvd::gui {

class OrganizationsGrid;

// The last sign-in step: an account with one registered community enters it at once; otherwise
// the account's communities and the public ones are offered in a grid with a search, and a click
// enters one, leads to its sign-up, or says that registration is not allowed.
class StartupOrganizationPage : public StartupPage
{
    Q_OBJECT

public:
    StartupOrganizationPage(QWidget* parent, base::PersistentAccount* account);

    void prepare() override;
    OrganizationsGrid* grid() const { return m_grid; }
    ModelOrganizationsSearch* organizations() const { return m_model; }

public slots:
    void onOrganizationClicked(const QModelIndex& index);

protected:
    int contentHeight() const override;
    void layoutContent() override;
    void back() override;
    bool canProceed() override { return false; }
    void proceed() override {}
    void resizeEvent(QResizeEvent* event) override;

private:
    // The grid sized for the room beside the back button.
    void layoutGrid();

    ModelOrganizationsSearch* m_model;
    ModelProxyOganizations* m_proxy;
    OrganizationsGrid* m_grid;
};

} // namespace cvd::gui

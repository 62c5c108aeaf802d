#pragma once

#include "gui/widgets/dialog.h"
#include "rpc/rpcsender.h"

namespace tl::categories {
class TLGetOrganizationCategoriesResponse;
}

namespace cvd {
class Error;
}

namespace cvd::gui {

class CreateOrganizationContent;

// Asks the service for a new community; it is created once approved.
class CreateOrganizationDialog : public Dialog, public rpc::RpcSender
{
    Q_OBJECT

public:
    CreateOrganizationDialog();

    CreateOrganizationContent* form() const { return m_form; }

    void onShown() override;
    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    void onCategoriesLoaded(const tl::categories::TLGetOrganizationCategoriesResponse& answer);
    void onRequested();
    void onRequestFailed(const Error& error);

    CreateOrganizationContent* m_form;
};

} // namespace cvd::gui

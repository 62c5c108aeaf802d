#pragma once

#include "base/api/apiwrapper.h"
#include "gui/widgets/dialog.h"

namespace cvd::gui {

class CreateOrganizationContent;

// Asks the service for a new community; it is created once approved.
class CreateOrganizationDialog : public Dialog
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
    void onRequested();
    void onRequestFailed();

    CreateOrganizationContent* m_form;
    bool m_requesting = false;
    // Requests of no organization, cancelled with the dialog.
    base::ApiWrapper m_api{nullptr};
};

} // namespace cvd::gui

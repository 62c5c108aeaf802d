#pragma once

#include "base/api/apiwrapper.h"
#include "gui/widgets/dialog.h"

namespace cvd::gui {

class Label;
class LineInput;

// Registers the account in an open community under a first and an optional last name, then
// enters it.
class RegisterInOrganizationDialog : public Dialog
{
    Q_OBJECT

public:
    RegisterInOrganizationDialog(int organizationId, const QString& name);

    LineInput* nameInput() const { return m_firstName; }
    LineInput* lastNameInput() const { return m_lastName; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    void onRegistered();
    void onRegisterError();

    int m_organizationId;
    Label* m_name;
    LineInput* m_firstName;
    LineInput* m_lastName;
    // Requests of no organization, cancelled with the dialog.
    base::ApiWrapper m_api{nullptr};
};

} // namespace cvd::gui

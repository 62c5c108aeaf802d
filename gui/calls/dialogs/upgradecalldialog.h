#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd {
class ModelContacts;
}

namespace cvd::gui {

class UsersList;

// "Add users to the call": the people ticked are asked into the running one-to-one call, which
// becomes a group call. The other party of the call is not offered.
class UpgradeCallDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit UpgradeCallDialog(base::Context* context);

    UsersList* list() const { return m_list; }

    bool validate() override;
    bool apply() override;
    int contentHeight() const override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

private:
    ModelContacts* m_contacts;
    UsersList* m_list;
};

} // namespace cvd::gui

#pragma once

#include "gui/widgets/contextdialog.h"

namespace cvd {
class ModelContacts;
}
namespace cvd::base {
class PeerId;
}

namespace cvd::gui {

class SegmentedButton;
class UsersList;

// The contacts of the active context, the private ones or (where the organization lists them)
// the public ones; a click opens the contact's profile, "Add Contact" the new-contact dialog.
// Nothing in the program opens it: the dialog is defined in full but no screen has a control
// that leads to it, so it is kept with its tests.
class ContactsDialog : public ContextDialog
{
    Q_OBJECT

public:
    ContactsDialog();
    ~ContactsDialog() override;

    SegmentedButton* kinds() const { return m_kinds; }
    UsersList* list() const { return m_list; }

    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    void onPeerClicked(const base::PeerId& peer);

    ModelContacts* m_contacts;
    SegmentedButton* m_kinds;
    UsersList* m_list;
};

} // namespace cvd::gui

#pragma once

#include "base/objects/peerid.h"
#include "gui/widgets/contextdialog.h"

#include <functional>

namespace cvd {
class ModelContacts;
}

namespace cvd::base {
class CVUser;
}

namespace cvd::gui {

class SegmentedButton;
class UsersList;

// Picks one user of the context's contacts, private or public; a click on a row hands the user
// to the callback, once, and closes the dialog.
class ContactsPickerDialog : public ContextDialog
{
    Q_OBJECT

public:
    ContactsPickerDialog(base::Context* context, const QString& title,
                         std::function<void(base::CVUser*)> picked);

    UsersList* list() const { return m_list; }
    SegmentedButton* tabs() const { return m_tabs; }
    ModelContacts* contacts() const { return m_contacts; }

    int contentHeight() const override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;

private:
    void onPeerClicked(const base::PeerId& peer);

    ModelContacts* m_contacts;
    std::function<void(base::CVUser*)> m_picked;
    SegmentedButton* m_tabs;
    UsersList* m_list;
};

} // namespace cvd::gui

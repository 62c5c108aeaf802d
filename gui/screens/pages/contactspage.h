#pragma once

#include "base/objects/peerid.h"
#include "gui/screens/pages/mainscreenpagewithsearch.h"

namespace cvd {
class ModelContacts;
}

namespace cvd::gui {

class SegmentedButton;
class UsersList;

// The user's contacts of the organization, private and public ones in two tabs, filtered by the
// search line; a click opens the contact's profile.
class PageContacts : public MainScreenPageWithSearch
{
    Q_OBJECT

public:
    explicit PageContacts(MainScreen* screen, base::Context* context = nullptr);

    PageId pageId() const override { return PageId::Contacts; }
    UsersList* list() const { return m_list; }
    SegmentedButton* tabs() const { return m_tabs; }
    ModelContacts* contacts() const { return m_contacts; }

protected:
    void layoutContent() override;
    void onSearchTextChanged(const QString& query) override;

private:
    void onPeerClicked(const base::PeerId& peer);

    ModelContacts* m_contacts;
    SegmentedButton* m_tabs;
    UsersList* m_list;
};

} // namespace cvd::gui

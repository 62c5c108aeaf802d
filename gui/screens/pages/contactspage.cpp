/*
 * Shows the contacts of a context through one model that both the tabs and the search line filter.
 * A click on a row and Return in the search line meet in onPeerClicked, which closes the current
 * chat and opens the profile.
 */
#include "gui/screens/pages/contactspage.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "core/globalconfig.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/segmentedbutton.h"
#include "models/modelcontacts.h"
#include "models/modelusers.h"

namespace cvd::gui {

// The parameter hides the method of the same name and may be null, so this->context() is asked for
// the context the page really has. m_contacts is declared before m_list, which is built on it.
PageContacts::PageContacts(MainScreen* screen, base::Context* context)
    : MainScreenPageWithSearch(screen, context)
    , m_contacts(new ModelContacts(
          this->context() != nullptr ? this->context()->models().usersSearch.get() : nullptr, this))
    , m_tabs(new SegmentedButton(this, {tr("Private"), tr("Public")}, guiStyle().color(ColorSlot::Accent),
                                 guiStyle().color(ColorSlot::LightGreyBackground), px(5), px(7), 0, {}))
    , m_list(new UsersList(m_contacts, 0, this, this->context()))
{
    // Matches the first tab. The tab signal is connected only later, so the starting filter is set
    // by hand; without the PublicContacts feature the tabs are hidden and nothing in this page
    // changes it.
    m_contacts->setUserFilter(true, false);
    m_list->setEmptyText(tr("No contacts found"));
    addAction(tr("Add Contact"), StylePixmap(), [] { UiFacade::instance()->showAddContact(); });
    m_list->listView()->setAccessibleName(tr("Contacts"));
    if (config::hasFeature(config::Feature::PublicContacts)) {
        connect(m_tabs, &SegmentedButton::segmentSelected, this, [this](int index) {
            if (index == 1) {
                m_contacts->setUserFilter(false, true);
            } else {
                m_contacts->setUserFilter(true, false);
            }
        });
    } else {
        m_tabs->hide();
    }
    connect(m_list, &UsersList::peerClicked, this, &PageContacts::onPeerClicked);
    // Return in the search opens the first contact found, as a click on its row does.
    connect(searchField()->input(), &QLineEdit::returnPressed, this, [this] {
        // Rows that carry no user are passed over; with no user among the results, Return does
        // nothing.
        for (int row = 0; row < m_contacts->rowCount(); ++row) {
            if (auto* user = static_cast<base::CVUser*>(
                    m_contacts->index(row, 0).data(ModelUsers::UserRole).value<void*>())) {
                onPeerClicked(user->peerId());
                return;
            }
        }
    });
}

// The text is matched literally, so a dot or an asterisk stands for itself.
void PageContacts::onSearchTextChanged(const QString& query)
{
    m_contacts->setFilterFixedString(query);
}

// The id is looked up again in the context's model, and an unknown user is ignored. A user found
// also proves that the context is not null.
void PageContacts::onPeerClicked(const base::PeerId& peer)
{
    base::ContextModel* registry = context() != nullptr ? context()->model() : nullptr;
    base::CVUser* user = registry != nullptr ? registry->user(peer.id) : nullptr;
    if (user != nullptr) {
        // The chat beside the page closes: back from the profile returns to the contacts alone.
        context()->setCurrentPeer(base::PeerId());
        UiFacade::instance()->showPeerInfo(user, false);
    }
}

void PageContacts::layoutContent()
{
    const QRect r = contentRect();
    // isHidden() is true only after an explicit hide, whereas isVisible() would also be false
    // before the page is first shown, and the tabs would get no room.
    if (m_tabs->isHidden()) {
        m_list->setGeometry(r);
        return;
    }
    const int height = m_tabs->height();
    m_tabs->setGeometry(r.left() + px(10), r.top(), r.width() - px(20), height);
    // With px() at 1:1, a content of 300 by 500 and tabs 30 high, the list starts 42 below the top
    // and is 458 high.
    m_list->setGeometry(r.left(), r.top() + height + px(12), r.width(), r.height() - px(12) - height);
}

} // namespace cvd::gui

/*
 * Lets the user click one contact in a searchable list and passes it to a callback. The tabs only
 * switch the filter of the contacts model that the list shows; without the public contacts feature
 * they are hidden and the private filter set at the start stays. A click turns the peer's id into
 * a user through the context's model, runs the callback and finishes the dialog.
 */
#include "gui/calls/dialogs/contactspickerdialog.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "core/globalconfig.h"
#include "gui/screens/userslist.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/segmentedbutton.h"
#include "models/modelcontacts.h"

#include <utility>

namespace cvd::gui {

namespace {

constexpr int TabsGap = 16;

} // namespace

ContactsPickerDialog::ContactsPickerDialog(base::Context* context, const QString& title,
                                           std::function<void(base::CVUser*)> picked)
    : ContextDialog(context, title, QString(), QString(), makeDialogStyle(guiStyle(), 320, 0, 30, 30))
    , m_contacts(new ModelContacts(context != nullptr ? context->models().usersSearch.get() : nullptr, this))
    , m_picked(std::move(picked))
    , m_tabs(new SegmentedButton(this, {tr("Private"), tr("Public")}, guiStyle().color(ColorSlot::Accent),
                                 guiStyle().color(ColorSlot::LightGreyBackground), px(5), px(7), 0, {}))
    , m_list(new UsersList(m_contacts, UsersList::ShowSearch, this, context))
{
    setAccessibleName(title);
    m_contacts->setUserFilter(true, false);
    m_list->setEmptyText(tr("No contacts found"));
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
    connect(m_list, &UsersList::peerClicked, this, &ContactsPickerDialog::onPeerClicked);
}

void ContactsPickerDialog::onPeerClicked(const base::PeerId& peer)
{
    base::ContextModel* registry = model();
    // Both the model and the user can be missing; the dialog then still finishes, but the callback
    // is used up without being called.
    base::CVUser* user = registry != nullptr ? registry->user(peer.id) : nullptr;
    // Called at most once: a second click before the dialog is gone picks nothing.
    const auto picked = std::exchange(m_picked, {});
    if (user != nullptr && picked) {
        picked(user);
    }
    finish();
}

int ContactsPickerDialog::contentHeight() const
{
    // isHidden stays false for tabs whose dialog is not shown yet, where isVisible would be false
    // and drop them from the height. At a scale of 1, tabs of 30 over a list of 200 give 246.
    const int tabs = m_tabs->isHidden() ? 0 : m_tabs->height() + px(TabsGap);
    return m_list->preferredHeight() + tabs;
}

int ContactsPickerDialog::minimumContentHeight(int, int) const
{
    return contentHeight();
}

void ContactsPickerDialog::layoutContent()
{
    int top = 0;
    if (!m_tabs->isHidden()) {
        m_tabs->setGeometry(0, 0, width(), m_tabs->height());
        top = m_tabs->height() + px(TabsGap);
    }
    // Offset by the same tabs height and gap that contentHeight adds.
    m_list->setGeometry(0, top, width(), height() - top);
}

} // namespace cvd::gui

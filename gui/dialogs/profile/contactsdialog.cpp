#include "gui/dialogs/profile/contactsdialog.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/contextmodels.h"
#include "base/objects/cvuser.h"
#include "core/globalconfig.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/segmentedbutton.h"
#include "models/modelcontacts.h"

namespace cvd::gui {

namespace {

constexpr int Spacing = 16;
constexpr int MinimumRows = 4;

QAbstractItemModel* usersOf(base::Context* context)
{
    return context != nullptr ? context->models().usersSearch.get() : nullptr;
}

} // namespace

ContactsDialog::ContactsDialog()
    : ContextDialog(tr("Contacts"), tr("Add Contact"), tr("Close"),
                    makeDialogStyle(guiStyle(), 320, 0, 30, 30))
    , m_contacts(new ModelContacts(usersOf(context()), this))
    , m_kinds(new SegmentedButton(this, {tr("Private"), tr("Public")}, guiStyle().color(ColorSlot::Accent),
                                  guiStyle().color(ColorSlot::LightGreyBackground), px(5), px(7), 0, {}))
    , m_list(new UsersList(m_contacts, 1, this, context()))
{
    m_contacts->setUserFilter(true, false);
    m_list->setEmptyText(tr("No contacts found"));
    m_list->setAccessibleName(tr("Contacts"));
    m_list->listView()->setAccessibleName(m_list->accessibleName());
    m_kinds->setVisible(config::hasFeature(config::Feature::PublicContacts));
    connect(m_kinds, &SegmentedButton::segmentSelected, this,
            [this](int index) { m_contacts->setUserFilter(index == 0, index == 1); });
    connect(m_list, &UsersList::peerClicked, this, &ContactsDialog::onPeerClicked);
}

ContactsDialog::~ContactsDialog()
{
    m_contacts->blockSignals(true);
}

void ContactsDialog::onPeerClicked(const base::PeerId& peer)
{
    base::CVUser* user = context() != nullptr ? context()->model()->user(peer.id) : nullptr;
    if (user != nullptr) {
        UiFacade::instance()->showPeerInfo(user, false);
    }
    finish();
}

bool ContactsDialog::apply()
{
    UiFacade::instance()->showAddContact();
    return true;
}

int ContactsDialog::contentHeight() const
{
    const int list = qMax(m_list->preferredHeight(), m_list->heightForRows(MinimumRows));
    return m_kinds->isHidden() ? list : list + m_kinds->sizeHint().height() + px(Spacing);
}

void ContactsDialog::layoutContent()
{
    int top = 0;
    if (!m_kinds->isHidden()) {
        m_kinds->adjustSize();
        m_kinds->move((contentWidth() - m_kinds->width()) / 2, 0);
        top = m_kinds->height() + px(Spacing);
    }
    m_list->setGeometry(0, top, contentWidth(), contentHeight() - top);
}

} // namespace cvd::gui

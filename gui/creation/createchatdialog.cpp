/*
 * Adds a group's title, public box and member list to the stepped creation dialog. Step 0 leads to
 * the link step only for a public group and otherwise straight to step 2, the members, from which
 * the request is sent. Values entered earlier stay in their hidden widgets until create() reads
 * them. The base class tracks the pending request and handles its answer.
 */
#include "gui/creation/createchatdialog.h"

#include "base/api/aliaschecker.h"
#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/screens/userslist.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelcontacts.h"

namespace cvd::gui {

namespace {

constexpr int Gap = 12;
constexpr int ListGap = 16;

// Gives the contact model its source, or null when there is no active context, so the dialog can
// still be constructed.
QAbstractItemModel* usersOf(base::Context* context)
{
    return context != nullptr ? context->models().usersSearch.get() : nullptr;
}

} // namespace

// The contact model must be initialized before the member list that is built on it; the
// declaration order in the class ensures this.
CreateChatDialog::CreateChatDialog()
    : CreateConversationDialog(AliasChecker::NewChat)
    , m_contacts(new ModelContacts(usersOf(context()), this))
    , m_title(makeDialogInput(this, tr("Title"), false, config::serverConfig().maxChatTitleLength))
    , m_public(new Checkbox(this, tr("Public Group"), StyleFont(px(14), 0, 0), px(16)))
    , m_membersLabel(
          new Label(this, tr("ADD MEMBERS"), StyleFont(px(13), 0, QStringLiteral("Open Sans Semibold"))))
    , m_members(new UsersList(m_contacts, UsersList::ShowSearch | UsersList::Selectable, this, context()))
{
    // Leaves the user's own entry out of the people offered as members. An id of 0 is not passed
    // on as an exclusion.
    if (context() != nullptr && context()->model()->selfId() != 0) {
        m_contacts->setExcludedUsers({context()->model()->selfId()});
    }
    m_members->listView()->setAccessibleName(tr("Members"));
    connect(m_title, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    connect(m_members, &UsersList::selectionChanged, this, &CreateChatDialog::onMembersSelectionChanged);
    setStep(0);
}

// The step indexes the titles array directly, so it must be 0, 1 or 2; a further step needs its
// own title there. The titles are only marked for translation in the array and translated by tr()
// on each call.
QWidget* CreateChatDialog::showStep(int step)
{
    m_title->setVisible(step == 0);
    m_public->setVisible(step == 0);
    linkInput()->setVisible(step == LinkStep);
    m_membersLabel->setVisible(step == 2);
    m_members->setVisible(step == 2);
    static const char* const titles[] = {QT_TR_NOOP("Create Group"), QT_TR_NOOP("Group Link"),
                                         QT_TR_NOOP("Group Members")};
    setTitle(tr(titles[step]));
    if (step == 0) {
        return m_title;
    }
    if (step == LinkStep) {
        return linkInput();
    }
    return m_members;
}

bool CreateChatDialog::validate()
{
    switch (step()) {
    case 0:
        return !m_title->text().isEmpty();
    case LinkStep:
        return checker()->isValid();
    case 2:
        // Only this step sends a request, so it alone has to refuse a press while one is pending.
        // At least one member must be selected.
        return !isCreating() && !m_members->selection().isEmpty();
    default:
        return false;
    }
}

bool CreateChatDialog::apply()
{
    switch (step()) {
    case 0:
        // The box decides the path: ticked goes 0, 1, 2, unticked goes 0, 2 and skips the link.
        setStep(m_public->isChecked() ? LinkStep : 2);
        return false;
    case LinkStep:
        setStep(2);
        return false;
    case 2:
        create();
        return false;
    default:
        return false;
    }
}

void CreateChatDialog::create()
{
    // The box picks the request again here, matching the path taken in apply(). The link text is
    // passed only for a public group.
    send([this](base::ApiWrapper* api, base::ApiWrapper::Done done) {
        if (m_public->isChecked()) {
            api->createPublicChat(m_title->text(), m_members->selection(), linkInput()->text(), done);
        } else {
            api->createChat(m_title->text(), m_members->selection(), done);
        }
    });
}

// Shows the number of selected members in the label, such as "ADD MEMBERS (3)" for three, and
// drops the brackets at zero. The label is resized at once because its text width changes without
// a new layout. The button is refreshed because validate() needs a non-empty selection.
void CreateChatDialog::onMembersSelectionChanged()
{
    const qsizetype count = m_members->selection().size();
    m_membersLabel->setText(count > 0
                                ? tr("ADD MEMBERS (%0)").replace(QStringLiteral("%0"), QString::number(count))
                                : tr("ADD MEMBERS"));
    m_membersLabel->resize(m_membersLabel->sizeHint());
    updateAcceptButton();
}

int CreateChatDialog::contentHeight() const
{
    if (step() == 2) {
        return m_membersLabel->sizeHint().height() + m_members->preferredHeight() + 2 * px(ListGap);
    }
    if (step() == LinkStep) {
        return linkStepHeight();
    }
    return m_public->sizeHint().height() + m_title->sizeHint().height() + 2 * px(Gap);
}

void CreateChatDialog::layoutContent()
{
    const int w = contentWidth();
    switch (step()) {
    case 0:
        m_title->setGeometry(0, 0, w, m_title->sizeHint().height());
        m_public->resize(m_public->sizeHint());
        m_public->move(0, m_title->geometry().bottom() + 2 * px(Gap));
        break;
    case LinkStep:
        layoutLinkStep();
        break;
    default:
        m_membersLabel->resize(m_membersLabel->sizeHint());
        m_membersLabel->move(0, 0);
        // The label sits at 0, so bottom() + 1 equals its height. The list starts one ListGap
        // below and takes the remaining height, which makes it end at the dialog's own height().
        m_members->setGeometry(0, m_membersLabel->geometry().bottom() + 1 + px(ListGap), w,
                               height() - px(ListGap) - m_membersLabel->height());
        break;
    }
}

} // namespace cvd::gui

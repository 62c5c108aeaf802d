#include "gui/creation/createchatdialog.h"

#include "base/api/aliaschecker.h"
#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/creation/aliasfield.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelcontacts.h"

#include <QPointer>

namespace cvd::gui {

namespace {

constexpr int Gap = 12;
constexpr int ListGap = 16;

QAbstractItemModel* usersOf(base::Context* context)
{
    return context != nullptr ? context->models().usersSearch.get() : nullptr;
}

} // namespace

CreateChatDialog::CreateChatDialog()
    : ContextDialog(tr("Next"), tr("Close"), makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_contacts(new ModelContacts(usersOf(context()), this))
    , m_checker(new AliasChecker(AliasChecker::NewChat, this))
    , m_title(makeDialogInput(this, tr("Title"), false, config::serverConfig().maxChatTitleLength))
    , m_public(new Checkbox(this, tr("Public Group"), StyleFont(px(14), 0, 0), px(16)))
    , m_link(makeAliasInput(this, context() != nullptr ? context()->organizationId() : 0))
    , m_membersLabel(
          new Label(this, tr("ADD MEMBERS"), StyleFont(px(13), 0, QStringLiteral("Open Sans Semibold"))))
    , m_members(new UsersList(m_contacts, UsersList::ShowSearch | UsersList::Selectable, this, context()))
{
    if (context() != nullptr && context()->model()->selfId() != 0) {
        m_contacts->setExcludedUsers({context()->model()->selfId()});
    }
    m_members->listView()->setAccessibleName(tr("Members"));
    connect(m_title, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    connect(m_link, &QLineEdit::textChanged, m_checker, &AliasChecker::check);
    connect(m_members, &UsersList::selectionChanged, this, &CreateChatDialog::onMembersSelectionChanged);
    connect(m_checker, &AliasChecker::stateChanged, this, &CreateChatDialog::onCheckerStateChanged);
    setStep(0);
}

void CreateChatDialog::setStep(int step)
{
    m_step = step;
    m_title->setVisible(step == 0);
    m_public->setVisible(step == 0);
    m_link->setVisible(step == 1);
    m_membersLabel->setVisible(step == 2);
    m_members->setVisible(step == 2);
    static const char* const titles[] = {QT_TR_NOOP("Create Group"), QT_TR_NOOP("Group Link"),
                                         QT_TR_NOOP("Group Members")};
    setTitle(tr(titles[step]));
    QWidget* first = m_members;
    if (step == 0) {
        first = m_title;
    } else if (step == 1) {
        first = m_link;
    }
    setFocusProxy(first);
    first->setFocus(Qt::OtherFocusReason);
    relayout();
    updateAcceptButton();
    refade();
}

bool CreateChatDialog::validate()
{
    switch (m_step) {
    case 0:
        return !m_title->text().isEmpty();
    case 1:
        return m_checker->isValid();
    case 2:
        return !m_creating && !m_members->selection().isEmpty();
    default:
        return false;
    }
}

bool CreateChatDialog::apply()
{
    switch (m_step) {
    case 0:
        setStep(m_public->isChecked() ? 1 : 2);
        return false;
    case 1:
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
    base::Context* own = context();
    if (own == nullptr || m_creating) {
        return;
    }
    m_creating = true;
    setBusy(true);
    QPointer<CreateChatDialog> self(this);
    auto done = [self](bool created) {
        if (self.isNull()) {
            return;
        }
        self->m_creating = false;
        if (created) {
            self->finish();
            return;
        }
        self->setBusy(false);
        self->updateAcceptButton();
        UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
    };
    if (m_public->isChecked()) {
        own->apiWrapper()->createPublicChat(m_title->text(), m_members->selection(), m_link->text(), done);
    } else {
        own->apiWrapper()->createChat(m_title->text(), m_members->selection(), done);
    }
}

void CreateChatDialog::onMembersSelectionChanged()
{
    const qsizetype count = m_members->selection().size();
    m_membersLabel->setText(count > 0
                                ? tr("ADD MEMBERS (%0)").replace(QStringLiteral("%0"), QString::number(count))
                                : tr("ADD MEMBERS"));
    m_membersLabel->resize(m_membersLabel->sizeHint());
    updateAcceptButton();
}

void CreateChatDialog::onCheckerStateChanged()
{
    m_link->setAccessibleDescription(aliasStatusText(m_checker->state()));
    updateAcceptButton();
    update();
}

int CreateChatDialog::contentHeight() const
{
    if (m_step == 2) {
        return m_membersLabel->sizeHint().height() + m_members->preferredHeight() + 2 * px(ListGap);
    }
    if (m_step == 1) {
        return m_link->sizeHint().height() + StyleFont(px(14), 0, 0)->height + px(ListGap);
    }
    return m_public->sizeHint().height() + m_title->sizeHint().height() + 2 * px(Gap);
}

void CreateChatDialog::layoutContent()
{
    const int w = contentWidth();
    switch (m_step) {
    case 0:
        m_title->setGeometry(0, 0, w, m_title->sizeHint().height());
        m_public->resize(m_public->sizeHint());
        m_public->move(0, m_title->geometry().bottom() + 2 * px(Gap));
        break;
    case 1:
        m_link->setGeometry(0, 0, w, m_link->sizeHint().height());
        break;
    default:
        m_membersLabel->resize(m_membersLabel->sizeHint());
        m_membersLabel->move(0, 0);
        m_members->setGeometry(0, m_membersLabel->geometry().bottom() + 1 + px(ListGap), w,
                               height() - px(ListGap) - m_membersLabel->height());
        break;
    }
}

void CreateChatDialog::paintContent(QPainter& painter)
{
    if (m_step == 1) {
        paintAliasStatus(painter, m_checker->state(), m_link);
    }
}

} // namespace cvd::gui

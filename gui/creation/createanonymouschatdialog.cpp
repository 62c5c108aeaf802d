/*
 * Collects the details of an anonymous group and sends one creation request, with a link step in
 * between only when the public box is ticked. The validation, layout and painting overrides branch
 * on m_step, which setStep changes before it refreshes visibility, focus, layout and the accept
 * button. The request is answered later through a callback, and m_creating marks the time in
 * between.
 */
#include "gui/creation/createanonymouschatdialog.h"

#include "base/api/aliaschecker.h"
#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvanonymouschat.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/creation/aliasfield.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

#include <QPointer>

namespace cvd::gui {

namespace {

constexpr int Gap = 12;

Checkbox* makeBox(QWidget* parent, const QString& text)
{
    return new Checkbox(parent, text, StyleFont(px(14), 0, 0), px(16));
}

} // namespace

CreateAnonymousChatDialog::CreateAnonymousChatDialog()
    : ContextDialog(tr("Next"), tr("Close"), makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_checker(new AliasChecker(AliasChecker::NewAnonymousChat, this))
    , m_title(makeDialogInput(this, tr("Title"), false, config::serverConfig().maxChatTitleLength))
    , m_ownerName(makeDialogInput(this, tr("Owner Name"), false, -1))
    , m_public(makeBox(this, tr("Public Group")))
    , m_temporaryUsers(makeBox(this, tr("Allow temporary users")))
    , m_link(makeAliasInput(this, base::ContextMember::context() != nullptr
                                      ? base::ContextMember::context()->organizationId()
                                      : 0))
{
    connect(m_title, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    connect(m_ownerName, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    // Typing in the link only drives the checker. The accept button follows the checker's state
    // change, because validate() asks the checker and not the text in the link step.
    connect(m_link, &QLineEdit::textChanged, m_checker, &AliasChecker::check);
    connect(m_checker, &AliasChecker::stateChanged, this, [this] {
        m_link->setAccessibleDescription(aliasStatusText(m_checker->state()));
        updateAcceptButton();
        update();
    });
    setStep(0);
}

// m_step is set first because contentHeight(), layoutContent() and validate() depend on it. The
// inputs are shown and hidden before the focus moves, so it lands on one that belongs to the new
// step.
void CreateAnonymousChatDialog::setStep(int step)
{
    m_step = step;
    m_title->setVisible(step == 0);
    m_ownerName->setVisible(step == 0);
    m_public->setVisible(step == 0);
    m_temporaryUsers->setVisible(step == 0);
    m_link->setVisible(step == 1);
    setTitle(step == 0 ? tr("Create Anonymous Group") : tr("Group Link"));
    LineInput* first = step == 0 ? m_title : m_link;
    setFocusProxy(first);
    first->setFocus(Qt::OtherFocusReason);
    relayout();
    updateAcceptButton();
    refade();
}

bool CreateAnonymousChatDialog::validate()
{
    // While the group is being created a second press would create a second group.
    if (m_creating) {
        return false;
    }
    if (m_step == 0) {
        return !m_title->text().isEmpty() && !m_ownerName->text().isEmpty();
    }
    return m_checker->isValid();
}

// Returns false on both paths: the first press may only move to the link step, and after a request
// the dialog has to stay until the answer's handler calls finish().
bool CreateAnonymousChatDialog::apply()
{
    if (m_step == 0 && m_public->isChecked()) {
        setStep(1);
        return false;
    }
    create();
    return false;
}

void CreateAnonymousChatDialog::create()
{
    base::Context* own = base::ContextMember::context();
    if (own == nullptr) {
        return;
    }
    setBusy(true);
    m_creating = true;
    // The answer can arrive after the dialog is gone. The guarded pointer turns null then, and the
    // handler leaves without touching any member.
    QPointer<CreateAnonymousChatDialog> self(this);
    auto created = [self](base::anonymous::CVAnonymousChat* chat) {
        if (self.isNull()) {
            return;
        }
        // Cleared before the accept button is refreshed, since validate() refuses everything while
        // m_creating is set.
        self->m_creating = false;
        self->setBusy(false);
        self->updateAcceptButton();
        // A null chat means nothing was created; the dialog then stays open with its input and can
        // send again.
        if (chat != nullptr) {
            UiFacade::instance()->showPeerInfo(chat, false);
            self->finish();
        }
    };
    // Being in step 1 stands for a public group here, because apply() goes there only with the box
    // ticked.
    own->apiWrapper()->createGroupAnonymousChat(m_title->text(), m_ownerName->text(), m_step == 1,
                                                m_link->text(), m_temporaryUsers->isChecked(), created);
}

int CreateAnonymousChatDialog::contentHeight() const
{
    // The two checkboxes are hidden in this step. Their heights merely reserve room under the
    // link, where the status word is painted.
    if (m_step == 1) {
        return m_link->sizeHint().height() + m_temporaryUsers->sizeHint().height() +
               m_public->sizeHint().height() + 4 * px(Gap);
    }
    return m_title->sizeHint().height() + m_ownerName->sizeHint().height() + m_public->sizeHint().height() +
           m_temporaryUsers->sizeHint().height() + 6 * px(Gap);
}

void CreateAnonymousChatDialog::layoutContent()
{
    const int w = contentWidth();
    if (m_step == 1) {
        m_link->setGeometry(0, 0, w, m_link->sizeHint().height());
        return;
    }
    m_title->setGeometry(0, 0, w, m_title->sizeHint().height());
    // QRect::bottom() is top + height - 1. With px(12) = 12, a title 40 pixels high has its bottom
    // at 39, so the next field starts at 39 + 24 = 63. Three such double gaps make up the 6 *
    // px(Gap) in contentHeight().
    m_ownerName->setGeometry(0, m_title->geometry().bottom() + 2 * px(Gap), w,
                             m_ownerName->sizeHint().height());
    m_public->resize(m_public->sizeHint());
    m_public->move(0, m_ownerName->geometry().bottom() + 2 * px(Gap));
    m_temporaryUsers->resize(m_temporaryUsers->sizeHint());
    m_temporaryUsers->move(0, m_public->geometry().bottom() + 2 * px(Gap));
}

void CreateAnonymousChatDialog::paintContent(QPainter& painter)
{
    if (m_step == 1) {
        paintAliasStatus(painter, m_checker->state(), m_link);
    }
}

} // namespace cvd::gui

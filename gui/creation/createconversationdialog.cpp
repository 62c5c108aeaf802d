/*
 * Holds what the stepped creation dialogs share: the step number, the checked link input and a
 * single pending request. A subclass supplies showStep() and calls setStep() from its own
 * constructor, then passes its request to send(). Link edits go to the checker, whose state
 * changes update the accessible text, button and painted word.
 */
#include "gui/creation/createconversationdialog.h"

#include "base/context/context.h"
#include "gui/creation/aliasfield.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

#include <QPointer>

namespace cvd::gui {

namespace {

constexpr int StatusGap = 16;

} // namespace

CreateConversationDialog::CreateConversationDialog(AliasChecker::NewConversation conversation)
    : ContextDialog(tr("Next"), tr("Close"), makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_checker(new AliasChecker(conversation, this))
    , m_link(makeAliasInput(this, context() != nullptr ? context()->organizationId() : 0))
{
    connect(m_link, &QLineEdit::textChanged, m_checker, &AliasChecker::check);
    connect(m_checker, &AliasChecker::stateChanged, this, &CreateConversationDialog::onCheckerStateChanged);
}

void CreateConversationDialog::setStep(int step)
{
    m_step = step;
    QWidget* first = showStep(step);
    setFocusProxy(first);
    first->setFocus(Qt::OtherFocusReason);
    relayout();
    updateAcceptButton();
    refade();
}

void CreateConversationDialog::send(
    const std::function<void(base::ApiWrapper*, base::ApiWrapper::Done)>& request)
{
    base::Context* own = context();
    // A second press while a request is pending is dropped here, whatever the subclass's
    // validate() says.
    if (own == nullptr || m_creating) {
        return;
    }
    m_creating = true;
    setBusy(true);
    QPointer<CreateConversationDialog> self(this);
    request(own->apiWrapper(), [self](bool created) {
        if (self.isNull()) {
            return;
        }
        // The pending mark is cleared before the button is refreshed because the subclasses'
        // validate() reads it. Only a refusal lifts the busy state; success goes straight to
        // finish().
        self->m_creating = false;
        if (created) {
            self->finish();
            return;
        }
        self->setBusy(false);
        self->updateAcceptButton();
        UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
    });
}

void CreateConversationDialog::onCheckerStateChanged()
{
    m_link->setAccessibleDescription(aliasStatusText(m_checker->state()));
    updateAcceptButton();
    update();
}

int CreateConversationDialog::linkStepHeight() const
{
    // Must use the same font size and gap as paintAliasStatus(), otherwise the status word no
    // longer fits the reserved height.
    return m_link->sizeHint().height() + StyleFont(px(14), 0, 0)->height + px(StatusGap);
}

void CreateConversationDialog::layoutLinkStep()
{
    m_link->setGeometry(0, 0, contentWidth(), m_link->sizeHint().height());
}

void CreateConversationDialog::paintContent(QPainter& painter)
{
    if (m_step == LinkStep) {
        paintAliasStatus(painter, m_checker->state(), m_link);
    }
}

} // namespace cvd::gui

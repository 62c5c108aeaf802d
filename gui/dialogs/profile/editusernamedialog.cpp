#include "gui/dialogs/profile/editusernamedialog.h"

#include "base/api/aliaschecker.h"
#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/dialogs/profile/aliasstatus.h"
#include "gui/dialogs/profile/requestoutcome.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"

#include <QRegularExpressionValidator>

namespace cvd::gui {

EditUsernameDialog::EditUsernameDialog(const QString& currentUsername)
    : ContextDialog(tr("Edit Username"), tr("Save"), tr("Close"), makeDialogStyle(guiStyle(), 300, 0, 30, 30))
    , m_checker(new AliasChecker(currentUsername, this))
    , m_input(makeDialogInput(this, tr("Username"), false, config::serverConfig().maxAliasLength))
{
    m_input->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[a-zA-Z0-9_]+$")), m_input));
    m_input->setText(currentUsername);
    connect(m_input, &QLineEdit::textChanged, m_checker, &AliasChecker::check);
    connect(m_checker, &AliasChecker::stateChanged, this, [this] {
        m_input->setAccessibleDescription(aliasStatusLine(*m_checker));
        updateAcceptButton();
        update();
    });
    setFocusProxy(m_input);
}

bool EditUsernameDialog::validate()
{
    return m_checker->isValid() || m_checker->state() == AliasChecker::Failed;
}

bool EditUsernameDialog::apply()
{
    switch (m_checker->state()) {
    case AliasChecker::Available:
    case AliasChecker::Cleared: {
        const base::CVUser* self = context() != nullptr ? context()->model()->selfUser() : nullptr;
        if (self == nullptr || m_input->text() == self->alias()) {
            return true;
        }
        setBusy(true);
        context()->apiWrapper()->updateUserAlias(m_input->text(), requestOutcome(this));
        return false;
    }
    case AliasChecker::Unchanged:
        return true;
    case AliasChecker::Failed:
        m_checker->retry();
        return false;
    default:
        m_input->setError(true, QString());
        return false;
    }
}

int EditUsernameDialog::contentHeight() const
{
    return m_input->sizeHint().height() + aliasStatusHeight();
}

void EditUsernameDialog::layoutContent()
{
    m_input->setGeometry(0, 0, contentWidth(), m_input->sizeHint().height());
}

void EditUsernameDialog::paintContent(QPainter& painter)
{
    paintAliasStatus(painter, *m_checker, m_input->geometry().bottomLeft());
}

} // namespace cvd::gui

/*
 * Feeds each edit of the alias to a checker and lets the checker's state drive the status text,
 * the accept button and what saving does. The subclass supplies checker and input through
 * factories and does the sending, whose result comes back through a callback.
 */
#include "gui/dialogs/profile/aliasdialog.h"

#include "base/api/aliaschecker.h"
#include "gui/dialogs/profile/aliasstatus.h"
#include "gui/dialogs/profile/requestoutcome.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"

#include <QRegularExpressionValidator>

namespace cvd::gui {

AliasDialog::AliasDialog(const QString& title, int width, const QString& currentAlias,
                         const MakeChecker& makeChecker, const MakeInput& makeInput)
    : ContextDialog(title, tr("Save"), tr("Close"), makeDialogStyle(guiStyle(), width, 0, 30, 30))
    , m_checker(makeChecker(this))
    , m_input(makeInput(this))
{
    m_input->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[a-zA-Z0-9_]+$")), m_input));
    // Set before the connection below, so filling in the current alias does not start a check.
    m_input->setText(currentAlias);
    connect(m_input, &QLineEdit::textChanged, m_checker, &AliasChecker::check);
    connect(m_checker, &AliasChecker::stateChanged, this, [this] {
        m_input->setAccessibleDescription(aliasStatusLine(*m_checker));
        updateAcceptButton();
        update();
    });
    setFocusProxy(m_input);
}

// A failed check also enables the button, because pressing it is how the check is repeated.
bool AliasDialog::validate()
{
    return m_checker->isValid() || m_checker->state() == AliasChecker::Failed;
}

bool AliasDialog::apply()
{
    switch (m_checker->state()) {
    case AliasChecker::Available:
    case AliasChecker::Cleared:
        if (!hasChange(m_input->text())) {
            return true;
        }
        // Stays open while the request runs; the outcome callback takes over from here.
        setBusy(true);
        send(m_input->text(), requestOutcome(this));
        return false;
    case AliasChecker::Unchanged:
        return true;
    case AliasChecker::Failed:
        m_checker->retry();
        return false;
    // The remaining states, such as occupied or too short, mark the input and send nothing.
    default:
        m_input->setError(true, QString());
        return false;
    }
}

// The status is painted rather than being a widget, so its height is added by hand.
int AliasDialog::contentHeight() const
{
    return m_input->sizeHint().height() + aliasStatusHeight();
}

void AliasDialog::layoutContent()
{
    m_input->setGeometry(0, 0, contentWidth(), m_input->sizeHint().height());
}

void AliasDialog::paintContent(QPainter& painter)
{
    paintAliasStatus(painter, *m_checker, m_input->geometry().bottomLeft());
}

} // namespace cvd::gui

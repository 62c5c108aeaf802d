/*
 * Asks for a display name, filled in from the user's own, and joins the group with it. apply first
 * checks that the group can be joined, then picks the request by the kind of group. Both requests
 * share one handler, which shows the chat and finishes the dialog or reports an error and lets the
 * user try again with the typed name.
 */
#include "gui/creation/joinanonymouschatdialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvchatpeer.h"
#include "base/objects/cvuser.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"

#include <QPointer>
#include <QStringList>

namespace cvd::gui {

// The group is read in the first initializer and so must not be null. It is held as a plain
// pointer and used again when the answer arrives, so it must outlive the dialog.
JoinAnonymousChatDialog::JoinAnonymousChatDialog(base::CVChatPeer* group)
    : ContextDialog(group->context(), tr("Join the anonymous group"), tr("Join"), tr("Cancel"),
                    makeDialogStyle(guiStyle(), 300, 0, 30, 30))
    , m_group(group)
    , m_name(makeDialogInput(this, tr("Your name"), false, config::serverConfig().maxFirstNameLength))
{
    m_name->setMandatory(true);
    m_name->setText(ownName(base::ContextMember::context()));
    connect(m_name, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    setFocusProxy(m_name);
}

QString JoinAnonymousChatDialog::ownName(const base::Context* context)
{
    const base::CVUser* self = context != nullptr ? context->model()->selfUser() : nullptr;
    if (self == nullptr) {
        return QString();
    }
    QStringList parts;
    // Empty parts are left out so that join adds no stray space: "Ann" with an empty last name
    // gives "Ann", not "Ann ".
    for (const QString& part : {self->firstName(), self->lastName()}) {
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    return parts.join(u' ');
}

bool JoinAnonymousChatDialog::validate()
{
    return !m_name->text().isEmpty() && !m_joining;
}

bool JoinAnonymousChatDialog::apply()
{
    // Checked before the dialog turns busy, so a refusal leaves it ready for use with nothing to
    // undo.
    if (!m_group->canJoin()) {
        UiFacade::instance()->showErrorMessage(tr("Unable to join this group"), QString());
        return false;
    }
    base::Context* own = base::ContextMember::context();
    if (own == nullptr) {
        return false;
    }
    setBusy(true);
    m_joining = true;
    // The context's wrapper may answer after the dialog is gone, and the guard drops such an
    // answer.
    QPointer<JoinAnonymousChatDialog> self(this);
    auto done = [self](bool joined) {
        if (self.isNull()) {
            return;
        }
        // Cleared for both outcomes, since validate would otherwise keep refusing after a failed
        // attempt.
        self->m_joining = false;
        if (joined) {
            UiFacade::instance()->showPeerHistory(self->m_group);
            self->finish();
            return;
        }
        UiFacade::instance()->showErrorMessage(tr("An error occured. Please try again."), QString());
        self->setBusy(false);
    };
    // A public group is joined by the group itself, any other by its invite token.
    if (m_group->isPublic()) {
        own->apiWrapper()->joinPublicAnonymousConversation(m_group, m_name->text(), done);
    } else {
        own->apiWrapper()->joinAnonymousConversationByToken(m_group->inviteToken(), m_name->text(), done);
    }
    return false;
}

int JoinAnonymousChatDialog::contentHeight() const
{
    return m_name->sizeHint().height();
}

void JoinAnonymousChatDialog::layoutContent()
{
    m_name->setGeometry(0, 0, contentWidth(), m_name->sizeHint().height());
}

} // namespace cvd::gui

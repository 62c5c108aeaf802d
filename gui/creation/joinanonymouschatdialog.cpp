#include "gui/creation/joinanonymouschatdialog.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvchatpeer.h"
#include "base/objects/cvuser.h"
#include "core/applog.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/tl.h"

#include <QStringList>

namespace cvd::gui {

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
    for (const QString& part : {self->firstName(), self->lastName()}) {
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    return parts.join(u' ');
}

IOrganizationContext* JoinAnonymousChatDialog::context() const
{
    return base::ContextMember::context();
}

bool JoinAnonymousChatDialog::validate()
{
    return !m_name->text().isEmpty() && !hasPendingRequests();
}

bool JoinAnonymousChatDialog::apply()
{
    if (!m_group->canJoin()) {
        UiFacade::instance()->showErrorMessage(tr("Unable to join this group"), QString());
        return false;
    }
    setBusy(true);
    tl::Ptr<tl::core::CVLRequest> request;
    const char* label =
        m_group->isPublic() ? "TLPJoinPublicAnonymousConversation" : "TLPJoinAnonymousConversationByToken";
    if (m_group->isPublic()) {
        request = tl::Ptr<tl::anonymous::TLPJoinPublicAnonymousConversation>::create(m_group->peerId().id,
                                                                                     m_name->text());
    } else {
        request = tl::Ptr<tl::anonymous::TLPJoinAnonymousConversationByToken>::create(m_group->inviteToken(),
                                                                                      m_name->text());
    }
    send(request,
         rpc::RpcCallbackEx<tl::CVLVoid>::create(
             [this](const tl::CVLVoid&) {
                 UiFacade::instance()->showPeerHistory(m_group);
                 finish();
             },
             [this, label](const Error& error) {
                 AppLog::instance()->write(nullptr, 3, true, 0, label, error.toString());
                 UiFacade::instance()->showErrorMessage(tr("An error occured. Please try again."), QString());
                 setBusy(false);
             }),
         {5000, 3}, 0);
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

#include "base/context/contextkinds.h"

#include "base/api/apiwrapper.h"
#include "base/context/contextimpl.h"
#include "base/context/tempcontextimpl.h"
#include "base/manager/cvappmanager.h"
#include "core/applog.h"

namespace cvd::base {

ContextKinds::ContextKinds(CVAppManager* manager)
    : m_manager(manager)
{
    m_manager->setContextFactories(
        [](CVOrganization* organization) -> Context* { return new ContextImpl(organization); },
        [](qint32 organizationId, const QString& token) -> Context* {
            return new TempContextImpl(organizationId, token);
        });
    m_manager->setLinkOpener(this);
}

ContextKinds::~ContextKinds()
{
    m_manager->setLinkOpener(nullptr);
    m_manager->setContextFactories({}, {});
}

void ContextKinds::getInvitationInfo(Context* context, bool isMeeting, const QString& token,
                                     InfoResult result, ErrorResult error)
{
    context->apiWrapper()->getCallInvitationInfo(isMeeting, token, std::move(result), std::move(error));
}

void ContextKinds::openChatInvitation(Context* context, const QString& token)
{
    context->apiWrapper()->getInvitationInfo(token);
}

void ContextKinds::resolveAlias(Context* context, const QString& token)
{
    context->apiWrapper()->resolveAlias(token);
}

void ContextKinds::startMeeting(Context* temporaryContext, bool isMeeting, const QString& token)
{
    if (auto* guest = qobject_cast<TempContextImpl*>(temporaryContext)) {
        guest->startMeeting(isMeeting, token);
        return;
    }
    log(nullptr, LogLevel::Error, 0, "startMeeting() the context is not a guest's");
}

} // namespace cvd::base

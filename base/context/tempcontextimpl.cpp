/*
 * Holds one meeting manager at a time for a guest's context: a new link, a cancel and destruction
 * each drop the old manager.
 */
#include "base/context/tempcontextimpl.h"

#include "base/context/contextmodel.h"
#include "base/context/tempmeetingmanager.h"
#include "base/updates/transientupdateshandler.h"
#include "base/updates/userupdateshandler.h"

namespace cvd::base {

TempContextImpl::TempContextImpl(qint32 organizationId, const QString& organizationToken)
    : m_organizationId(organizationId)
{
    setOrganizationToken(organizationToken);
    setUpdatesHandlers(std::make_unique<UserUpdatesHandler>(this),
                       std::make_unique<TransientUpdatesHandler>(this));
}

TempContextImpl::~TempContextImpl()
{
    // Done in the body, while the other members and the Context base are still whole, since the
    // manager was given this context.
    m_meetingManager.reset();
}

void TempContextImpl::startMeeting(bool isMeetingLink, const QString& token)
{
    // The old manager goes first, so that its answers and timer cannot reach the new one's screens.
    m_meetingManager.reset();
    m_meetingManager = std::make_unique<TempMeetingManager>(isMeetingLink, token, this);
    // Started only once it is stored, so meetingManager() already returns it while start() runs.
    m_meetingManager->start();
}

void TempContextImpl::cancelRequests()
{
    m_meetingManager.reset();
}

bool TempContextImpl::knowsPeer(const PeerId& peer) const
{
    return model()->peer(peer) != nullptr;
}

} // namespace cvd::base

#include "devserver/business/organizationdirectory.h"

#include "devserver/readrequest.h"
#include "tl/generated/organization.h"
#include "tl/generated/server/tlserver.h"

namespace cvd::devserver {

OrganizationDirectory::OrganizationDirectory(FixtureTable* fixtures)
{
    fixtures->setHandler(
        tl::organization::TLPSearchOrganizations::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<tl::organization::TLPSearchOrganizations>(call);
            const QString query = request.query.toQString();
            if (DevServer::Reply fault =
                    m_organizations.takeSearch(query, request.offset.value, request.limit.value);
                fault.kind == DevServer::Reply::Error) {
                return fault;
            }
            const auto page = m_organizations.page(query, request.offset.value, request.limit.value);
            auto response = tl::Ptr<tl::organization::TL_searchOrganizationsResponse>::create();
            response->organizations.append(page.items);
            response->moreAvailable = page.more;
            return DevServer::Reply::result(response);
        });
}

} // namespace cvd::devserver

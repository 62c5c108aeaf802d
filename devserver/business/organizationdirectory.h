#pragma once

#include "devserver/fixturetable.h"
#include "devserver/pagedsearch.h"
#include "tl/core/tlptr.h"

namespace tl::organization {
class TLOrganization;
}

namespace cvd::devserver {

// The server's organizations search: organizations listed with the names they are found by,
// answered a page at a time in the listed order. Faults are data.
class OrganizationDirectory
{
public:
    explicit OrganizationDirectory(FixtureTable* fixtures);

    void add(const QString& names, tl::Ptr<tl::organization::TLOrganization> organization)
    {
        m_organizations.add(names, std::move(organization));
    }
    void fail(qint32 errorCode, int times = 1) { m_organizations.fail(errorCode, times); }

    // "<query> <offset> <limit>" of every request in order; failed ones start with "failed ".
    const QStringList& events() const { return m_organizations.events(); }

private:
    PagedSearch<tl::Ptr<tl::organization::TLOrganization>> m_organizations;
};

} // namespace cvd::devserver

#pragma once

#include "devserver/fixturetable.h"
#include "devserver/pagedsearch.h"
#include "tl/core/tlptr.h"

namespace tl {
class TLUser;
}
namespace tl::business {
class TL_businessCard;
}

namespace cvd::devserver {

// The server's business searches: cards listed with the names they are found by and the user
// behind each, answered ten at a time in the listed order. The advanced search also keeps to the
// categories asked for, to cards whose address holds the location and, when asked, to businesses
// available now. Places for the location field are listed as city and country and found by
// either. Each search's faults are data.
class BusinessDirectory
{
public:
    explicit BusinessDirectory(FixtureTable* fixtures);

    // A card without a user is answered without one, as a server that lost it would.
    void add(const QString& names, tl::Ptr<tl::business::TL_businessCard> card, tl::Ptr<tl::TLUser> user);
    void addLocation(const QString& city, const QString& country);
    void fail(qint32 errorCode, int times = 1) { m_businesses.fail(errorCode, times); }
    void failLocations(qint32 errorCode, int times = 1) { m_locations.fail(errorCode, times); }

    // "plain <query> <offset> <limit>" and "advanced <query> [<category>,...] <location> <now>
    // <offset> <limit>" (now 0 or 1) in the order the requests came; failed ones start with "failed ".
    const QStringList& events() const { return m_businesses.events(); }
    // "<query> <offset> <limit>" of the location requests.
    const QStringList& locationEvents() const { return m_locations.events(); }

private:
    struct Business
    {
        tl::Ptr<tl::business::TL_businessCard> card;
        tl::Ptr<tl::TLUser> user;
    };
    struct Place
    {
        QString city;
        QString country;
    };

    DevServer::Reply answer(const PagedSearch<Business>::Page& page) const;

    PagedSearch<Business> m_businesses;
    PagedSearch<Place> m_locations;
};

} // namespace cvd::devserver

/*
 * Answers a plain business search, a filtered one and location suggestions from two paged lists.
 * Both business searches read the same list and share one reply builder; the filtered one also
 * hands the list a condition each card must meet. Every handler takes the search first and returns
 * at once if that yields a planned fault. Businesses and locations are found by the text they were
 * added under.
 */
#include "devserver/business/businessdirectory.h"

#include "devserver/readrequest.h"
#include "tl/generated/business.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

namespace {

// A card without availability counts as not available, as does one whose availability is of a type
// other than these two.
bool isAvailableNow(const tl::business::TL_businessCard& card)
{
    return card.availability &&
           (card.availability->typeId() == tl::business::TL_businessCurrentAvailabilityAvailable::TypeId ||
            card.availability->typeId() == tl::business::TL_businessCurrentAvailabilityOpen::TypeId);
}

} // namespace

// The handlers capture this, so the directory must outlive their use by the table.
BusinessDirectory::BusinessDirectory(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::business::TLPSearchBusinesses::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::business::TLPSearchBusinesses>(call);
        const QString query = request.query.toQString();
        // Both kinds of business search are recorded in the same list; the "plain " prefix tells
        // these from the "advanced" ones below.
        if (DevServer::Reply fault = m_businesses.takeSearch(query, request.offset.value, request.limit.value,
                                                             QStringLiteral("plain "));
            fault.kind == DevServer::Reply::Error) {
            return fault;
        }
        return answer(m_businesses.page(query, request.offset.value, request.limit.value));
    });
    fixtures->setHandler(
        tl::business::TLPSearchBusinessesAdvanced::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<tl::business::TLPSearchBusinessesAdvanced>(call);
            // The ids are kept twice: as text for the recorded event and as numbers for the
            // filter.
            QStringList categories;
            QList<qint64> categoryIds;
            for (const tl::core::TLlong& id : request.categoryIds) {
                categories.append(QString::number(id.value));
                categoryIds.append(id.value);
            }
            const QString query = request.query.toQString();
            const QString location = request.location.toQString();
            const bool availableNow = request.availableNow;
            // A search for "cafe" in categories 3 and 5, location "Oslo", available now, offset 0
            // and limit 20 is recorded as "advanced cafe [3,5] Oslo 1 0 20". Without categories
            // the brackets are empty.
            const QString event = QStringLiteral("advanced %1 [%2] %3 %4 %5 %6")
                                      .arg(query, categories.join(QLatin1Char(',')), location)
                                      .arg(int(availableNow))
                                      .arg(request.offset.value)
                                      .arg(request.limit.value);
            if (DevServer::Reply fault = m_businesses.take(event); fault.kind == DevServer::Reply::Error) {
                return fault;
            }
            // All three conditions must hold, but each is open when not asked for: no categories
            // accept every card, and an empty location is contained in every address. One matching
            // category is enough, and "oslo" matches "12 Harbour St, Oslo" because case is
            // ignored.
            const auto accept = [&](const Business& business) {
                const tl::business::TL_businessCard& card = *business.card;
                return (categoryIds.isEmpty() || categoryIds.contains(card.categoryId.value)) &&
                       card.address.toQString().contains(location, Qt::CaseInsensitive) &&
                       (!availableNow || isAvailableNow(card));
            };
            return answer(m_businesses.page(query, request.offset.value, request.limit.value, accept));
        });
    fixtures->setHandler(tl::business::TLPSuggestLocation::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::business::TLPSuggestLocation>(call);
        const QString query = request.query.toQString();
        // Locations have a list of their own, so a fault planned for business searches does not
        // touch them.
        if (DevServer::Reply fault = m_locations.takeSearch(query, request.offset.value, request.limit.value);
            fault.kind == DevServer::Reply::Error) {
            return fault;
        }
        const auto page = m_locations.page(query, request.offset.value, request.limit.value);
        auto response = tl::Ptr<tl::business::TL_suggestLocationResponse>::create();
        // The reply's locations are built anew from the stored strings, unlike the cards, which
        // are put into replies as stored.
        for (const Place& place : page.items) {
            auto location = tl::Ptr<tl::business::TL_businessLocation>::create();
            location->city = place.city;
            location->country = place.country;
            response->locations.append(location);
        }
        response->moreAvailable = page.more;
        return DevServer::Reply::result(response);
    });
}

// The card must not be null, since the filtered search reads it without a check. The user may be
// null, and the card is then sent alone.
void BusinessDirectory::add(const QString& names, tl::Ptr<tl::business::TL_businessCard> card,
                            tl::Ptr<tl::TLUser> user)
{
    m_businesses.add(names, {std::move(card), std::move(user)});
}

// City and country together form the search text, so "Oslo" and "Norway" are listed under "Oslo
// Norway", while the reply keeps them apart.
void BusinessDirectory::addLocation(const QString& city, const QString& country)
{
    m_locations.add(QStringLiteral("%1 %2").arg(city, country), {city, country});
}

// The users are not aligned with the cards: three cards of which one has no user give two users. A
// user shared by two cards on the page is appended twice.
DevServer::Reply BusinessDirectory::answer(const PagedSearch<Business>::Page& page) const
{
    auto response = tl::Ptr<tl::business::TL_searchBusinessesResponse>::create();
    for (const Business& business : page.items) {
        response->cards.append(business.card);
        if (business.user) {
            response->users.append(business.user);
        }
    }
    response->moreAvailable = page.more;
    return DevServer::Reply::result(response);
}

} // namespace cvd::devserver

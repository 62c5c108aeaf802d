#include "devserver/business/organizationrequeststore.h"

#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/categories.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"

#include <algorithm>

namespace cvd::devserver {

OrganizationRequestStore::OrganizationRequestStore(FixtureTable* fixtures, AccountOf accountOf)
    : m_accountOf(std::move(accountOf))
{
    fixtures->setHandler(tl::categories::TLPGetOrganizationCategories::TypeId,
                         [this](const DevServer::Call& call) { return categories(call); });
    fixtures->setHandler(tl::organization::TLPRequestNewOrganization::TypeId,
                         [this](const DevServer::Call& call) { return request(call); });
}

const OrganizationRequestStore::Category* OrganizationRequestStore::category(qint64 id) const
{
    const auto it = std::find_if(m_categories.begin(), m_categories.end(),
                                 [id](const Category& entry) { return entry.id == id; });
    return it != m_categories.end() ? &*it : nullptr;
}

DevServer::Reply OrganizationRequestStore::categories(const DevServer::Call& call)
{
    if (m_accountOf(call) == 0) {
        return fault<tl::TL_errorUnauthorizedAccount>();
    }
    if (DevServer::Reply error = m_faults.take(call.typeId, QStringLiteral("categories"), m_events);
        error.kind == DevServer::Reply::Error) {
        return error;
    }
    auto answer = tl::Ptr<tl::categories::TL_getOrganizationCategoriesResponse>::create();
    for (const Category& entry : m_categories) {
        auto category = tl::Ptr<tl::categories::TL_organizationCategory>::create();
        category->id = entry.id;
        category->name = entry.name;
        answer->categories.append(category);
        if (entry.subcategories.isEmpty()) {
            continue;
        }
        auto list = tl::Ptr<tl::categories::TL_organizationSubcategories>::create();
        for (const auto& [id, name] : entry.subcategories) {
            auto subcategory = tl::Ptr<tl::categories::TL_organizationSubcategory>::create();
            subcategory->id = id;
            subcategory->name = name;
            list->values.append(subcategory);
        }
        answer->subcategories.insert(entry.id, list);
    }
    return DevServer::Reply::result(answer);
}

DevServer::Reply OrganizationRequestStore::request(const DevServer::Call& call)
{
    const auto request = readRequest<tl::organization::TLPRequestNewOrganization>(call);
    const qint32 account = m_accountOf(call);
    if (account == 0) {
        return fault<tl::TL_errorUnauthorizedAccount>();
    }
    const QString title = request.title.toQString();
    if (DevServer::Reply error = m_faults.take(call.typeId, QStringLiteral("request ") + title, m_events);
        error.kind == DevServer::Reply::Error) {
        return error;
    }
    Request kept{account,
                 title,
                 request.email.toQString(),
                 0,
                 0,
                 request.firstName.toQString(),
                 request.lastName.toQString()};
    if (kept.title.trimmed().isEmpty()) {
        return fault<tl::TL_errorBadRequest>();
    }
    if (kept.firstName.trimmed().isEmpty()) {
        return fault<tl::TL_errorBadRequestFirstNameInvalid>();
    }
    if (kept.lastName.trimmed().isEmpty()) {
        return fault<tl::TL_errorBadRequestLastNameInvalid>();
    }
    if (!kept.email.contains(QLatin1Char('@'))) {
        return fault<tl::TL_errorBadRequestWrongEmail>();
    }
    const auto* chosen = request.category ? request.category->asInputOrganizationCategory() : nullptr;
    const Category* listed = chosen != nullptr ? category(chosen->id.value) : nullptr;
    if (listed == nullptr) {
        return fault<tl::TL_errorNotFoundOrganizationCategory>();
    }
    kept.category = listed->id;
    const auto* sub = request.subcategory ? request.subcategory->asInputOrganizationSubcategory() : nullptr;
    if (sub != nullptr) {
        const bool known = std::any_of(listed->subcategories.begin(), listed->subcategories.end(),
                                       [sub](const auto& entry) { return entry.first == sub->id.value; });
        if (sub->categoryId.value != listed->id || !known) {
            return fault<tl::TL_errorNotFoundOrganizationCategory>();
        }
        kept.subcategory = sub->id.value;
    } else if (!listed->subcategories.isEmpty()) {
        return fault<tl::TL_errorNotFoundOrganizationCategory>();
    }
    m_requests.append(kept);
    return done();
}

} // namespace cvd::devserver

/*
 * Gives a client that connects to the development server a small fixed world: one account, two
 * joined organizations and ready answers for what it loads at start. The first key reported by the
 * server while none is bound becomes the signed-in key. The current-account and log-out handlers
 * compare the calling session's key with it and answer either data or an unauthorized error. Both
 * handlers capture this object, so it has to live as long as the table may call them.
 */
#include "devserver/demoaccount.h"

#include "tl/generated/account.h"
#include "tl/generated/auth.h"
#include "tl/generated/business.h"
#include "tl/generated/categories.h"
#include "tl/generated/contacts.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"
#include "tl/generated/users.h"

namespace cvd::devserver {

namespace {

namespace org = tl::organization;

DevServer::Reply unauthorized()
{
    return DevServer::Reply::error(QSharedPointer<tl::TL_errorUnauthorizedAccount>::create());
}

// The account's own user as every organization of the demo answers it.
QSharedPointer<tl::users::TL_users> selfUsers()
{
    auto self = QSharedPointer<tl::TL_userSelf>::create();
    // The same id as in account(), so the client can match this user with its account;
    // organization 3 is likewise the first one joined there.
    self->id = DemoAccount::AccountId;
    self->organizationId = 3;
    self->firstName = QStringLiteral("Demo");
    self->lastName = QStringLiteral("User");
    self->phone = QStringLiteral("10000000000");
    self->email = QStringLiteral("demo@example.org");
    // Empty variants stand in for the missing photo and status. A field left null would make the
    // answer fail while it is written, and the client would get an internal error instead.
    self->photo = QSharedPointer<tl::TL_photoEmpty>::create();
    self->status = QSharedPointer<tl::TL_userStatusEmpty>::create();
    self->statusPrivacy = QSharedPointer<tl::TL_userStatusPrivacyForAll>::create();
    auto answer = QSharedPointer<tl::users::TL_users>::create();
    answer->users.append(self);
    return answer;
}

QSharedPointer<tl::business::TL_businessCategoriesResponse> businessCategories()
{
    auto answer = QSharedPointer<tl::business::TL_businessCategoriesResponse>::create();
    qint64 id = 0;
    for (const char* name : {"Health", "Education"}) {
        auto category = QSharedPointer<tl::business::TL_businessCategory>::create();
        // Ids start at 1 and follow the list, so Health is 1 and Education is 2; putting a name in
        // front shifts the ids after it.
        category->id = ++id;
        category->name = QString::fromLatin1(name);
        answer->businessCategories.append(category);
    }
    return answer;
}

} // namespace

// The id also shapes the mail name and the alias, so id 3 gives the alias demo3 and different ids
// never clash. The flag chooses between an organization already registered with and one still open
// for registration.
QSharedPointer<org::TL_organization> DemoAccount::organization(qint32 id, const QString& name,
                                                               bool registered)
{
    auto result = QSharedPointer<org::TL_organization>::create();
    result->id = id;
    auto email = QSharedPointer<tl::TL_email>::create();
    email->address = QStringLiteral("office%1@example.org").arg(id);
    result->email = email;
    result->name = name;
    result->description = QStringLiteral("Demo organization");
    result->alias = QStringLiteral("demo%1").arg(id);
    result->photo = QSharedPointer<tl::TL_photoEmpty>::create();
    if (registered) {
        result->registrationState = QSharedPointer<org::TL_registrationStateRegistered>::create();
    } else {
        result->registrationState = QSharedPointer<org::TL_registrationStateRegistrationOpen>::create();
    }
    auto category = QSharedPointer<tl::categories::TL_organizationCategory>::create();
    category->id = 1;
    category->name = QStringLiteral("Demo");
    result->category = category;
    result->subcategory = QSharedPointer<tl::categories::TL_organizationSubcategoryEmpty>::create();
    return result;
}

QSharedPointer<tl::TL_account> DemoAccount::account()
{
    auto result = QSharedPointer<tl::TL_account>::create();
    result->id = AccountId;
    result->phone = QStringLiteral("10000000000");
    result->email = QStringLiteral("demo@example.org");
    result->joinedOrganizations.append(organization(3, QStringLiteral("Demo Clinic"), true));
    result->joinedOrganizations.append(organization(4, QStringLiteral("Demo Studio"), true));
    return result;
}

DemoAccount::DemoAccount(DevServer* server, FixtureTable* table)
    : m_server(server)
    , m_streams(server, table, 3)
{
    // A key agreed while another is bound is ignored. If keys A and B are agreed in that order, A
    // is signed in and B is not; after A logs out, B stays out and the next key agreed is bound.
    connect(server, &DevServer::keyAgreed, this, [this](quint64 keyId) {
        if (m_boundKey == 0) {
            m_boundKey = keyId;
        }
    });
    table->setHandler(tl::account::TLPGetCurrentAccount::TypeId, [this](const DevServer::Call& call) {
        return isSignedIn(call) ? DevServer::Reply::result(account()) : unauthorized();
    });
    table->setHandler(tl::auth::TLPLogOut::TypeId, [this](const DevServer::Call& call) {
        if (!isSignedIn(call)) {
            return unauthorized();
        }
        // Later requests under this key are unauthorized from here on. The log-out answer still
        // arrives, because encryption does not depend on the binding.
        m_boundKey = 0;
        return DevServer::Reply::result(QSharedPointer<tl::auth::TL_logoutResponse>::create());
    });
    // From here on the answers are objects built once in this constructor, so they are made
    // without knowing which session will ask.
    table->answer(tl::account::TLPGetNotifySettings::TypeId,
                  QSharedPointer<tl::account::TL_getNotifySettingsResponse>::create());
    table->answer(tl::business::TLPGetBusinessProfileStatus::TypeId,
                  QSharedPointer<tl::business::TL_businessProfileStatusInactive>::create());
    auto noMore = QSharedPointer<org::TL_searchOrganizationsResponse>::create();
    // Id 9 is not among the joined organizations, and its state is open for registration.
    noMore->organizations.append(organization(9, QStringLiteral("Demo Public Library"), false));
    table->answer(org::TLPGetPublicOrganizations::TypeId, noMore);
    table->answer(tl::account::TLPUpdateStatus::TypeId, QSharedPointer<tl::CVL_void>::create());
    table->answer(tl::account::TLPUpdateAccountNotifySettings::TypeId,
                  QSharedPointer<tl::CVL_void>::create());
    table->answer(tl::account::TLPResetAccountNotifySettings::TypeId, QSharedPointer<tl::CVL_void>::create());
    // What an organization context loads at start.
    table->answer(tl::users::TLPGetUsers::TypeId, selfUsers());
    table->answer(tl::business::TLPGetBusinessCategories::TypeId, businessCategories());
    table->answer(tl::contacts::TLPGetContacts::TypeId, QSharedPointer<tl::contacts::TL_contacts>::create());
    table->answer(tl::account::TLPGetTwoAuthPasswordSettings::TypeId,
                  QSharedPointer<tl::account::TL_twoAuthPasswordSettingsEmpty>::create());
}

bool DemoAccount::isSignedIn(const DevServer::Call& call) const
{
    // An unknown session yields a default entry whose key id is 0. Without the first test it would
    // equal an unbound 0 and count as signed in.
    return m_boundKey != 0 && m_server->sessions().value(call.sessionId).keyId == m_boundKey;
}

} // namespace cvd::devserver

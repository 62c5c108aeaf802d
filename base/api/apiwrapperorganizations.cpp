// The organization operations of ApiWrapper that no organization holds yet: invitations,
// registering in an organization, the categories and the request for a new organization.

#include "base/api/apiwrapper.h"
#include "base/api/logcategories.h"
#include "base/manager/accountmanager.h"
#include "base/objects/baseorgcategory.h"
#include "core/applog.h"
#include "core/currentauthkey.h"
#include "core/globalconfig.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/auth.h"
#include "tl/generated/categories.h"
#include "tl/generated/invites.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

// An invitation is answered sooner than the standard options wait.
constexpr rpc::RpcSendOptions InvitationOptions{3000, 2};

} // namespace

// Calls send directly instead of sendRequest, since this is where the shorter InvitationOptions
// can be passed. Either outcome reaches done, if one was given.
void ApiWrapper::declineInvitation(qint32 organizationId, Done done)
{
    send(tl::Ptr<tl::invites::TLPDeclineInvitation>::create(organizationId, false),
         rpc::RpcCallbackEx<tl::CVLVoid>::create(
             [done](const tl::CVLVoid&) {
                 if (done) {
                     done(true);
                 }
             },
             [organizationId, done](const Error& error) {
                 // The message is put together here so that it names the organization as well as
                 // the error; for organization 12 it begins "TLPDeclineInvitation
                 // organization(12)". That is why the error callback captures the id.
                 log(logcat::Api, LogLevel::Error, 0,
                     QStringLiteral("TLPDeclineInvitation organization(%1), error(%2)")
                         .arg(organizationId)
                         .arg(error.toString()));
                 if (done) {
                     done(false);
                 }
             }),
         InvitationOptions, 0);
}

// A successful registration answers with an authorization, which goes to the account manager
// before done is called. Code run from done can therefore count on that call having been made, and
// the order should be kept.
void ApiWrapper::registerUser(qint32 organizationId, const QString& firstName, const QString& lastName,
                              Done done)
{
    sendRequest(tl::Ptr<tl::auth::TLPRegisterUser>::create(organizationId, firstName, lastName),
                rpc::RpcCallbackEx<tl::auth::TLAuthorization>::create(
                    [done](const tl::auth::TLAuthorization& authorization) {
                        // Without an account manager the update is skipped, yet done still
                        // receives true: it reports that the server accepted the registration.
                        if (AccountManager* accounts = AccountManager::instance()) {
                            // The kind of the key is read when the answer arrives, not when the
                            // request is sent.
                            accounts->updateAuthorization(authorization, config::currentAuthKey().kind);
                        }
                        if (done) {
                            done(true);
                        }
                    },
                    [done](const Error& error) {
                        logApiError("TLPRegisterUser", error);
                        if (done) {
                            done(false);
                        }
                    }));
}

// Converts the answer into two containers: a list of categories in the order received, and a map
// of subcategory lists under the keys of the answer. An error is only logged and loaded is not
// called, so callers should not wait on it as a sign of completion.
void ApiWrapper::getOrganizationCategories(
    std::function<void(const OrgCategories&, const QMap<qint64, OrgCategories>&)> loaded)
{
    sendRequest(tl::Ptr<tl::categories::TLPGetOrganizationCategories>::create(),
                rpc::RpcCallbackEx<tl::categories::TLGetOrganizationCategoriesResponse>::create(
                    [loaded](const tl::categories::TLGetOrganizationCategoriesResponse& answer) {
                        OrgCategories categories;
                        for (const auto& category : answer.categories) {
                            categories.append(QSharedPointer<CVOrgCategory>::create(category));
                        }
                        QMap<qint64, OrgCategories> subcategories;
                        for (auto it = answer.subcategories.begin(); it != answer.subcategories.end(); ++it) {
                            OrgCategories list;
                            // A null value leaves the list empty, but the key is inserted below
                            // all the same. If key 5 has no vector, the result holds 5 with an
                            // empty list rather than lacking 5.
                            if (it.value()) {
                                for (const auto& subcategory : it.value()->values) {
                                    // Null entries and entries of another constructor are dropped
                                    // before wrapping, so a list can be shorter than the one
                                    // received: three entries, one of them null, give at most two.
                                    if (subcategory &&
                                        subcategory->typeId() ==
                                            tl::categories::TL_organizationSubcategory::TypeId) {
                                        list.append(QSharedPointer<CVOrgSubcategory>::create(subcategory));
                                    }
                                }
                            }
                            subcategories.insert(it.key().value, list);
                        }
                        if (loaded) {
                            // Both containers are locals passed by reference, so a receiver that
                            // needs them later must copy them; the shared pointers keep the
                            // elements alive in the copy.
                            loaded(categories, subcategories);
                        }
                    },
                    [](const Error& error) { logApiError("TLPGetOrganizationCategories", error); }));
}

void ApiWrapper::requestNewOrganization(const QString& title, const QString& email, qint64 categoryId,
                                        qint64 subcategoryId, const QString& firstName,
                                        const QString& lastName, Done done)
{
    // Declared with the base type because the two branches assign different constructors to it.
    tl::Ptr<tl::organization::TLInputOrganizationSubcategory> subcategory;
    // A subcategoryId of 0 means none was chosen. With category 3 and subcategory 8, the request
    // carries category 3 and a subcategory with id 8 and category 3; with 0 it carries category 3
    // and the empty subcategory.
    if (subcategoryId != 0) {
        auto chosen = tl::Ptr<tl::organization::TL_inputOrganizationSubcategory>::create();
        chosen->categoryId = categoryId;
        chosen->id = subcategoryId;
        subcategory = chosen;
    } else {
        subcategory = tl::Ptr<tl::organization::TL_inputOrganizationSubcategoryEmpty>::create();
    }
    // The callback is moved into sendLogged, so done must not be used after this call.
    sendLogged(tl::Ptr<tl::organization::TLPRequestNewOrganization>::create(
                   title, email, tl::Ptr<tl::organization::TL_inputOrganizationCategory>::create(categoryId),
                   subcategory, firstName, lastName,
                   tl::Ptr<tl::organization::TL_inputWelcomeBotEmpty>::create(), 0),
               "TLPRequestNewOrganization", std::move(done));
}

} // namespace cvd::base

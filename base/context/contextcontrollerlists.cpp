// Loading the contacts with the users' statuses and the conversation lists page by page.

#include "base/api/apiui.h"
#include "base/context/context.h"
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/manager/logcategories.h"
#include "base/objects/cvuser.h"
#include "base/objects/dialogfilters.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/userpresence.h"
#include "core/applog.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/contacts.h"
#include "tl/generated/conversation.h"
#include "tl/generated/tl.h"

#include <QScopeGuard>

namespace cvd::base {

namespace {

// Fills the model with contacts, online statuses and conversation pages, and keeps a state for the
// contacts and for each category that decides whether another request may go out. Contacts come
// first and their arrival starts the status request; both share one retry timer and one back-off.
// Conversations advance by date: each request starts from the oldest dialog date the model holds,
// so a page must be applied before the next is asked for. A state other than 0 ends loading for
// good.
constexpr qint32 ConversationsPageSize = 30;

// Temporary failures are warnings.
void logLoadError(const char* request, const Error& error)
{
    log(logcat::ContextController, error.isRetryable() ? LogLevel::Warn : LogLevel::Error, 0, request,
        error.toString());
}

void showError(const QString& text)
{
    if (ApiUi* ui = ApiUi::instance()) {
        ui->showErrorMessage(text, QString());
    }
}

} // namespace

// May be called repeatedly: it does nothing while a request is out, while a retry is pending, or
// once the contacts have loaded or failed for good.
void ContextController::loadContacts()
{
    if (m_context->isTemporary() || m_contactsState != 0 || !m_contactsRequest.isFinished() ||
        m_contactsRetry.isActive()) {
        return;
    }
    m_contactsRequest = send(tl::Ptr<tl::contacts::TLPGetContacts>::create(QString()),
                             rpc::RpcCallbackEx<tl::contacts::TLContacts>::create(
                                 [this](const tl::contacts::TLContacts& result) { onContactsLoaded(result); },
                                 [this](const Error& error) { onContactsLoadError(error); }),
                             {SendTimeoutMs, 3}, 0);
}

void ContextController::onContactsLoaded(const tl::contacts::TLContacts& result)
{
    // Any other result type means the contacts have not changed; it counts as loaded too, and the
    // statuses are still fetched.
    if (const auto* contacts = dynamic_cast<const tl::contacts::TL_contacts*>(&result)) {
        m_context->model()->addUsers(contacts->users, true);
    } else {
        log(logcat::ContextController, LogLevel::Info, 0, "TLPGetContacts: not modified");
    }
    m_contactsState = 1;
    // Reset before the statuses are requested, because they use the same back-off and should not
    // inherit delays that built up while the contacts were failing.
    m_contactsBackoff.reset();
    loadStatuses();
}

void ContextController::onContactsLoadError(const Error& error)
{
    logLoadError("TLPGetContacts", error);
    // The state stays 0 on this path, so loading remains open; the active timer keeps loadContacts
    // from sending a second request before the delay is over.
    if (error.isRetryable()) {
        m_contactsRetry.start(m_contactsBackoff.nextDelayMs(error));
        return;
    }
    m_contactsBackoff.reset();
    showError(tr("Error during the contacts loading."));
    m_contactsState = 2;
}

void ContextController::loadStatuses()
{
    send(tl::Ptr<tl::contacts::TLPGetStatuses>::create(),
         rpc::RpcCallbackEx<tl::TLUsersStatuses>::create(
             [this](const tl::TLUsersStatuses& result) { onStatusesLoaded(result); },
             [this](const Error& error) { onStatusesLoadError(error); }),
         {SendTimeoutMs, 3}, 0);
}

void ContextController::onStatusesLoaded(const tl::TLUsersStatuses& result)
{
    m_contactsBackoff.reset();
    ContextModel* model = m_context->model();
    for (const auto& container : result.statuses) {
        // Empty entries and users the model doesn't know are skipped, so one of them doesn't stop
        // the rest from being updated.
        CVUser* user = container ? model->user(container->userId.value) : nullptr;
        if (user == nullptr) {
            continue;
        }
        user->setStatusTime(statusTimeOf(container->status));
        m_context->queuePeerUpdate(user, PeerChange::OnlineStatus);
    }
}

void ContextController::onStatusesLoadError(const Error& error)
{
    logLoadError("TLPGetStatuses", error);
    // The contacts are already in state 1 here and stay there whatever happens to the statuses, so
    // a final failure shows an error without marking the contacts as failed.
    if (error.isRetryable()) {
        m_contactsRetry.start(m_contactsBackoff.nextDelayMs(error));
        return;
    }
    m_contactsBackoff.reset();
    showError(tr("Error during the contacts loading."));
}

void ContextController::loadConversations(qint32 category)
{
    // The range check must stay first, as the category indexes the arrays in the conditions after
    // it.
    if (category < 0 || category >= ConversationCategories || m_context->isTemporary() ||
        m_conversationsStates[category] != 0 || !m_conversationsRequests[category].isFinished() ||
        m_conversationsApplying[category]) {
        return;
    }
    // The model's oldest dialog date is the paging offset. If it stands at 1000 and a page brings
    // it down to 900, the next call asks from 900.
    m_conversationsRequests[category] =
        send(tl::Ptr<tl::conversation::TLPGetConversations>::create(
                 m_context->model()->dialogsOldestDate(category), ConversationsPageSize,
                 conversationsFilters(category)),
             rpc::RpcCallbackEx<tl::conversation::TLConversations>::create(
                 [this, category](const tl::conversation::TLConversations& result) {
                     onConversationsLoaded(result, category);
                 },
                 [this, category](const Error& error) { onConversationsLoadError(error, category); }),
             {SendTimeoutMs, 3}, 0);
}

void ContextController::onConversationsLoaded(const tl::conversation::TLConversations& result,
                                              qint32 category)
{
    ContextModel* model = m_context->model();
    // Taken before the page is applied, to be compared afterwards; read any later, it could no
    // longer show whether the page moved the offset.
    const qint32 oldestDate = model->dialogsOldestDate(category);
    m_conversationsApplying[category] = true;
    // The guard clears the flag on leaving the method, after the state below has been set, so a
    // list that asks for more meanwhile is turned away instead of requesting the same page.
    const auto applied = qScopeGuard([this, category] { m_conversationsApplying[category] = false; });
    // The cast gives null for absent entities as well as for another type, and the page is then
    // applied without them.
    if (const auto* entities =
            dynamic_cast<const tl::TL_mentionedUserEntities*>(result.mentionedUserEntities.get())) {
        model->addPeers(*entities);
    }
    model->parseConversations(result.conversations, category);
    model->addMessages(result.messages, false);
    for (const auto& settings : result.notifySettings) {
        model->setNotifySettings(qSharedPointerDynamicCast<tl::TL_userNotifySettings>(settings));
    }
    // This type marks the complete list. With any other type the state stays 0 and more pages may
    // follow, provided the oldest date has moved.
    if (result.typeId() == tl::conversation::TL_conversations::TypeId) {
        m_conversationsStates[category] = 1;
    } else if (model->dialogsOldestDate(category) == oldestDate) {
        // The same page would come again.
        log(logcat::ContextController, LogLevel::Error, 0,
            "TLPGetConversations: min top message date has not changed");
        showError(tr("Failed to load conversations."));
        m_conversationsStates[category] = 2;
    }
}

void ContextController::onConversationsLoadError(const Error& error, qint32 category)
{
    logLoadError("TLPGetConversations", error);
    // After a temporary error the state stays 0 and no timer is started: the next
    // loadConversations call for the category requests the same page again.
    if (!error.isRetryable()) {
        showError(tr("Failed to load conversations."));
        m_conversationsStates[category] = 2;
    }
}

} // namespace cvd::base

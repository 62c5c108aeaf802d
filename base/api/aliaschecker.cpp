/*
 * Debounces the edits of an alias and turns them into one state. check stores the text and
 * restarts the timer, the timeout settles short and unchanged texts locally and sends the rest,
 * and the callbacks map the answer to a state. m_pending ties the steps together: it is the text
 * judged at the timeout and the one an answer is compared with.
 */
#include "base/api/aliaschecker.h"

#include "base/api/apiwrapper.h"
#include "core/globalconfig.h"
#include "rpc/rpcresultcallback.h"
#include "tl/generated/alias.h"

namespace cvd {

namespace {

constexpr rpc::RpcSendOptions CheckOptions{5000, 3};

// A conversation still to be made is named by id 0.
tl::Ptr<tl::alias::TLAliasType> newConversationAlias(AliasChecker::NewConversation conversation)
{
    switch (conversation) {
    case AliasChecker::NewChannel: {
        auto type = tl::Ptr<tl::alias::TL_aliasTypeChannel>::create();
        type->channelId = 0;
        return type;
    }
    case AliasChecker::NewAnonymousChat: {
        auto type = tl::Ptr<tl::alias::TL_aliasTypeAnonymousChat>::create();
        type->anonChatId = 0;
        return type;
    }
    case AliasChecker::NewChat:
        break;
    }
    auto type = tl::Ptr<tl::alias::TL_aliasTypeChat>::create();
    type->chatId = 0;
    return type;
}

} // namespace

AliasChecker::AliasChecker(tl::Ptr<tl::alias::TLAliasType> aliasType, const QString& currentAlias,
                           QObject* parent)
    : QObject(parent)
    , m_aliasType(std::move(aliasType))
    , m_currentAlias(currentAlias)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DebounceMs);
    connect(&m_timer, &QTimer::timeout, this, &AliasChecker::onTimerTimeout);
}

AliasChecker::AliasChecker(NewConversation conversation, QObject* parent)
    : AliasChecker(newConversationAlias(conversation), QString(), parent)
{}

AliasChecker::AliasChecker(const QString& currentUsername, QObject* parent)
    : AliasChecker(tl::Ptr<tl::alias::TL_aliasTypeUser>::create(), currentUsername, parent)
{}

void AliasChecker::check(const QString& alias)
{
    // A repeated text neither restarts the timer nor asks again. The empty text is let through
    // because m_pending starts out empty, and a first check of it must still reach a state.
    if (alias == m_pending && !alias.isEmpty()) {
        return;
    }
    m_pending = alias;
    setState(Checking);
    m_timer.start();
}

void AliasChecker::onTimerTimeout()
{
    // A request for an earlier text is dropped before the local checks, so that its late answer
    // cannot replace their result.
    if (hasPendingRequests()) {
        cancelAll();
    }
    // With a minimum of 5, "abcd" becomes TooShort without a request. An empty text is Unchanged
    // if there was no alias to begin with and Cleared if there was.
    if (m_pending.size() < config::serverConfig().minAliasLength) {
        if (m_pending.isEmpty()) {
            setState(m_currentAlias.isEmpty() ? Unchanged : Cleared);
        } else {
            setState(TooShort);
        }
        return;
    }
    if (m_pending == m_currentAlias) {
        setState(Unchanged);
        return;
    }
    using Callback = rpc::RpcResultCallback<AliasChecker, void, tl::alias::TLCheckAliasResponse>;
    send(tl::Ptr<tl::alias::TLPCheckAlias>::create(m_pending, m_aliasType),
         QSharedPointer<Callback>::create(this, &AliasChecker::onCheckResult, &AliasChecker::onCheckError),
         CheckOptions, 0);
}

void AliasChecker::retry()
{
    if (m_state != Failed) {
        return;
    }
    setState(Checking);
    // Skips the debounce; check would ignore the same text as a repeat.
    onTimerTimeout();
}

void AliasChecker::onCheckError(const Error& error)
{
    base::logApiError("TLPCheckAlias", error);
    setState(Failed);
}

void AliasChecker::onCheckResult(const tl::alias::TLCheckAliasResponse& answer)
{
    if (answer.typeId() != tl::alias::TL_checkAliasResponse::TypeId) {
        setState(Occupied);
        return;
    }
    // The type id tested above is what makes this downcast valid.
    const auto& response = static_cast<const tl::alias::TL_checkAliasResponse&>(answer);
    // An answer for a text that is no longer the one being checked says nothing about it.
    if (response.alias.toQString() != m_pending) {
        return;
    }
    setState(response.available ? Available : Occupied);
}

void AliasChecker::setState(qint32 state)
{
    // Setting the same state again emits nothing.
    if (state != m_state) {
        m_state = state;
        emit stateChanged();
    }
}

} // namespace cvd

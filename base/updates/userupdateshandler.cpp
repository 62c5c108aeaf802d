/*
 * Connects the user update stream to the server requests and to the context's registry. A state
 * answer sets the local sequence number and the unread counters, then asks for the difference from
 * that number on. Updates released by the ordering code come back through processUpdate and are
 * dispatched by type to the process() overloads. Loss that the server can't replay ends in a
 * queued restart of the whole context.
 */
#include "base/updates/userupdateshandler.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "base/updates/differencecallback.h"
#include "base/updates/logcategories.h"
#include "core/applog.h"
#include "core/errorregistry.h"
#include "rpc/rpcresultcallback.h"
#include "tl/core/error.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <algorithm>
#include <limits>

namespace cvd::base {

namespace {

constexpr rpc::RpcSendOptions Options{5000, 3};

} // namespace

UserUpdatesHandler::UserUpdatesHandler(Context* context)
    : ContextMember(context)
{}

UserUpdatesHandler::~UserUpdatesHandler() = default;

IOrganizationContext* UserUpdatesHandler::context() const
{
    return ContextMember::context();
}

void UserUpdatesHandler::writeLog(LogLevel level, quint8 verbosity, const QString& text) const
{
    const Context* owner = ContextMember::context();
    const qint32 organizationId = owner != nullptr ? owner->organizationId() : 0;
    log(logcat::UpdatesUser, level, verbosity, QStringLiteral("<%1>").arg(organizationId), text);
}

// Pass a null kind when a missing user is expected; then nothing is logged. A null model gives
// null as well.
CVUser* UserUpdatesHandler::findUser(qint32 id, const char* kind) const
{
    ContextModel* registry = model();
    CVUser* user = registry != nullptr ? registry->user(qint64(id)) : nullptr;
    if (user == nullptr && kind != nullptr) {
        writeLog(LogLevel::Error, 0, QStringLiteral("%1: user not found").arg(QLatin1String(kind)));
    }
    return user;
}

void UserUpdatesHandler::queuePeerUpdate(CVPeerData* peer, quint32 flags) const
{
    if (Context* owner = ContextMember::context()) {
        owner->queuePeerUpdate(peer, flags);
    }
}

// Returns to -1, the value UpdatesProcessor starts with before any number is known, and zeroes the
// same three counters that onUpdatesState fills.
void UserUpdatesHandler::resetState()
{
    setLocalSeq(-1);
    if (ContextModel* registry = model()) {
        for (const int list : {0, 2, 1}) {
            registry->setUnreadCounter(list, 0);
        }
    }
}

AsyncOp UserUpdatesHandler::sendStateRequest()
{
    using Callback = rpc::RpcResultCallback<UserUpdatesHandler, void, tl::updates::TLUserState>;
    return send(tl::Ptr<tl::updates::TLPGetUserState>::create(),
                QSharedPointer<Callback>::create(this, &UserUpdatesHandler::onUpdatesState,
                                                 &UserUpdatesHandler::onUpdatesStateError),
                Options, 0);
}

// Reads localSeq() at the moment of sending, so the number must be set before this is called.
AsyncOp UserUpdatesHandler::sendDifferenceRequest()
{
    using Callback = DifferenceCallback<UserUpdatesHandler, UserStream>;
    return send(tl::Ptr<tl::updates::TLPGetUserDifference>::create(localSeq()),
                QSharedPointer<Callback>::create(this, &UserUpdatesHandler::onUpdatesDifferenceError),
                Options, 0);
}

// dropPending also stops the gap timer, which could otherwise still call onGapTimeout for updates
// that are gone.
void UserUpdatesHandler::clearPending()
{
    cancelAll();
    dropPending();
}

void UserUpdatesHandler::addEntities(const tl::Ptr<tl::TLMentionedUserEntities>& peers)
{
    ContextModel* registry = model();
    if (registry == nullptr || peers.isNull()) {
        return;
    }
    if (const tl::TL_mentionedUserEntities* entities = peers->asMentionedUserEntities()) {
        registry->addPeers(*entities);
    }
}

// The qualified name selects the base class dispatcher instead of this class's own process()
// overloads. The update is dereferenced, so it must not be null.
void UserUpdatesHandler::processUpdate(const tl::Ptr<tl::updates::TLUserUpdate>& update)
{
    AbstractUserUpdatesHandler::process(*update);
}

void UserUpdatesHandler::onUpdatesDifferenceError(const Error& error)
{
    // The one error code passed to differenceFailed as the sign of missed updates. Only a true
    // result leads on to the restart below.
    const qint32 missed = errorCodeForTypeId(tl::TL_errorInternalServerErrorMissedUserUpdates::TypeId);
    if (!differenceFailed("TLPGetUserDifference", error, missed)) {
        return;
    }
    log(logcat::UpdatesUser, LogLevel::Critical, 0, "missed user updates");
    Context* owner = ContextMember::context();
    if (owner == nullptr) {
        return;
    }
    // Not from inside this handler's own callback: the clear resets this handler.
    QMetaObject::invokeMethod(
        owner,
        [owner] {
            // The context is also the receiver of the queued call, so Qt drops the call if the
            // context is destroyed first and the captured pointer is never used after that.
            owner->clear();
            owner->initialize();
            owner->refresh();
        },
        Qt::QueuedConnection);
}

void UserUpdatesHandler::onUpdatesState(const tl::updates::TLUserState& state)
{
    const auto& userState = static_cast<const tl::updates::TL_userState&>(state);
    const qint64 dialogsAndChats = qint64(userState.dialogsUnreadCount) + userState.chatsUnreadCount;
    // Logged before setLocalSeq, so the line can show both the new number and the old one.
    logState(userState.seq, localSeq(), dialogsAndChats + userState.channelsUnreadCount);
    setLocalSeq(userState.seq);
    if (ContextModel* registry = model()) {
        registry->setUnreadCounter(1, userState.channelsUnreadCount);
        registry->setUnreadCounter(2, userState.anonymousChatsUnreadCount);
        // Summed in 64 bits and clamped to fit the counter: 2,000,000,000 and 500,000,000 add up
        // to 2,500,000,000, which is stored as 2,147,483,647 instead of wrapping to a negative
        // count.
        registry->setUnreadCounter(
            0, qint32(std::clamp<qint64>(dialogsAndChats, std::numeric_limits<qint32>::min(),
                                         std::numeric_limits<qint32>::max())));
    }
    // Has to follow setLocalSeq, because the request carries localSeq().
    requestDifference();
}

void UserUpdatesHandler::onUpdatesStateError(const Error& error)
{
    stateFailed("TLPGetUserState", error);
}

// Contact group, channel favorite and channel liked updates change nothing here. A parked one
// still moves localSeq forward when its run is applied, so it leaves no gap.
void UserUpdatesHandler::process(tl::updates::TL_userUpdateAssignContactGroup&) {}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChannelFavorite&) {}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateChannelLiked&) {}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateDeleteContactGroup&) {}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateEditContactGroup&) {}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateNewContactGroup&) {}

void UserUpdatesHandler::process(tl::updates::TL_userUpdateUnassignContactGroup&) {}

} // namespace cvd::base

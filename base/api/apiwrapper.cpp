/*
 * Builds the requests for chats, channels, members, contacts and the business gallery and sends
 * them through sendRequest with one set of options. sendLogged serves requests whose answer has
 * nothing to apply, while createChannel, sendCreateChat and addContact act on the answer and move
 * the current peer if their context is still the active one. A refusal is logged under the
 * request's name before done or a box hears of it. Boxes are reached through ApiUi, which may be
 * absent, so its pointer is tested before use.
 */
#include "base/api/apiwrapper.h"

#include "base/api/apierrorcodes.h"
#include "base/api/apiui.h"
#include "base/api/channelreqparams.h"
#include "base/api/logcategories.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvuser.h"
#include "core/applog.h"
#include "core/clock.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcerrorcallbackex.h"
#include "rpc/rpcresultcallbackwithparamex.h"
#include "tl/core/error.h"
#include "tl/generated/account.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/business.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/contacts.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

constexpr rpc::RpcSendOptions StandardOptions{5000, 3};

// One TL_inputUser per id the registry knows, with the user's stored access hash.
tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::TLInputUser>> plainInputUsers(const ContextModel* model,
                                                                              const QSet<qint64>& ids)
{
    tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::TLInputUser>> users;
    for (const qint64 id : ids) {
        // Ids the registry does not know are dropped without notice, so the list can be shorter
        // than the set, or empty.
        if (const CVUser* user = model->user(id)) {
            auto input = tl::Ptr<tl::TL_inputUser>::create();
            // The id is narrowed to 32 bits and so has to fit qint32.
            input->userId = qint32(id);
            input->accessHash = user->accessHash();
            users.append(input);
        }
    }
    return users;
}

// CVUser::inputUser of every id the registry knows: the own user as TL_inputUserSelf.
tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::TLInputUser>> inputUsers(const ContextModel* model,
                                                                         const QSet<qint64>& ids)
{
    tl::core::TLTypeBoxed<tl::core::TLptrVector<tl::TLInputUser>> users;
    for (const qint64 id : ids) {
        // Unknown ids are skipped here too. QSet has no defined order, so the order of the list
        // means nothing.
        if (const CVUser* user = model->user(id)) {
            users.append(user->inputUser());
        }
    }
    return users;
}

} // namespace

void logApiError(const char* label, const Error& error)
{
    log(logcat::Api, LogLevel::Error, 0, label, error.toString());
}

tl::Ptr<tl::calls::conference::TLInputConferencePeer> inputConferencePeer(const CVPeerData* peer)
{
    // A null peer is allowed and gives the same null as an unsupported kind, so callers have to
    // test the result.
    if (peer == nullptr) {
        return nullptr;
    }
    if (peer->isAnonymousChat()) {
        auto input = tl::Ptr<tl::calls::conference::TL_inputConferencePeerAnonymousChat>::create();
        input->anonChatId = peer->peerId().id;
        return input;
    }
    if (peer->isChat()) {
        auto input = tl::Ptr<tl::calls::conference::TL_inputConferencePeerChat>::create();
        input->chatId = qint32(peer->peerId().id);
        return input;
    }
    return nullptr;
}

tl::Ptr<tl::TLInputPhotoCrop> autoPhotoCrop()
{
    return tl::Ptr<tl::TL_inputPhotoCropAuto>::create();
}

// The context is held as a plain pointer and not owned. The methods below that use the registry or
// the current peer need it to be non-null.
ApiWrapper::ApiWrapper(Context* context)
    : m_context(context)
{}

ApiWrapper::~ApiWrapper() = default;

IOrganizationContext* ApiWrapper::context() const
{
    return m_context;
}

void ApiWrapper::clear()
{
    cancelAll();
    m_aliasResolution.cancel();
    m_navigationState.cancel();
}

namespace {

// Logs a refusal; tells done whether the server took the request.
class ReportingCallback : public rpc::RpcErrorCallbackEx
{
public:
    // The lambda copies done while the base is being initialised, which comes before m_done; only
    // then is the parameter moved. Moving it earlier would leave the error handler with an empty
    // function.
    ReportingCallback(const char* label, ApiWrapper::Done done)
        : rpc::RpcErrorCallbackEx([label, done](const Error& error) {
            // The label is kept as a bare pointer and read when the refusal arrives, so it must
            // outlive the request. String literals do.
            logApiError(label, error);
            if (done) {
                done(false);
            }
        })
        , m_done(std::move(done))
    {}

    void onResult(tl::core::TLstream&) override
    {
        // A result for a callback that is no longer alive is dropped. The stream is left unread,
        // since here only the fact of success counts.
        if (isAlive() && m_done) {
            m_done(true);
        }
    }

private:
    ApiWrapper::Done m_done;
};

} // namespace

AsyncOp ApiWrapper::sendRequest(const tl::Ptr<tl::core::CVLRequest>& request,
                                QSharedPointer<rpc::RpcAbstractCallback> callback)
{
    // A caller may ignore the returned AsyncOp: the request goes on, and clear can still cancel
    // it.
    return send(request, std::move(callback), StandardOptions, 0);
}

void ApiWrapper::sendLogged(const tl::Ptr<tl::core::CVLRequest>& request, const char* label, Done done)
{
    sendRequest(request, QSharedPointer<ReportingCallback>::create(label, std::move(done)));
}

void ApiWrapper::sendSaved(const tl::Ptr<tl::core::CVLRequest>& request, const char* label,
                           std::function<void()> saved, ErrorHandler failed)
{
    // Both handlers are optional. Unlike sendLogged, this parses the answer as CVLVoid and gives
    // the caller the Error itself, so that it can react to the code.
    sendRequest(request, rpc::RpcCallbackEx<tl::CVLVoid>::create(
                             [saved](const tl::CVLVoid&) {
                                 if (saved) {
                                     saved();
                                 }
                             },
                             [label, failed](const Error& error) {
                                 logApiError(label, error);
                                 if (failed) {
                                     failed(error);
                                 }
                             }));
}

bool ApiWrapper::isActive() const
{
    // Holds for the moment of the call only. Answer handlers ask again when they run, because the
    // user can switch organizations while a request is under way.
    return isActiveContext(m_context);
}

void ApiWrapper::showMessageIfActive(const QString& text) const
{
    // A text about one organization is not shown once another is active.
    if (isActive()) {
        if (ApiUi* ui = ApiUi::instance()) {
            ui->showMessage(text, QString());
        }
    }
}

void ApiWrapper::createChannel(const QString& title, const QString& about, bool restricted,
                               const QString& alias, Done done)
{
    // Of the answer only the id and the access hash are used. The handler builds the TL_channel
    // from these, from the values sent along in ChannelReqParams and from defaults for a new
    // channel, then registers it without asking the server again.
    auto request = tl::Ptr<tl::conversation::TLPCreateChannel>::create();
    request->title = title;
    request->about = about;
    request->restricted = restricted;
    request->alias = alias;
    using Callback =
        rpc::RpcResultCallbackWithParamEx<tl::conversation::TLCreateChannelResponse, ChannelReqParams>;
    auto callback = QSharedPointer<Callback>::create(
        [this, done](const tl::conversation::TLCreateChannelResponse& answer,
                     const ChannelReqParams& params) {
            auto channel = tl::Ptr<tl::TL_channel>::create();
            channel->id = answer.channelId;
            channel->title = params.title;
            channel->alias = params.alias;
            // The own user has just made the channel, so the role is creator and the participant
            // count below starts at 1.
            channel->role = tl::Ptr<tl::TL_roleCreator>::create();
            channel->signatures = false;
            channel->verified = true;
            channel->restricted = params.restricted;
            channel->accessHash = answer.accessHash;
            channel->pinnedMsgId = 0;
            channel->photo = tl::Ptr<tl::TL_photoEmpty>::create();
            channel->participantsCount = 1;
            channel->version = 0;
            channel->about = params.about;
            // Set when the answer arrives, so it can differ slightly from the time the server
            // recorded.
            channel->createdAt = Clock::instance().serverNow();
            channel->isListed = false;
            channel->isFavorite = false;
            channel->isLiked = false;
            channel->favoritesCount = 0;
            channel->likesCount = 0;
            channel->categoryIds.append(0);
            ContextModel* model = m_context->model();
            // Registered before done runs, so done can already find the channel in the registry.
            model->addChannel(channel);
            CVChannel* added = model->channel(answer.channelId);
            if (done) {
                done(true);
            }
            // The server has made the channel and done has heard so; from here on only the
            // navigation is left out if the user has moved to another organization.
            if (added == nullptr || !isActive()) {
                return;
            }
            m_context->setCurrentPeer(added->peerId());
            if (ApiUi* ui = ApiUi::instance()) {
                ui->showAddChannelMembers(added);
            }
        },
        [done](const Error& error, const ChannelReqParams&) {
            logApiError("TLPCreateChannel", error);
            if (done) {
                done(false);
            }
        },
        ChannelReqParams{title, about, alias, restricted, 0});
    sendRequest(request, callback);
}

void ApiWrapper::createChat(const QString& title, const QSet<qint64>& userIds, Done done)
{
    auto chat = tl::Ptr<tl::conversation::TL_inputChatPrivate>::create();
    // Ids unknown to the registry are left out and done is not told, so the chat can start with
    // fewer members than were picked.
    chat->users = inputUsers(m_context->model(), userIds);
    chat->title = title;
    // Set for private chats only; createPublicChat does not fill in such a field.
    chat->democracy = true;
    sendCreateChat(chat, std::move(done));
}

void ApiWrapper::createPublicChat(const QString& title, const QSet<qint64>& userIds, const QString& alias,
                                  Done done)
{
    auto chat = tl::Ptr<tl::conversation::TL_inputChatPublic>::create();
    chat->users = inputUsers(m_context->model(), userIds);
    chat->title = title;
    chat->alias = alias;
    sendCreateChat(chat, std::move(done));
}

void ApiWrapper::sendCreateChat(const tl::Ptr<tl::conversation::TLInputChat>& chat, Done done)
{
    // The common end of createChat and createPublicChat, which differ in the input they prepare.
    // Here the answer holds the chat itself, so nothing is put together by hand as it is in
    // createChannel.
    auto request = tl::Ptr<tl::conversation::TLPCreateChat>::create();
    request->chat = chat;
    sendRequest(request, rpc::RpcCallbackEx<tl::conversation::TLCreateChatResponse>::create(
                             [this, done](const tl::conversation::TLCreateChatResponse& answer) {
                                 // A null result does not turn done into a failure, since the
                                 // server did make the chat; only the move to it is skipped.
                                 CVChat* added = m_context->model()->addChat(answer.chat);
                                 if (done) {
                                     done(true);
                                 }
                                 // The user goes on in the new chat, as after a new channel.
                                 if (added != nullptr && isActive()) {
                                     m_context->setCurrentPeer(added->peerId());
                                 }
                             },
                             [done](const Error& error) {
                                 logApiError("TLPCreateChat", error);
                                 if (done) {
                                     done(false);
                                 }
                             }));
}

void ApiWrapper::addConversationUsers(CVConversationPeer* peer, const QSet<qint64>& userIds, Done done)
{
    // The peer must not be null. The registry's member list is not changed here, and done tells
    // only whether the server took the request.
    auto request = tl::Ptr<tl::conversation::TLPAddConversationUsers>::create();
    request->peer = peer->inputPeer();
    // The own user would be named by id and access hash like the others, not as TL_inputUserSelf
    // as in the creations.
    request->users = plainInputUsers(m_context->model(), userIds);
    sendLogged(request, "TLPAddConversationUsers", std::move(done));
}

void ApiWrapper::deleteAnonymousConversationUsers(anonymous::CVAnonymousChat* chat,
                                                  anonymous::CVAnonymousUser* user)
{
    auto request = tl::Ptr<tl::anonymous::TLPDeleteAnonymousConversationUsers>::create();
    request->peer = chat->inputPeer();
    // The request takes a list, which is given this one id. A refusal goes to the log and the
    // caller is not told.
    request->userIds.append(user->id());
    sendLogged(request, "TLPDeleteAnonymousConversationUsers");
}

void ApiWrapper::deleteChannel(CVConversationPeer* peer)
{
    // Held in a local because the channel pointer below points into this object and must not
    // outlive it.
    const tl::Ptr<tl::TLInputPeer> stored = peer->inputPeer();
    const tl::TL_inputPeerChannel* channel = stored ? stored->asInputPeerChannel() : nullptr;
    // A missing input peer and one of another kind end alike: an error in the log and nothing
    // sent.
    if (channel == nullptr) {
        log(logcat::Api, LogLevel::Error, 0, "deleteChannel() inputPeer not a channel");
        return;
    }
    // The request gets an object of its own with the same id and access hash, not the one the peer
    // handed out.
    auto input = tl::Ptr<tl::TL_inputPeerChannel>::create();
    input->channelId = channel->channelId;
    input->accessHash = channel->accessHash;
    auto request = tl::Ptr<tl::conversation::TLPDeleteChannel>::create();
    request->peer = input;
    // Only refusals have a handler. Success does not remove the channel from the registry here.
    sendRequest(request, QSharedPointer<rpc::RpcErrorCallbackEx>::create([this](const Error& error) {
                    logApiError("TLPDeleteChannel", error);
                    // The one refusal the user can act on is explained; the others stay in the
                    // log.
                    if (error.code() == apierror::BadRequestChannelNonEmpty) {
                        showMessageIfActive(tr("Please remove all members from the channel before delete."));
                    }
                }));
}

void ApiWrapper::clearPeerHistory(CVPeerData* peer)
{
    const History* history = peer->history();
    // The request carries the top message's id, which a missing or empty history cannot supply, so
    // nothing is sent then.
    if (history == nullptr || history->isEmpty()) {
        log(logcat::Api, LogLevel::Error, 0, "clearPeerHistory() peer without active history");
        return;
    }
    // The local history is not emptied here.
    sendLogged(tl::Ptr<tl::messages::TLPDeleteHistory>::create(peer->inputPeer(), history->topMessageId()),
               "TLPDeleteHistory");
}

void ApiWrapper::leaveOrganization(bool leaveAnyway, const QString& password)
{
    auto request = tl::Ptr<tl::organization::TLPLeaveOrganization>::create();
    request->leaveAnyway = leaveAnyway;
    request->password = password;
    // Both arguments are captured because onLeaveError may lead to another attempt that changes
    // one and keeps the other.
    sendRequest(request, QSharedPointer<rpc::RpcErrorCallbackEx>::create(
                             [this, leaveAnyway, password](const Error& error) {
                                 onLeaveError(error, leaveAnyway, password);
                             }));
}

void ApiWrapper::onLeaveError(const Error& error, bool leaveAnyway, const QString& password)
{
    // Either ends the attempt or opens a box that leads to the next one. For example,
    // leaveOrganization(false, p) refused with code 51 asks for a password q and sends (false, q);
    // if that is refused with code 23, the confirmation box gets (true, q), and a yes sends the
    // request a third time.
    logApiError("TLPLeaveOrganization", error);
    ApiUi* ui = ApiUi::instance();
    // Without an ApiUi there is nobody to ask, so the attempt ends with the log entry.
    if (ui == nullptr) {
        return;
    }
    switch (error.code()) {
    case apierror::BadRequestPasswordInvalid:
        // leaveAnyway is carried over, so a consent already given is not lost to a wrong password.
        // The function uses this wrapper, which must still exist when the password is entered.
        ui->askTwoAuthPassword(
            [this, leaveAnyway](const QString& entered) { leaveOrganization(leaveAnyway, entered); });
        break;
    case apierror::ForbiddenLastOrganizationSuperAdmin:
        ui->showMessage(tr("Unable to leave community. You are the last super admin."),
                        QStringLiteral("dlg_unable_leave_community_1"));
        break;
    // Neither of these depends on what the user enters, so both give the advice to repeat later
    // and open no path to a new attempt.
    case apierror::BadRequestAuthkeyProbationPeriod:
    case apierror::BadRequestPasswordProbationPeriod:
        ui->showMessage(tr("Unable to leave community right now. Please repeat later"),
                        QStringLiteral("dlg_unable_leave_community_2"));
        break;
    case apierror::BadRequestChatNonEmpty:
    case apierror::BadRequestChannelNonEmpty:
        // The password goes along so that a yes can repeat the request with it, now with
        // leaveAnyway set.
        ui->confirmLeaveOrganization(true, password);
        break;
    default:
        ui->showErrorMessage(tr("Failed to leave community."), QString());
        break;
    }
}

void ApiWrapper::addContact(qint64 userId, const QString& firstName, const QString& lastName, Done done)
{
    auto request = tl::Ptr<tl::contacts::TLPAddContact>::create();
    request->userId = qint32(userId);
    request->firstName = firstName;
    request->lastName = lastName;
    sendRequest(request, rpc::RpcCallbackEx<tl::CVLVoid>::create(
                             [this, userId, done](const tl::CVLVoid&) {
                                 // The contact is opened before done runs, the other way round
                                 // from createChannel and sendCreateChat. It is named by id alone,
                                 // so the registry need not hold the user yet.
                                 if (isActive()) {
                                     m_context->setCurrentPeer(PeerId(PeerId::User, userId));
                                 }
                                 if (done) {
                                     done(true);
                                 }
                             },
                             [done](const Error& error) {
                                 logApiError("TLPAddContact", error);
                                 if (done) {
                                     done(false);
                                 }
                             }));
}

void ApiWrapper::block(qint64 userId)
{
    // The caller does not hear the outcome; a refusal is only logged.
    sendLogged(tl::Ptr<tl::account::TLPBlock>::create(qint32(userId)), "TLPBlock");
}

void ApiWrapper::addParticipantToScheduledMeeting(qint64 meetingId, const QSet<qint64>& userIds)
{
    auto request = tl::Ptr<tl::calls::scheduled::meeting::TLPAddParticipantToScheduledMeeting>::create();
    request->scheduledMeetingId = meetingId;
    // Unknown ids are left out, and the request goes out even if none remain.
    request->users = plainInputUsers(m_context->model(), userIds);
    sendLogged(request, "TLPAddParticipantToScheduledMeeting");
}

void ApiWrapper::addBusinessProfileGalleryPhoto(const tl::Ptr<tl::TLInputPhoto>& photo)
{
    auto request = tl::Ptr<tl::business::TLPAddBusinessProfileGalleryPhoto>::create();
    // The photo is passed on as given, and success changes nothing locally.
    request->photo = photo;
    sendLogged(request, "TLPAddBusinessProfileGalleryPhoto");
}

void ApiWrapper::delBusinessProfileGalleryPhoto(qint64 photoId, Done done)
{
    // Unlike the adding above, this reports to done, so a view can keep the photo until the server
    // has taken the request.
    sendLogged(tl::Ptr<tl::business::TLPDelBusinessProfileGalleryPhoto>::create(photoId),
               "TLPDelBusinessProfileGalleryPhoto", std::move(done));
}

} // namespace cvd::base

// The call, bot and account-state operations of ApiWrapper: conference participants and
// snapshots, meeting end, read status, bots and users, notification settings, navigation
// state, typing and the profile photo.

#include "base/api/apiui.h"
#include "base/api/apiwrapper.h"
#include "base/api/callsnapshot.h"
#include "base/api/logcategories.h"
#include "base/api/navigationstate.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/pendingbotqueries.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuseraction.h"
#include "base/objects/notifysettingstate.h"
#include "core/applog.h"
#include "core/clock.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/abuse.h"
#include "tl/generated/account.h"
#include "tl/generated/audit.h"
#include "tl/generated/bot.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/photos.h"
#include "tl/generated/tl.h"
#include "tl/generated/ui.h"
#include "tl/generated/users.h"

namespace cvd::base {

namespace {

tl::core::TLTypeBoxed<tl::core::TLvector<tl::core::TLstring>> stringVector(const QStringList& texts)
{
    tl::core::TLTypeBoxed<tl::core::TLvector<tl::core::TLstring>> vector;
    for (const QString& text : texts) {
        vector.append(text);
    }
    return vector;
}

tl::Ptr<tl::account::TLNavigationState> navigationStateToTL(const NavigationState& state)
{
    switch (state.kind) {
    case NavigationState::Conversation: {
        auto tlState = tl::Ptr<tl::account::TL_navigationStateConversation>::create();
        tlState->peer = state.peer->inputPeer();
        return tlState;
    }
    case NavigationState::ChatInfo: {
        auto tlState = tl::Ptr<tl::account::TL_navigationStateChatInfo>::create();
        tlState->chatId = qint32(state.peer->peerId().id);
        return tlState;
    }
    case NavigationState::UserInfo: {
        auto tlState = tl::Ptr<tl::account::TL_navigationStateUserInfo>::create();
        tlState->user = state.peer->asUser()->inputUser();
        return tlState;
    }
    case NavigationState::Conversations:
        break;
    }
    return tl::Ptr<tl::account::TL_navigationStateConversations>::create();
}

} // namespace

void ApiWrapper::deleteParticipant(const ConferenceCall& call,
                                   const QSharedPointer<ConferenceCallParticipant>& participant)
{
    const tl::Ptr<tl::calls::conference::TLInputConferencePeer> peer = inputConferencePeer(call.peer());
    if (!peer) {
        return;
    }
    sendRequest(tl::Ptr<tl::calls::conference::TLPDeleteParticipant>::create(
                    peer, call.callId(), participant->toInputParticipant()),
                rpc::RpcCallbackEx<tl::CVLVoid>::create(
                    [](const tl::CVLVoid&) {},
                    [](const Error& error) { logApiError("TLPDeleteParticipant", error); }));
}

void ApiWrapper::finishScheduledMeeting(qint64 meetingId, std::function<void()> onFinished,
                                        ErrorHandler onError)
{
    sendRequest(tl::Ptr<tl::calls::scheduled::meeting::TLPFinishScheduledMeeting>::create(meetingId),
                rpc::RpcCallbackEx<tl::CVLVoid>::create(
                    [onFinished](const tl::CVLVoid&) {
                        log(logcat::Api, LogLevel::Info, 0, "TLPFinishScheduledMeeting");
                        if (onFinished) {
                            onFinished();
                        }
                    },
                    [onError](const Error& error) {
                        logApiError("TLPFinishScheduledMeeting", error);
                        if (onError) {
                            onError(error);
                        }
                    }));
}

AsyncOp ApiWrapper::getMessageReadStatus(CVPeerData* conversation, qint32 messageId,
                                         std::function<void(const QList<qint64>&)> onResult,
                                         ErrorHandler onError)
{
    return sendRequest(
        tl::Ptr<tl::messages::TLPGetMessageReadStatus>::create(conversation->inputPeer(), messageId),
        rpc::RpcCallbackEx<tl::messages::TLMessageReadStatus>::create(
            [this, onResult](const tl::messages::TLMessageReadStatus& answer) {
                const auto* status = dynamic_cast<const tl::messages::TL_messageReadStatus*>(&answer);
                if (status == nullptr) {
                    return;
                }
                if (const auto* entities = dynamic_cast<const tl::TL_mentionedUserEntities*>(
                        status->mentionedUserEntities.data())) {
                    m_context->model()->addPeers(*entities);
                }
                QList<qint64> readers;
                for (const auto& reader : status->readBy) {
                    if (const auto* id = reader ? reader->asQuenmarkUserId() : nullptr) {
                        readers.append(id->id.value);
                    } else if (const auto* temp = reader ? reader->asQuenmarkUserIdTemp() : nullptr) {
                        readers.append(qint64(temp->id.value));
                    }
                }
                if (onResult) {
                    onResult(readers);
                }
            },
            [onError](const Error& error) {
                logApiError("TLPGetMessageReadStatus", error);
                if (onError) {
                    onError(error);
                }
            }));
}

void ApiWrapper::clickButton(CVPeerData* peer, qint32 botId, qint32 messageId, qint32 buttonId)
{
    const qint64 queryId = m_context->pendingBotQueries()->add();
    sendLogged(
        tl::Ptr<tl::ui::TLPClickButton>::create(peer->inputPeer(), botId, messageId, buttonId, queryId),
        "TLPClickButton");
}

void ApiWrapper::submitChoice(CVPeerData* peer, qint32 botId, qint32 messageId, const QStringList& items)
{
    const qint64 queryId = m_context->pendingBotQueries()->add();
    sendLogged(tl::Ptr<tl::ui::TLPSubmitChoice>::create(peer->inputPeer(), botId, messageId,
                                                        stringVector(items), queryId),
               "TLPSubmitChoice");
}

void ApiWrapper::startBot(qint32 botId)
{
    sendLogged(tl::Ptr<tl::bot::TLPStartBot>::create(botId), "TLPStartBot");
}

void ApiWrapper::stopBot(qint32 botId)
{
    sendLogged(tl::Ptr<tl::bot::TLPStopBot>::create(botId), "TLPStopBot");
}

void ApiWrapper::reportSpam(qint32 userId)
{
    sendLogged(tl::Ptr<tl::abuse::TLPReportSpam>::create(userId), "TLPReportSpam");
}

void ApiWrapper::unblock(qint64 userId)
{
    sendLogged(tl::Ptr<tl::account::TLPUnblock>::create(qint32(userId)), "TLPUnblock");
}

void ApiWrapper::saveCallSnapshot(const tl::Ptr<tl::TLInputFile>& file, const CallSnapshot& snapshot,
                                  std::function<void()> saved, std::function<void()> failed)
{
    const CVPeerData* peer = m_context->model()->peer(snapshot.peer);
    if (peer == nullptr) {
        return;
    }
    const tl::Ptr<tl::calls::conference::TLInputConferencePeer> conferencePeer = inputConferencePeer(peer);
    if (!conferencePeer) {
        return;
    }
    sendRequest(tl::Ptr<tl::audit::TLPSaveCallSnapshot>::create(conferencePeer,
                                                                snapshot.participant.toInputParticipant(),
                                                                snapshot.callId, snapshot.description, file),
                rpc::RpcCallbackEx<tl::CVLVoid>::create(
                    [saved](const tl::CVLVoid&) {
                        if (saved) {
                            saved();
                        }
                    },
                    [failed](const Error& error) {
                        logApiError("TLPSaveCallSnapshot", error);
                        if (failed) {
                            failed();
                        }
                    }));
}

void ApiWrapper::sendConferenceCallInvitation(ConferenceCall* call, const QStringList& phones,
                                              const QStringList& emails)
{
    const tl::Ptr<tl::calls::conference::TLInputConferencePeer> peer = inputConferencePeer(call->peer());
    if (!peer) {
        return;
    }
    sendRequest(
        tl::Ptr<tl::conversation::TLPSendConferenceCallInvitation>::create(peer, stringVector(phones),
                                                                           stringVector(emails)),
        rpc::RpcCallbackEx<tl::CVLVoid>::create([](const tl::CVLVoid&) {},
                                                [](const Error& error) {
                                                    logApiError("TLPSendConferenceCallInvitation", error);
                                                    if (ApiUi* ui = ApiUi::instance()) {
                                                        ui->showErrorMessage(tr("Error happened"), QString());
                                                    }
                                                }));
}

void ApiWrapper::resetUserNotifySettings()
{
    sendLogged(tl::Ptr<tl::users::TLPResetUserNotifySettings>::create(), "TLPResetUserNotifySettings");
}

void ApiWrapper::updateUserNotifySettings(qint32 peerKind, const NotifySettingState& settings)
{
    tl::Ptr<tl::TLNotifyPeer> notifyPeer;
    switch (peerKind) {
    case PeerId::User:
        notifyPeer = tl::Ptr<tl::TL_notifyPeerUsers>::create();
        break;
    case PeerId::Chat:
        notifyPeer = tl::Ptr<tl::TL_notifyPeerChats>::create();
        break;
    case PeerId::Channel:
        notifyPeer = tl::Ptr<tl::TL_notifyPeerChannels>::create();
        break;
    case PeerId::ExternalUser:
        notifyPeer = tl::Ptr<tl::TL_notifyPeerEmails>::create();
        break;
    default:
        log(logcat::Api, LogLevel::Error, 0, "updateUserNotifySettings() unknown peer type");
        return;
    }
    sendLogged(tl::Ptr<tl::users::TLPUpdateUserNotifySettings>::create(notifyPeer, settings.toTL()),
               "TLPUpdateUserNotifySettings");
}

void ApiWrapper::updateUserNotifySettings(CVPeerData* peer, const NotifySettingState& settings)
{
    auto notifyPeer = tl::Ptr<tl::TL_notifyPeer>::create();
    notifyPeer->peer = peer->tlPeer();
    sendLogged(tl::Ptr<tl::users::TLPUpdateUserNotifySettings>::create(notifyPeer, settings.toTL()),
               "TLPUpdateUserNotifySettings");
}

void ApiWrapper::updateNavigationState(const NavigationState& state)
{
    if (m_context->isTemporary()) {
        return;
    }
    auto request = tl::Ptr<tl::account::TLPUpdateNavigationState>::create();
    request->states.append(navigationStateToTL(state));
    m_navigationState =
        sendRequest(request, rpc::RpcCallbackEx<tl::CVLVoid>::create(
                                 [](const tl::CVLVoid&) {},
                                 [](const Error& error) { logApiError("TLPUpdateNavigationState", error); }));
}

void ApiWrapper::setTyping(CVPeerData* peer, const CVUserAction& action)
{
    sendLogged(tl::Ptr<tl::messages::TLPSetTyping>::create(peer->inputPeer(), action.toTLaction(),
                                                           Clock::instance().serverNow()),
               "TLPSetTyping");
}

void ApiWrapper::editProfilePhoto(const tl::Ptr<tl::TLInputPhoto>& photo)
{
    sendLogged(tl::Ptr<tl::photos::TLPEditProfilePhoto>::create(
                   photo ? photo : tl::Ptr<tl::TL_inputPhotoEmpty>::create(), autoPhotoCrop()),
               "TLPEditProfilePhoto");
}

} // namespace cvd::base

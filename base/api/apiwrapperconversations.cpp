// The conversation operations of ApiWrapper: staff and membership, editing, invitation links,
// joining and the anonymous chat state, aliases.

#include "base/api/apierrorcodes.h"
#include "base/api/apiui.h"
#include "base/api/apiwrapper.h"
#include "base/api/channelreqparams.h"
#include "base/api/logcategories.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvchatpeer.h"
#include "base/objects/cvuser.h"
#include "base/objects/invitationinfo.h"
#include "base/objects/peerchangeflags.h"
#include "core/applog.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcerrorcallbackex.h"
#include "rpc/rpcresultcallbackwithparamex.h"
#include "tl/core/error.h"
#include "tl/generated/alias.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/conversation.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

constexpr rpc::RpcSendOptions AliasResolutionOptions{2000, 2};

// A new TL_inputPeerChannel from the channel's stored one; null when it stores another kind.
tl::Ptr<tl::TLInputPeer> channelInputPeer(const CVPeerData* channel)
{
    const tl::Ptr<tl::TLInputPeer> stored = channel->inputPeer();
    const tl::TL_inputPeerChannel* source = stored ? stored->asInputPeerChannel() : nullptr;
    if (source == nullptr) {
        return nullptr;
    }
    auto input = tl::Ptr<tl::TL_inputPeerChannel>::create();
    input->channelId = source->channelId;
    input->accessHash = source->accessHash;
    return input;
}

} // namespace

void ApiWrapper::editConversationAdmins(CVPeerData* conversation, const QSet<qint64>& userIds,
                                        bool makeAdmins, Done done)
{
    tl::Ptr<tl::TLInputRole> role;
    if (makeAdmins) {
        role = tl::Ptr<tl::TL_inputRoleAdmin>::create();
    } else {
        role = tl::Ptr<tl::TL_inputRoleRegular>::create();
    }
    if (conversation->isAnonymousChat()) {
        auto request = tl::Ptr<tl::anonymous::TLPUpdateAnonymousConversationStaff>::create();
        for (const qint64 id : userIds) {
            request->userIds.append(id);
        }
        if (request->userIds.isEmpty()) {
            if (done) {
                done(true);
            }
            return;
        }
        request->peer = conversation->inputPeer();
        request->role = role;
        sendLogged(request, "TLPUpdateAnonymousConversationStaff", std::move(done));
        return;
    }
    auto request = tl::Ptr<tl::conversation::TLPUpdateConversationStaff>::create();
    for (const qint64 id : userIds) {
        if (const CVUser* user = m_context->model()->user(id)) {
            request->users.append(user->inputUser());
        } else {
            log(logcat::Api, LogLevel::Error, 0, "editConversationAdmins() user not found");
        }
    }
    if (request->users.isEmpty()) {
        if (done) {
            done(true);
        }
        return;
    }
    request->peer = conversation->inputPeer();
    request->role = role;
    sendLogged(request, "TLPUpdateConversationStaff", std::move(done));
}

void ApiWrapper::editChatDemocracy(CVPeerData* chat, bool democracy, Done done)
{
    auto input = tl::Ptr<tl::TL_inputPeerChat>::create();
    input->chatId = qint32(chat->peerId().id);
    sendLogged(tl::Ptr<tl::conversation::TLPEditChatDemocracy>::create(input, democracy),
               "TLPEditChatDemocracy", std::move(done));
}

void ApiWrapper::deleteConversationUsers(CVPeerData* conversation, CVUser* user)
{
    auto request = tl::Ptr<tl::conversation::TLPDeleteConversationUsers>::create();
    request->peer = conversation->inputPeer();
    request->users.append(user->inputUser());
    sendLogged(request, "TLPDeleteConversationUsers");
}

void ApiWrapper::deleteConversation(CVPeerData* conversation, qint32 maxId, bool flag)
{
    sendRequest(
        tl::Ptr<tl::conversation::TLPDeleteConversation>::create(conversation->inputPeer(), maxId, flag),
        QSharedPointer<rpc::RpcErrorCallbackEx>::create([this](const Error& error) {
            logApiError("TLPDeleteConversation", error);
            if (error.code() == apierror::BadRequestChatNonEmpty) {
                showMessageIfActive(tr("Please remove all members from the chat before delete."));
            }
        }));
}

void ApiWrapper::editConversationTitle(CVPeerData* conversation, const QString& title, Done done)
{
    sendLogged(tl::Ptr<tl::conversation::TLPEditConversationTitle>::create(conversation->inputPeer(), title),
               "TLPEditConversationTitle", std::move(done));
}

void ApiWrapper::editConversationPhoto(CVPeerData* conversation, const tl::Ptr<tl::TLInputPhoto>& photo)
{
    auto request = tl::Ptr<tl::conversation::TLPEditConversationPhoto>::create();
    request->peer = conversation->inputPeer();
    request->photo = photo ? photo : tl::Ptr<tl::TL_inputPhotoEmpty>::create();
    request->crop = autoPhotoCrop();
    sendLogged(request, "TLPEditConversationPhoto");
}

void ApiWrapper::editChannelInfo(CVPeerData* channel, const QString& title, const QString& about, Done done)
{
    auto request = tl::Ptr<tl::conversation::TLPEditChannelInfo>::create();
    request->peer = channelInputPeer(channel);
    request->title = title;
    request->about = about;
    using Callback =
        rpc::RpcResultCallbackWithParamEx<tl::conversation::TLEditChannelInfoResponse, ChannelReqParams>;
    auto callback = QSharedPointer<Callback>::create(
        [this, done](const tl::conversation::TLEditChannelInfoResponse& answer,
                     const ChannelReqParams& params) {
            CVChannel* target = m_context->model()->channel(params.channelId);
            if (target != nullptr && target->isVersionBelow(answer.version)) {
                target->setTitle(params.title);
                target->setAbout(params.about);
                m_context->queuePeerUpdate(target, PeerChange::Name | PeerChange::About);
            }
            if (done) {
                done(true);
            }
        },
        [done](const Error& error, const ChannelReqParams&) {
            logApiError("TLPEditChannelInfo", error);
            if (done) {
                done(false);
            }
        },
        ChannelReqParams{title, about, QString(), true, qint32(channel->peerId().id)});
    sendRequest(request, callback);
}

void ApiWrapper::editChannelSignatures(CVPeerData* channel, bool enabled)
{
    sendLogged(
        tl::Ptr<tl::conversation::TLPEditChannelSignatures>::create(channelInputPeer(channel), enabled),
        "TLPEditChannelSignatures");
}

void ApiWrapper::editChatHistoryVisibility(CVPeerData* chat, bool visible)
{
    sendLogged(tl::Ptr<tl::conversation::TLPEditChatHistoryVisibility>::create(chat->inputPeer(), visible),
               "TLPEditChatHistoryVisibility");
}

void ApiWrapper::getInvitationInfo(const QString& token)
{
    sendRequest(
        tl::Ptr<tl::conversation::TLPGetInvitationInfo>::create(token),
        rpc::RpcCallbackEx<tl::conversation::TLInvitationInfo>::create(
            [this, token](const tl::conversation::TLInvitationInfo& answer) {
                if (!isActive()) {
                    return;
                }
                ApiUi* ui = ApiUi::instance();
                CVChatPeer* peer = nullptr;
                bool deleted = false;
                if (answer.typeId() == tl::conversation::TL_invitationInfoChat::TypeId) {
                    const auto& info = static_cast<const tl::conversation::TL_invitationInfoChat&>(answer);
                    deleted = !info.chat || info.chat->typeId() == tl::TL_chatEmpty::TypeId;
                    if (!deleted) {
                        peer = m_context->model()->addChat(info.chat);
                    }
                } else if (answer.typeId() == tl::conversation::TL_invitationInfoAnonymousChat::TypeId) {
                    const auto& info =
                        static_cast<const tl::conversation::TL_invitationInfoAnonymousChat&>(answer);
                    deleted = !info.anonChat ||
                              info.anonChat->typeId() == tl::anonymous::TL_anonymousChatEmpty::TypeId;
                    if (!deleted) {
                        peer = m_context->model()->addAnonymousChat(info.anonChat);
                    }
                }
                if (deleted) {
                    if (ui != nullptr) {
                        ui->showMessage(tr("Chat has been deleted"), QString());
                    }
                    return;
                }
                if (peer == nullptr) {
                    return;
                }
                peer->setInviteToken(token);
                // A profile of the chat already showing offers the join now.
                m_context->queuePeerUpdate(peer, PeerChange::InviteToken);
                m_context->setCurrentPeer(peer->peerId());
                if (ui == nullptr) {
                    return;
                }
                if (!peer->canJoin()) {
                    ui->showPeerHistory(peer);
                } else if (peer->isAnonymousChat()) {
                    ui->showJoinAnonymousChat(peer->asAnonymousChat());
                } else {
                    ui->showPeerInfo(peer);
                }
            },
            [](const Error& error) {
                if (error.code() == apierror::NotFound) {
                    if (ApiUi* ui = ApiUi::instance()) {
                        ui->showMessage(tr("Link isn't available or access to this group has been revoked"),
                                        QString());
                    }
                }
                logApiError("TLPGetInvitationInfo", error);
            }));
}

AsyncOp ApiWrapper::getCallInvitationInfo(bool isMeeting, const QString& token,
                                          std::function<void(const InvitationInfo&)> onResult,
                                          ErrorHandler onError)
{
    if (isMeeting) {
        return sendRequest(
            tl::Ptr<tl::calls::scheduled::meeting::TLPGetInvitationInfo>::create(token),
            rpc::RpcCallbackEx<tl::calls::scheduled::meeting::TLInvitationInfo>::create(
                [token, onResult](const tl::calls::scheduled::meeting::TLInvitationInfo& answer) {
                    if (const auto* info =
                            dynamic_cast<const tl::calls::scheduled::meeting::TL_invitationInfo*>(&answer)) {
                        onResult(InvitationInfo::fromMeetingInfo(token, *info));
                    }
                },
                [onError](const Error& error) {
                    logApiError("TLPGetInvitationInfo", error);
                    onError(error);
                }));
    }
    return sendRequest(
        tl::Ptr<tl::conversation::TLPGetConferenceCallInvitationTokenInfo>::create(token),
        rpc::RpcCallbackEx<tl::conversation::TLConferenceCallInvitationTokenInfo>::create(
            [token, onResult](const tl::conversation::TLConferenceCallInvitationTokenInfo& answer) {
                if (const auto* info =
                        dynamic_cast<const tl::conversation::TL_conferenceCallInvitationTokenInfo*>(
                            &answer)) {
                    onResult(InvitationInfo::fromTokenInfo(token, *info));
                }
            },
            [onError](const Error& error) {
                logApiError("TLPGetConferenceCallInvitationTokenInfo", error);
                onError(error);
            }));
}

void ApiWrapper::joinConversation(CVPeerData* peer)
{
    CVConversationPeer* conversation = peer->asConversation();
    if (conversation == nullptr) {
        return;
    }
    if (conversation->isPublic()) {
        auto request = tl::Ptr<tl::conversation::TLPAddConversationUsers>::create();
        request->peer = peer->inputPeer();
        request->users.append(tl::Ptr<tl::TL_inputUserSelf>::create());
        sendLogged(request, "TLPAddConversationUsers(userSelf)");
        return;
    }
    if (const CVChat* chat = peer->asChat()) {
        sendLogged(tl::Ptr<tl::conversation::TLPJoinConversation>::create(chat->inviteToken()),
                   "TLPJoinConversation(token)");
    }
}

AsyncOp ApiWrapper::joinConversationByToken(const QString& token, std::function<void()> joined,
                                            std::function<void(const Error&)> failed)
{
    return sendRequest(
        tl::Ptr<tl::conversation::TLPJoinConversation>::create(token),
        rpc::RpcCallbackEx<tl::CVLVoid>::create([joined](const tl::CVLVoid&) { joined(); },
                                                [failed](const Error& error) { failed(error); }));
}

void ApiWrapper::joinAnonymousConversationByToken(const QString& token, const QString& name, Done done)
{
    sendLogged(tl::Ptr<tl::anonymous::TLPJoinAnonymousConversationByToken>::create(token, name),
               "TLPJoinAnonymousConversationByToken", std::move(done));
}

void ApiWrapper::joinPublicAnonymousConversation(CVPeerData* chat, const QString& name, Done done)
{
    sendLogged(tl::Ptr<tl::anonymous::TLPJoinPublicAnonymousConversation>::create(chat->peerId().id, name),
               "TLPJoinPublicAnonymousConversation", std::move(done));
}

void ApiWrapper::createGroupAnonymousChat(const QString& title, const QString& ownerName, bool isPublic,
                                          const QString& alias, bool temporaryUsers,
                                          std::function<void(anonymous::CVAnonymousChat*)> done)
{
    tl::Ptr<tl::anonymous::TLInputGroupAnonymousChat> group;
    if (isPublic) {
        group = tl::Ptr<tl::anonymous::TL_inputGroupAnonymousChatPublic>::create(title, alias, ownerName);
    } else {
        group = tl::Ptr<tl::anonymous::TL_inputGroupAnonymousChatPrivate>::create(title, ownerName);
    }
    sendRequest(tl::Ptr<tl::anonymous::TLPCreateGroupAnonymousChat>::create(group, temporaryUsers),
                rpc::RpcCallbackEx<tl::anonymous::TLCreateGroupAnonymousChatResponse>::create(
                    [this, done](const tl::anonymous::TLCreateGroupAnonymousChatResponse& answer) {
                        const auto* response =
                            dynamic_cast<const tl::anonymous::TL_createGroupAnonymousChatResponse*>(&answer);
                        anonymous::CVAnonymousChat* chat =
                            response != nullptr ? m_context->model()->addAnonymousChat(response->anonChat)
                                                : nullptr;
                        if (done) {
                            done(chat);
                        }
                    },
                    [done](const Error& error) {
                        logApiError("TLPCreateGroupAnonymousChat", error);
                        if (done) {
                            done(nullptr);
                        }
                    }));
}

void ApiWrapper::getListedChannels(std::function<void(const QList<CVChannel*>&)> loaded, ErrorHandler failed)
{
    sendRequest(
        tl::Ptr<tl::conversation::TLPGetListedChannels>::create(),
        rpc::RpcCallbackEx<tl::conversation::TLGetListedChannelsResponse>::create(
            [this, loaded](const tl::conversation::TLGetListedChannelsResponse& answer) {
                QList<CVChannel*> channels;
                if (const auto* response =
                        dynamic_cast<const tl::conversation::TL_getListedChannelsResponse*>(&answer)) {
                    for (const tl::Ptr<tl::TLChannel>& channel : response->channels) {
                        if (CVChannel* added = m_context->model()->addChannel(channel)) {
                            channels.append(added);
                        }
                    }
                }
                if (loaded) {
                    loaded(channels);
                }
            },
            [failed](const Error& error) {
                logApiError("TLPGetListedChannels", error);
                if (failed) {
                    failed(error);
                }
            }));
}

void ApiWrapper::suspendAnonymousChat(anonymous::CVAnonymousChat* chat)
{
    sendRequest(tl::Ptr<tl::anonymous::TLPSuspendAnonymousChat>::create(chat->inputPeer()),
                rpc::RpcCallbackEx<tl::TLEditResult>::create(
                    [](const tl::TLEditResult&) {},
                    [](const Error& error) {
                        logApiError("TLPSuspendAnonymousChat", error);
                        if (ApiUi* ui = ApiUi::instance()) {
                            ui->showErrorMessage(tr("Failed to suspend anonymous chat."), QString());
                        }
                    }));
}

void ApiWrapper::resumeAnonymousChat(anonymous::CVAnonymousChat* chat)
{
    sendRequest(tl::Ptr<tl::anonymous::TLPResumeAnonymousChat>::create(chat->inputPeer()),
                rpc::RpcCallbackEx<tl::TLEditResult>::create(
                    [](const tl::TLEditResult&) {},
                    [](const Error& error) {
                        logApiError("TLPResumeAnonymousChat", error);
                        if (ApiUi* ui = ApiUi::instance()) {
                            ui->showErrorMessage(tr("Failed to resume anonymous chat."), QString());
                        }
                    }));
}

void ApiWrapper::resolveAlias(const QString& alias)
{
    auto callback = rpc::RpcCallbackEx<tl::alias::TLResolveAliasResponse>::create(
        [this](const tl::alias::TLResolveAliasResponse& answer) {
            ContextModel* model = m_context->model();
            if (answer.mentionedUserEntities) {
                if (const auto* entities = dynamic_cast<const tl::TL_mentionedUserEntities*>(
                        answer.mentionedUserEntities.data())) {
                    model->addPeers(*entities);
                }
            }
            if (!isActive()) {
                return;
            }
            ApiUi* ui = ApiUi::instance();
            CVPeerData* peer = model->peer(PeerId::fromTLPeer(answer.resolvedPeer));
            if (peer == nullptr) {
                if (ui != nullptr) {
                    ui->showMessage(tr("Not found"), QString());
                }
                return;
            }
            if (peer->isConversation()) {
                model->history(peer->peerId(), true);
                m_context->setCurrentPeer(peer->peerId());
            } else if (ui != nullptr) {
                ui->showPeerInfo(peer);
            }
        },
        [this](const Error& error) {
            if (error.code() == apierror::NotFound) {
                showMessageIfActive(tr("Not found"));
                return;
            }
            logApiError("TLPResolveAlias", error);
        });
    m_aliasResolution =
        send(tl::Ptr<tl::alias::TLPResolveAlias>::create(alias), callback, AliasResolutionOptions, 0);
}

void ApiWrapper::updateConversationAlias(CVPeerData* peer, const QString& alias, Done done)
{
    const char* label = nullptr;
    if (peer->isChat()) {
        label = "TLPUpdateAlias(TL_aliasTypeChat)";
    } else if (peer->isChannel()) {
        label = "TLPUpdateAlias(TL_aliasTypeChannel)";
    } else if (peer->isAnonymousChat()) {
        label = "TLPUpdateAlias(TL_aliasTypeAnonymousChat)";
    } else {
        return;
    }
    sendLogged(tl::Ptr<tl::alias::TLPUpdateAlias>::create(peer->asConversation()->aliasType(), alias), label,
               std::move(done));
}

void ApiWrapper::updateUserAlias(const QString& alias, Done done)
{
    sendLogged(
        tl::Ptr<tl::alias::TLPUpdateAlias>::create(tl::Ptr<tl::alias::TL_aliasTypeUser>::create(), alias),
        "TLPUpdateAlias(TL_aliasTypeUser)", std::move(done));
}

void ApiWrapper::renewInvitationToken(CVPeerData* chat, Done done)
{
    const PeerId key = chat->peerId();
    const auto stored = [this, key, done](const QString& token) {
        if (auto* target = static_cast<CVChatPeer*>(m_context->model()->peer(key))) {
            target->setInviteToken(token);
            m_context->queuePeerUpdate(target, PeerChange::InviteToken);
        }
        if (done) {
            done(true);
        }
    };
    const auto failed = [done](const char* label, const Error& error) {
        logApiError(label, error);
        if (done) {
            done(false);
        }
    };
    if (key.kind == PeerId::Chat) {
        sendRequest(tl::Ptr<tl::conversation::TLPUpdateChatInvitationToken>::create(qint32(key.id)),
                    rpc::RpcCallbackEx<tl::conversation::TLUpdateChatInvitationTokenResponse>::create(
                        [stored](const tl::conversation::TLUpdateChatInvitationTokenResponse& answer) {
                            using Response = tl::conversation::TL_updateChatInvitationTokenResponse;
                            if (answer.typeId() == Response::TypeId) {
                                stored(static_cast<const Response&>(answer).token.toQString());
                            }
                        },
                        [failed](const Error& error) { failed("TLPUpdateChatInvitationToken", error); }));
    } else if (key.kind == PeerId::AnonymousChat) {
        sendRequest(
            tl::Ptr<tl::anonymous::TLPUpdateAnonymousChatInvitationToken>::create(key.id),
            rpc::RpcCallbackEx<tl::anonymous::TLUpdateAnonymousChatInvitationTokenResponse>::create(
                [stored](const tl::anonymous::TLUpdateAnonymousChatInvitationTokenResponse& answer) {
                    using Response = tl::anonymous::TL_updateAnonymousChatInvitationTokenResponse;
                    if (answer.typeId() == Response::TypeId) {
                        stored(static_cast<const Response&>(answer).token.toQString());
                    }
                },
                [failed](const Error& error) { failed("TLPUpdateAnonymousChatInvitationToken", error); }));
    } else if (done) {
        done(false);
    }
}

} // namespace cvd::base

#include "devserver/configreply.h"

#include "tl/generated/calls_conference.h"

namespace cvd::devserver {

QSharedPointer<tl::config::TL_config> configReply(const config::ServerConfig& values, qint32 date,
                                                  qint32 expires, const QString& host, quint16 port)
{
    using namespace tl::config;
    auto endpoint = QSharedPointer<TL_dcEndpointPlain>::create();
    endpoint->host = host;
    endpoint->port = port;
    auto dc = QSharedPointer<TL_dcConfiguration>::create();
    dc->dcId = values.thisDc;
    dc->endpoints.append(endpoint);
    auto network = QSharedPointer<TL_networkConfiguration>::create();
    network->dcConfigurations.append(dc);

    auto protocol = QSharedPointer<TL_protocolConfig>::create();
    protocol->testMode = values.testMode;
    protocol->thisDc = values.thisDc;
    protocol->sessionExpireTimeout = values.sessionExpireTimeout;
    protocol->networkConfiguration = network;
    protocol->maxPacketLength = values.maxPacketLength;

    auto call = QSharedPointer<TL_callConfig>::create();
    call->callTimeout = values.callTimeout;
    call->acceptTimeout = values.acceptTimeout;
    auto bot = QSharedPointer<TL_botConfig>::create();
    bot->feedbackResultTimeout = 30;
    auto code = QSharedPointer<TL_authCodeConfig>::create();
    code->codeLength = values.codeLength;
    auto organization = QSharedPointer<TL_organizationConfig>::create();
    organization->minNameLength = values.minOrganizationNameLength;
    organization->maxNameLength = values.maxOrganizationNameLength;
    organization->defaultOrganizationId = values.defaultOrganizationId;
    auto alias = QSharedPointer<TL_aliasConfig>::create();
    alias->minAliasLength = values.minAliasLength;
    alias->maxAliasLength = values.maxAliasLength;

    auto user = QSharedPointer<TL_userConfig>::create();
    user->maxCountryLength = values.maxCountryLength;
    user->minFirstNameLength = values.minFirstNameLength;
    user->maxFirstNameLength = values.maxFirstNameLength;
    user->minLastNameLength = values.minLastNameLength;
    user->maxLastNameLength = values.maxLastNameLength;
    user->maxAboutLength = values.maxUserAboutLength;
    user->maxEmailLength = values.maxEmailLength;
    user->maxTitleLength = values.maxUserTitleLength;
    user->maxOrganizationLength = values.maxOrganizationLength;
    user->onlineExpireTimeout = values.onlineExpireTimeout;

    auto conversation = QSharedPointer<TL_conversationConfig>::create();
    conversation->maxTitleLength = values.maxChatTitleLength;
    conversation->minTitleLength = values.minChatTitleLength;
    conversation->maxAboutLength = values.maxAboutLength;
    conversation->minAboutLength = values.minAboutLength;
    conversation->typingExpireTimeout = values.typingExpireTimeout;
    conversation->maxMessageLength = values.maxMessageLength;
    conversation->editMessageTimeout = values.editMessageTimeout;
    conversation->chatSizeMax = values.chatSizeMax;
    conversation->channelSizeMax = values.channelSizeMax;
    conversation->maxTextFilePreviewLength = values.maxTextFilePreviewLength;
    conversation->maxImageGallerySize = values.maxImageGallerySize;
    conversation->maxUserReactionsPerMessage = values.maxUserReactionsPerMessage;
    conversation->maxUniqueReactionsPerMessage = values.maxUniqueReactionsPerMessage;

    auto gif = QSharedPointer<TL_gifConfig>::create();
    gif->maxLimit = 50;
    auto conference = QSharedPointer<TL_conferenceCallsConfig>::create();
    conference->timeout = values.conferenceTimeout;
    conference->maxDuration = 0;
    conference->maxVideoPublishers = values.maxVideoPublishers;
    conference->service = QSharedPointer<tl::calls::conference::TL_conferenceCallServiceJanus>::create();
    auto auth = QSharedPointer<TL_authConfig>::create();
    auth->minPasswordLength = values.minPasswordLength;
    auto contact = QSharedPointer<TL_contactConfig>::create();
    contact->maxGroupNameLength = 64;

    auto reply = QSharedPointer<TL_config>::create();
    reply->date = date;
    reply->expires = expires;
    reply->fileSizeLimit = values.fileSizeLimit;
    reply->protocolConfig = protocol;
    reply->callConfig = call;
    reply->botConfig = bot;
    reply->authCodeConfig = code;
    reply->organizationConfig = organization;
    reply->aliasConfig = alias;
    reply->userConfig = user;
    reply->conversationConfig = conversation;
    reply->gifConfig = gif;
    reply->conferenceCallsConfig = conference;
    reply->authConfig = auth;
    reply->contactConfig = contact;
    for (auto it = values.productConfig.cbegin(); it != values.productConfig.cend(); ++it) {
        reply->productConfig.insert(it.key(), it.value());
    }
    return reply;
}

} // namespace cvd::devserver

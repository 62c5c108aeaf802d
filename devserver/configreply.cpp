/*
 * Builds the answer to a client's configuration request by copying the record's limits and
 * timeouts into one small object per topic and hanging those on the reply at the end. The data
 * center that the reply lists is the one it names as its own, so the list describes the server
 * that answers. A few values are fixed here and do not come from the record.
 */
#include "devserver/configreply.h"

#include "tl/generated/calls_conference.h"

namespace cvd::devserver {

// The record is read and not changed, and each call builds its objects anew, so a caller may alter
// the reply it gets without touching an earlier one.
tl::Ptr<tl::config::TL_config> configReply(const config::ServerConfig& values, qint32 date, qint32 expires,
                                           const QString& host, quint16 port)
{
    using namespace tl::config;
    auto endpoint = tl::Ptr<TL_dcEndpointPlain>::create();
    endpoint->host = host;
    endpoint->port = port;
    auto dc = tl::Ptr<TL_dcConfiguration>::create();
    // Has to stay equal to thisDc in the protocol part below.
    dc->dcId = values.thisDc;
    dc->endpoints.append(endpoint);
    auto network = tl::Ptr<TL_networkConfiguration>::create();
    network->dcConfigurations.append(dc);

    auto protocol = tl::Ptr<TL_protocolConfig>::create();
    protocol->testMode = values.testMode;
    protocol->thisDc = values.thisDc;
    protocol->sessionExpireTimeout = values.sessionExpireTimeout;
    protocol->networkConfiguration = network;
    protocol->maxPacketLength = values.maxPacketLength;

    auto call = tl::Ptr<TL_callConfig>::create();
    call->callTimeout = values.callTimeout;
    call->acceptTimeout = values.acceptTimeout;
    auto bot = tl::Ptr<TL_botConfig>::create();
    // Fixed here, like the GIF limit, the conference's maximum duration and the group name length
    // further down: a change to the record does not reach these four.
    bot->feedbackResultTimeout = 30;
    auto code = tl::Ptr<TL_authCodeConfig>::create();
    code->codeLength = values.codeLength;
    auto organization = tl::Ptr<TL_organizationConfig>::create();
    organization->minNameLength = values.minOrganizationNameLength;
    organization->maxNameLength = values.maxOrganizationNameLength;
    organization->defaultOrganizationId = values.defaultOrganizationId;
    auto alias = tl::Ptr<TL_aliasConfig>::create();
    alias->minAliasLength = values.minAliasLength;
    alias->maxAliasLength = values.maxAliasLength;

    auto user = tl::Ptr<TL_userConfig>::create();
    user->maxCountryLength = values.maxCountryLength;
    user->minFirstNameLength = values.minFirstNameLength;
    user->maxFirstNameLength = values.maxFirstNameLength;
    user->minLastNameLength = values.minLastNameLength;
    user->maxLastNameLength = values.maxLastNameLength;
    // The record keeps separate limits for users and conversations: maxUserAboutLength and
    // maxUserTitleLength go here, maxAboutLength and maxChatTitleLength into the conversation
    // part.
    user->maxAboutLength = values.maxUserAboutLength;
    user->maxEmailLength = values.maxEmailLength;
    user->maxTitleLength = values.maxUserTitleLength;
    user->maxOrganizationLength = values.maxOrganizationLength;
    user->onlineExpireTimeout = values.onlineExpireTimeout;

    auto conversation = tl::Ptr<TL_conversationConfig>::create();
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

    auto gif = tl::Ptr<TL_gifConfig>::create();
    gif->maxLimit = 50;
    auto conference = tl::Ptr<TL_conferenceCallsConfig>::create();
    conference->timeout = values.conferenceTimeout;
    conference->maxDuration = 0;
    conference->maxVideoPublishers = values.maxVideoPublishers;
    // Conferences run on one kind of service, so the record has no say in it; DemoAccount names
    // the same type in its call infos.
    conference->service = tl::Ptr<tl::calls::conference::TL_conferenceCallServiceJanus>::create();
    auto auth = tl::Ptr<TL_authConfig>::create();
    auth->minPasswordLength = values.minPasswordLength;
    auto contact = tl::Ptr<TL_contactConfig>::create();
    contact->maxGroupNameLength = 64;

    auto reply = tl::Ptr<TL_config>::create();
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
    // Entries go over one at a time with the key and value the record holds; a record without
    // entries adds nothing to the reply's map.
    for (auto it = values.productConfig.cbegin(); it != values.productConfig.cend(); ++it) {
        reply->productConfig.insert(it.key(), it.value());
    }
    return reply;
}

} // namespace cvd::devserver

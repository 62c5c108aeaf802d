/*
 * Copies configuration objects received from the server into the plain records of core, and
 * converts TURN settings in both directions. serverConfigFrom starts from a default record and
 * overwrites it group by group, so an absent group leaves its defaults standing. It hands the
 * network part to dcEndpointsFrom, which first counts what is published and then collects the
 * endpoints with their transport kind. The functions keep no state between calls, and strings are
 * converted to QString or back on the way.
 */
#include "tl/configmapping.h"

#include "core/applog.h"
#include "core/oauthclientconfig.h"
#include "tl/generated/auth.h"
#include "tl/generated/calls.h"
#include "tl/generated/config.h"

namespace cvd::config {

// serverConfigFrom stores the schema's constructor id unchanged as the client's type, so core's
// constants must equal those ids. A schema change that breaks the match stops the build here
// instead of making comparisons fail at run time.
static_assert(OAuthClientConfig::TypeAzure == tl::auth::TL_oAuthTypeAzure::TypeId);
static_assert(OAuthClientConfig::TypeQuarlen == tl::auth::TL_oAuthTypeQuarlen::TypeId);

namespace {

// The transport is told by the endpoint's constructor, not by a field. Whatever is neither TLS nor
// WebSocket counts as plain, so a further endpoint constructor would need its own test here.
quint8 endpointKind(tl::config::TLDcEndpoint& endpoint)
{
    if (endpoint.asDcEndpointTLS()) {
        return ServerAddress::Tls;
    }
    if (endpoint.asDcEndpointWS()) {
        return ServerAddress::WebSocket;
    }
    return ServerAddress::Plain;
}

} // namespace

ServerConfig serverConfigFrom(const tl::config::TLConfig& config)
{
    ServerConfig c;
    c.date = config.date;
    c.expires = config.expires;
    c.fileSizeLimit = config.fileSizeLimit;
    if (const auto& conv = config.conversationConfig) {
        c.chatSizeMax = conv->chatSizeMax;
        c.channelSizeMax = conv->channelSizeMax;
        c.typingExpireTimeout = conv->typingExpireTimeout;
        // The server sends one pair of title limits for conversations; chats and channels each get
        // a copy, so both records must be filled from it.
        c.minChatTitleLength = conv->minTitleLength;
        c.minChannelTitleLength = conv->minTitleLength;
        c.maxChatTitleLength = conv->maxTitleLength;
        c.maxChannelTitleLength = conv->maxTitleLength;
        c.minAboutLength = conv->minAboutLength;
        c.maxAboutLength = conv->maxAboutLength;
        c.maxMessageLength = conv->maxMessageLength;
        c.maxTextFilePreviewLength = conv->maxTextFilePreviewLength;
        c.editMessageTimeout = conv->editMessageTimeout;
        c.maxImageGallerySize = conv->maxImageGallerySize;
        c.maxUserReactionsPerMessage = conv->maxUserReactionsPerMessage;
        c.maxUniqueReactionsPerMessage = conv->maxUniqueReactionsPerMessage;
    }
    if (const auto& user = config.userConfig) {
        c.maxUserAboutLength = user->maxAboutLength;
        c.maxEmailLength = user->maxEmailLength;
        c.onlineExpireTimeout = user->onlineExpireTimeout;
        c.maxCountryLength = user->maxCountryLength;
        c.minFirstNameLength = user->minFirstNameLength;
        c.maxFirstNameLength = user->maxFirstNameLength;
        c.minLastNameLength = user->minLastNameLength;
        c.maxLastNameLength = user->maxLastNameLength;
        c.maxOrganizationLength = user->maxOrganizationLength;
        c.maxUserTitleLength = user->maxTitleLength;
    }
    if (const auto& protocol = config.protocolConfig) {
        c.testMode = protocol->testMode;
        c.thisDc = protocol->thisDc;
        c.sessionExpireTimeout = protocol->sessionExpireTimeout;
        c.maxPacketLength = protocol->maxPacketLength;
        // The network part is optional inside an optional group, so it needs its own null test
        // before it is dereferenced.
        if (protocol->networkConfiguration) {
            c.endpoints = dcEndpointsFrom(*protocol->networkConfiguration);
        }
    }
    if (const auto& code = config.authCodeConfig) {
        c.codeLength = code->codeLength;
    }
    if (const auto& auth = config.authConfig) {
        c.minPasswordLength = auth->minPasswordLength;
    }
    if (const auto& call = config.callConfig) {
        c.callTimeout = call->callTimeout;
        c.acceptTimeout = call->acceptTimeout;
    }
    if (const auto& conference = config.conferenceCallsConfig) {
        c.conferenceTimeout = conference->timeout;
        c.maxVideoPublishers = conference->maxVideoPublishers;
    }
    if (const auto& organization = config.organizationConfig) {
        c.minOrganizationNameLength = organization->minNameLength;
        c.maxOrganizationNameLength = organization->maxNameLength;
        c.defaultOrganizationId = organization->defaultOrganizationId;
    }
    if (const auto& alias = config.aliasConfig) {
        c.minAliasLength = alias->minAliasLength;
        c.maxAliasLength = alias->maxAliasLength;
    }
    for (const auto& client : config.oauthClientConfig) {
        // A null entry and an entry of another constructor both end up as nullptr here and are
        // skipped, so the resulting list can be shorter than the server's.
        tl::auth::TL_oAuthClientConfig* full = client ? client->asOAuthClientConfig() : nullptr;
        if (!full) {
            continue;
        }
        // A client without a type is still kept, with type 0.
        c.oauthClientConfigs.append({full->baseUrl.toQString(), full->scope.toQString(),
                                     full->clientId.toQString(),
                                     full->oauthType ? full->oauthType->typeId() : 0u});
    }
    for (auto it = config.productConfig.cbegin(); it != config.productConfig.cend(); ++it) {
        c.productConfig.insert(it.key().toQString(), it.value().toQString());
    }
    return c;
}

DcEndpoints dcEndpointsFrom(const tl::config::TLNetworkConfiguration& configuration)
{
    // Counting comes first so that an oversized configuration is refused before a single endpoint
    // is converted. Data centres with 3 and 4 endpoints and a null one give 3 + 4 + 0 = 7. Null
    // endpoints count too, although the loop below skips them.
    qsizetype published = 0;
    for (const auto& dc : configuration.dcConfigurations) {
        published += dc ? dc->endpoints.size() : 0;
    }
    // The limit itself is still accepted. Above it the whole list is dropped, not cut short, and
    // the caller gets an empty DcEndpoints.
    if (published > DcEndpoints::MaxPublished) {
        log(nullptr, LogLevel::Error, 0, "DcEndpoints()", "too many endpoints:", published);
        return {};
    }
    DcEndpoints endpoints;
    for (const auto& dc : configuration.dcConfigurations) {
        if (!dc) {
            continue;
        }
        for (const auto& endpoint : dc->endpoints) {
            if (endpoint) {
                endpoints.addPublished(endpoint->host.toQString(), endpoint->port, endpointKind(*endpoint));
            }
        }
    }
    return endpoints;
}

// Builds a new object on each call; turnConfigFrom reads the same three fields back in the same
// order.
tl::Ptr<tl::calls::TL_turnConfig> toTurnConfigObject(const TurnConfig& turn)
{
    auto object = tl::Ptr<tl::calls::TL_turnConfig>::create();
    object->url = tl::core::TLstring(turn.url());
    object->username = tl::core::TLstring(turn.username());
    object->credential = tl::core::TLstring(turn.credential());
    return object;
}

TurnConfig turnConfigFrom(const tl::calls::TLTurnConfig& turn)
{
    return TurnConfig(turn.url.toQString(), turn.username.toQString(), turn.credential.toQString());
}

} // namespace cvd::config

#pragma once

#include "core/dcendpoints.h"
#include "core/oauthclientconfig.h"

#include <QList>
#include <QMap>
#include <QString>

namespace cvd::config {

// The limits and time-outs the server announces, with built-in defaults until it does.
struct ServerConfig
{
    qint32 date = 0;
    qint32 expires = 0;
    qint32 chatSizeMax = 20;
    qint32 channelSizeMax = 100;
    qint32 presenceReportPeriod = 300;
    qint32 typingExpireTimeout = 5;
    qint64 fileSizeLimit = 1073741824;
    qint32 minChatTitleLength = 2;
    qint32 minChannelTitleLength = 2;
    qint32 maxChatTitleLength = 1000;
    qint32 maxChannelTitleLength = 100;
    qint32 minAboutLength = 0;
    qint32 maxAboutLength = 200;
    qint32 maxMessageLength = 4096;
    qint32 maxTextFilePreviewLength = 200;
    qint32 editMessageTimeout = 2592000;
    qint32 maxImageGallerySize = 10;
    qint32 maxUserReactionsPerMessage = 3;
    qint32 maxUniqueReactionsPerMessage = 6;
    qint32 maxUserAboutLength = 255;
    qint32 maxEmailLength = 255;
    qint32 onlineExpireTimeout = 300;
    qint32 maxCountryLength = 255;
    qint32 minFirstNameLength = 1;
    qint32 maxFirstNameLength = 255;
    qint32 minLastNameLength = 1;
    qint32 maxLastNameLength = 255;
    qint32 maxOrganizationLength = 255;
    qint32 maxUserTitleLength = 255;
    bool testMode = false;
    qint32 thisDc = 2;
    qint32 sessionExpireTimeout = 600;
    qint32 maxPacketLength = 0xFD800;
    DcEndpoints endpoints;
    qint32 codeLength = 5;
    qint32 minPasswordLength = 6;
    qint32 callTimeout = 30;
    qint32 acceptTimeout = 45;
    qint32 conferenceTimeout = 30;
    qint32 maxVideoPublishers = 10;
    qint32 minOrganizationNameLength = 1;
    qint32 maxOrganizationNameLength = 200;
    qint32 defaultOrganizationId = 3;
    qint32 minAliasLength = 5;
    qint32 maxAliasLength = 32;
    QList<OAuthClientConfig> oauthClientConfigs;
    QMap<QString, QString> productConfig;

    // Expired unless date and expires are both set and date + expires is not before now.
    bool isExpired(qint32 now) const;
    // Seconds left until date + expires, 0 when unset or past.
    qint32 secondsUntilExpiry(qint32 now) const;
    // Milliseconds until the configuration should be fetched again: 10 s after expiry, clamped to
    // what a timer can hold.
    int refreshIntervalMs(qint32 now) const;
    // The product value of the key, or the empty text.
    QString productConfigValue(const QString& key) const;
};

} // namespace cvd::config

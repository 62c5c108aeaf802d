/*
 * Tests the translation of the server's wire configuration into the program's own types, and of
 * TURN settings in both directions. The helpers build wire objects by hand, the mapping functions
 * convert them, and the tests compare the results with known numbers or short texts. Log output is
 * captured around each test, because a rejected endpoint is expected to leave an error line as
 * well as vanish from the result.
 */
#include "core/applog.h"
#include "tests/support/logcapture.h"
#include "tl/configmapping.h"
#include "tl/generated/auth.h"
#include "tl/generated/calls.h"

#include <QtTest>

#include <optional>

using namespace cvd;
using namespace cvd::config;
namespace tc = tl::config;

namespace {

// Members that a test doesn't assign stay as the default constructor leaves them.
template <typename T> tl::Ptr<T> make()
{
    return tl::Ptr<T>::create();
}

// The template argument picks the kind of endpoint, while the result is the common base type, so
// one list can mix plain, TLS and WS entries.
template <typename Endpoint> tl::Ptr<tc::TLDcEndpoint> endpoint(const char* host, qint32 port)
{
    auto e = make<Endpoint>();
    e->host = tl::core::TLstring(host);
    e->port = port;
    return e;
}

// Each inner list becomes one data centre, numbered from 1 in the order given: {{a, b}, {c}} gives
// data centre 1 with a and b, and data centre 2 with c.
tl::Ptr<tc::TLNetworkConfiguration> network(const QList<QList<tl::Ptr<tc::TLDcEndpoint>>>& dataCentres)
{
    auto n = make<tc::TL_networkConfiguration>();
    qint32 id = 1;
    for (const auto& list : dataCentres) {
        auto dc = make<tc::TL_dcConfiguration>();
        dc->dcId = id++;
        for (const auto& e : list) {
            dc->endpoints.append(e);
        }
        n->dcConfigurations.append(dc);
    }
    return n;
}

// Turns the endpoints into one text such as "a:1,b:2", so that a single comparison covers hosts,
// ports, order and count. No endpoints give an empty text.
QString describe(const DcEndpoints& endpoints)
{
    QStringList list;
    for (const ServerAddress& e : endpoints) {
        list.append(QStringLiteral("%1:%2").arg(e.host()).arg(e.port()));
    }
    return list.join(u',');
}

// A configuration whose every number is distinct, so a value copied into the wrong member shows.
tc::TL_config fullConfig()
{
    // The hundreds show where a value belongs: 1xx top level, 2xx conversations, 3xx users, 4xx
    // protocol, 5xx sign-in, 6xx calls, 7xx organizations, 8xx aliases. A row that fails with 306
    // instead of 203 thus points at the user's about length standing in for the conversation's.
    tc::TL_config c;
    c.date = 101;
    c.expires = 102;
    // Larger than 4294967295, the most that 32 bits can hold, so a narrowing on the way would
    // change it.
    c.fileSizeLimit = 5000000000LL;
    auto conv = make<tc::TL_conversationConfig>();
    conv->maxTitleLength = 201;
    conv->minTitleLength = 202;
    conv->maxAboutLength = 203;
    conv->minAboutLength = 204;
    conv->typingExpireTimeout = 205;
    conv->maxMessageLength = 206;
    conv->editMessageTimeout = 207;
    conv->chatSizeMax = 208;
    conv->channelSizeMax = 209;
    conv->maxTextFilePreviewLength = 210;
    conv->maxImageGallerySize = 211;
    conv->maxUserReactionsPerMessage = 212;
    conv->maxUniqueReactionsPerMessage = 213;
    c.conversationConfig = conv;
    auto user = make<tc::TL_userConfig>();
    user->maxCountryLength = 301;
    user->minFirstNameLength = 302;
    user->maxFirstNameLength = 303;
    user->minLastNameLength = 304;
    user->maxLastNameLength = 305;
    user->maxAboutLength = 306;
    user->maxEmailLength = 307;
    user->maxTitleLength = 308;
    user->maxOrganizationLength = 309;
    user->onlineExpireTimeout = 310;
    c.userConfig = user;
    auto protocol = make<tc::TL_protocolConfig>();
    protocol->testMode = true;
    protocol->thisDc = 401;
    protocol->sessionExpireTimeout = 402;
    protocol->maxPacketLength = 403;
    // One data centre with one plain endpoint, which is the 1 expected by the "endpoints" row.
    protocol->networkConfiguration = network({{endpoint<tc::TL_dcEndpointPlain>("10.0.0.1", 443)}});
    c.protocolConfig = protocol;
    auto code = make<tc::TL_authCodeConfig>();
    code->codeLength = 501;
    c.authCodeConfig = code;
    auto auth = make<tc::TL_authConfig>();
    auth->minPasswordLength = 502;
    c.authConfig = auth;
    auto call = make<tc::TL_callConfig>();
    call->callTimeout = 601;
    call->acceptTimeout = 602;
    c.callConfig = call;
    auto conference = make<tc::TL_conferenceCallsConfig>();
    conference->timeout = 603;
    conference->maxDuration = 604;
    conference->maxVideoPublishers = 605;
    c.conferenceCallsConfig = conference;
    auto organization = make<tc::TL_organizationConfig>();
    organization->minNameLength = 701;
    organization->maxNameLength = 702;
    organization->defaultOrganizationId = 703;
    c.organizationConfig = organization;
    auto alias = make<tc::TL_aliasConfig>();
    alias->minAliasLength = 801;
    alias->maxAliasLength = 802;
    c.aliasConfig = alias;
    return c;
}

} // namespace

class TestConfigMapping : public QObject
{
    Q_OBJECT

private:
    // Optional so that a capture can be started and ended around each test, not once for the whole
    // class.
    std::optional<LogCapture> m_log;

private slots:
    // Qt Test runs this before each data row too, so the number of log lines a row checks doesn't
    // include those of earlier rows.
    void init() { m_log.emplace(); }

    // Runs after failed tests as well, which ends the capture before the next one begins.
    void cleanup() { m_log.reset(); }

    void members_data()
    {
        QTest::addColumn<qint64>("actual");
        QTest::addColumn<qint64>("expected");
        // Converted once, and every row reads from this one result; the table then reports each
        // wrong member under its own name instead of stopping at the first.
        const ServerConfig c = serverConfigFrom(fullConfig());
        const ServerConfig d;
        // Widens all members to 64 bits, so one pair of columns serves integers of different
        // sizes, the flag and the large file limit.
        const auto row = [](const char* name, qint64 actual, qint64 expected) {
            QTest::newRow(name) << actual << expected;
        };
        row("date", c.date, 101);
        row("expires", c.expires, 102);
        row("fileSizeLimit", c.fileSizeLimit, 5000000000LL);
        row("chatSizeMax", c.chatSizeMax, 208);
        row("channelSizeMax", c.channelSizeMax, 209);
        // The wire object has no source for this member, so it is compared with a
        // default-constructed configuration.
        row("presenceReportPeriod (not from the server)", c.presenceReportPeriod, d.presenceReportPeriod);
        row("typingExpireTimeout", c.typingExpireTimeout, 205);
        // The wire has one pair of title limits for conversations; chats and channels must both
        // receive it, hence 202 twice here and 201 twice below.
        row("minChatTitleLength", c.minChatTitleLength, 202);
        row("minChannelTitleLength", c.minChannelTitleLength, 202);
        row("maxChatTitleLength", c.maxChatTitleLength, 201);
        row("maxChannelTitleLength", c.maxChannelTitleLength, 201);
        row("minAboutLength", c.minAboutLength, 204);
        row("maxAboutLength", c.maxAboutLength, 203);
        row("maxMessageLength", c.maxMessageLength, 206);
        row("maxTextFilePreviewLength", c.maxTextFilePreviewLength, 210);
        row("editMessageTimeout", c.editMessageTimeout, 207);
        row("maxImageGallerySize", c.maxImageGallerySize, 211);
        row("maxUserReactionsPerMessage", c.maxUserReactionsPerMessage, 212);
        row("maxUniqueReactionsPerMessage", c.maxUniqueReactionsPerMessage, 213);
        // Must come from the user part (306), not from the conversation part, whose field of the
        // same name holds 203.
        row("maxUserAboutLength", c.maxUserAboutLength, 306);
        row("maxEmailLength", c.maxEmailLength, 307);
        row("onlineExpireTimeout", c.onlineExpireTimeout, 310);
        row("maxCountryLength", c.maxCountryLength, 301);
        row("minFirstNameLength", c.minFirstNameLength, 302);
        row("maxFirstNameLength", c.maxFirstNameLength, 303);
        row("minLastNameLength", c.minLastNameLength, 304);
        row("maxLastNameLength", c.maxLastNameLength, 305);
        row("maxOrganizationLength", c.maxOrganizationLength, 309);
        row("maxUserTitleLength", c.maxUserTitleLength, 308);
        // The flag becomes 1 when widened to the number column.
        row("testMode", c.testMode, 1);
        row("thisDc", c.thisDc, 401);
        row("sessionExpireTimeout", c.sessionExpireTimeout, 402);
        row("maxPacketLength", c.maxPacketLength, 403);
        row("endpoints", c.endpoints.size(), 1);
        row("codeLength", c.codeLength, 501);
        row("minPasswordLength", c.minPasswordLength, 502);
        row("callTimeout", c.callTimeout, 601);
        row("acceptTimeout", c.acceptTimeout, 602);
        row("conferenceTimeout", c.conferenceTimeout, 603);
        row("maxVideoPublishers", c.maxVideoPublishers, 605);
        row("minOrganizationNameLength", c.minOrganizationNameLength, 701);
        row("maxOrganizationNameLength", c.maxOrganizationNameLength, 702);
        row("defaultOrganizationId", c.defaultOrganizationId, 703);
        row("minAliasLength", c.minAliasLength, 801);
        row("maxAliasLength", c.maxAliasLength, 802);
    }
    void members()
    {
        QFETCH(qint64, actual);
        QFETCH(qint64, expected);
        QCOMPARE(actual, expected);
    }

    void missingSubConfigurationsKeepDefaults()
    {
        // Only the date is set, and no sub-configuration is attached. The mapping has to cope with
        // their absence and leave the members they would fill at their defaults.
        tc::TL_config config;
        config.date = 7;
        const ServerConfig c = serverConfigFrom(config);
        const ServerConfig d;
        // Shows that the mapping did run; the default comparisons alone would also hold for an
        // untouched result.
        QCOMPARE(c.date, 7);
        QCOMPARE(c.maxPacketLength, d.maxPacketLength);
        QCOMPARE(c.maxMessageLength, d.maxMessageLength);
        QCOMPARE(c.defaultOrganizationId, d.defaultOrganizationId);
        QVERIFY(c.endpoints.isEmpty());
    }

    void oauthClients()
    {
        tc::TL_config config;
        // An empty entry stands before and after the real one, so three go in and one must come
        // out wherever the empty ones are placed.
        config.oauthClientConfig.append(make<tl::auth::TL_oAuthClientConfigEmpty>());
        auto azure = make<tl::auth::TL_oAuthClientConfig>();
        // The letter outside ASCII shows whether the text is decoded as UTF-8 on the way.
        azure->baseUrl = tl::core::TLstring(QStringLiteral("https://login/ä"));
        azure->scope = tl::core::TLstring("user.read");
        azure->clientId = tl::core::TLstring("id");
        azure->responseType = tl::core::TLstring("code");
        azure->oauthType = make<tl::auth::TL_oAuthTypeAzure>();
        config.oauthClientConfig.append(azure);
        config.oauthClientConfig.append(make<tl::auth::TL_oAuthClientConfigEmpty>());
        const ServerConfig c = serverConfigFrom(config);
        // Checked before first() is used, which must not be called on an empty list.
        QCOMPARE(c.oauthClientConfigs.size(), 1);
        // The outer parentheses are needed: the macro would otherwise split its arguments at the
        // commas inside the braces.
        QCOMPARE(c.oauthClientConfigs.first(),
                 (OAuthClientConfig{QStringLiteral("https://login/ä"), QStringLiteral("user.read"),
                                    QStringLiteral("id"), OAuthClientConfig::TypeAzure}));

        // A list made up of empty entries has to give no clients at all, not one blank client.
        tc::TL_config onlyEmpty;
        onlyEmpty.oauthClientConfig.append(make<tl::auth::TL_oAuthClientConfigEmpty>());
        QVERIFY(serverConfigFrom(onlyEmpty).oauthClientConfigs.isEmpty());
    }

    void productConfig()
    {
        tc::TL_config config;
        config.productConfig.insert(tl::core::TLstring("doctor-console-base-url"),
                                    tl::core::TLstring("https://d"));
        // A second entry with a non-ASCII value checks that keys keep their own values and that
        // the text survives decoding.
        config.productConfig.insert(tl::core::TLstring("b"), tl::core::TLstring(QStringLiteral("ü")));
        const ServerConfig c = serverConfigFrom(config);
        QCOMPARE(c.productConfigValue(QStringLiteral("doctor-console-base-url")),
                 QStringLiteral("https://d"));
        QCOMPARE(c.productConfigValue(QStringLiteral("b")), QStringLiteral("ü"));
        QCOMPARE(c.productConfig.size(), 2);
        // Asking for a key the server didn't send gives an empty text and no error.
        QCOMPARE(serverConfigFrom(tc::TL_config()).productConfigValue(QStringLiteral("b")), QString());
    }

    void endpoints_data()
    {
        QTest::addColumn<tl::Ptr<tc::TLNetworkConfiguration>>("configuration");
        QTest::addColumn<QString>("endpoints");
        // The number of log lines expected for the row, which tells endpoints passed over silently
        // from those reported as invalid.
        QTest::addColumn<int>("logged");
        using Plain = tc::TL_dcEndpointPlain;
        using Tls = tc::TL_dcEndpointTLS;
        using Ws = tc::TL_dcEndpointWS;
        // The endpoints of all data centres end up in one list, in the order of the centres and
        // then of the entries within them.
        QTest::newRow("all data centres in order")
            << network({{endpoint<Plain>("a", 1), endpoint<Plain>("b", 2)}, {endpoint<Plain>("c", 3)}})
            << "a:1,b:2,c:3" << 0;
        // TLS endpoints are left out of the result without a log line; being of another kind is
        // not an error.
        QTest::newRow("only tls") << network({{endpoint<Tls>("a", 1), endpoint<Tls>("b", 2)}}) << "" << 0;
        QTest::newRow("mixed kinds") << network({{endpoint<Ws>("w", 1), endpoint<Plain>("p", 2),
                                                  endpoint<Tls>("t", 3)}})
                                     << "p:2" << 0;
        // The bad entry stands between two good ones, so this also shows that the mapping goes on
        // after it: a:1 and c:3 remain and one line is logged.
        QTest::newRow("port 0") << network({{endpoint<Plain>("a", 1), endpoint<Plain>("b", 0),
                                             endpoint<Plain>("c", 3)}})
                                << "a:1,c:3" << 1;
        // The entry without a host is a TLS one, which would be left out anyway, yet one line is
        // expected. Validity is therefore checked before the kind; swapping the two steps would
        // fail this row.
        QTest::newRow("empty host") << network({{endpoint<Tls>("", 5), endpoint<Plain>("c", 3)}}) << "c:3"
                                    << 1;
        QTest::newRow("none") << network({}) << "" << 0;
    }
    void endpoints()
    {
        QFETCH(tl::Ptr<tc::TLNetworkConfiguration>, configuration);
        QFETCH(QString, endpoints);
        QFETCH(int, logged);
        QCOMPARE(describe(dcEndpointsFrom(*configuration)), endpoints);
        QCOMPARE(m_log->lines().size(), logged);
        // Only the end of each line is compared, which leaves whatever the log puts in front of
        // the message open.
        for (const QString& line : m_log->lines()) {
            QVERIFY(line.endsWith(QLatin1String(" - ERROR DcEndpoints() invalid endpoint\n")));
        }
    }

    void turnConfig()
    {
        // The user name is not ASCII, so that both directions of the text conversion are put to
        // the test.
        const TurnConfig turn(QStringLiteral("turn:t.example:3478"), QStringLiteral("ü"),
                              QStringLiteral("secret"));
        const tl::Ptr<tl::calls::TL_turnConfig> object = toTurnConfigObject(turn);
        QCOMPARE(object->typeId(), 0xbf06ccd0u);
        // Looks at the wire form by itself: "ü" must be the two UTF-8 bytes C3 BC. The round trip
        // below could not show an encoding that is wrong in the same way both times.
        QCOMPARE(object->username.toByteArray(), QStringLiteral("ü").toUtf8());
        // Converting back must restore the address, user name and credential of the original.
        const TurnConfig back = turnConfigFrom(*object);
        QCOMPARE(back.url(), turn.url());
        QCOMPARE(back.username(), turn.username());
        QCOMPARE(back.credential(), turn.credential());
    }
};

// Runs the tests without creating an application object; they call plain conversion functions and
// need no event loop.
QTEST_APPLESS_MAIN(TestConfigMapping)
#include "tst_configmapping.moc"

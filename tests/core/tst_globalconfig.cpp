/*
 * Tests the program-wide configuration: deployment settings and their JSON override, the server
 * configuration, feature switches, endpoints, keys and paths. Most of this state is global, so
 * init puts it back to its defaults and starts a fresh log capture before every test function and
 * data row. Tests then set what they need through the public setters and read it back through the
 * getters that the rest of the program uses. Several also check the captured log, both for what
 * must be reported and for what must stay out of it.
 */
#include "core/applog.h"
#include "core/deploymentsettings.h"
#include "core/environment.h"
#include "core/globalconfig.h"
#include "tests/support/logcapture.h"

#include <QtTest>

#include <optional>

#include <limits>

// Needed for the address columns of addresses_data, which pass their values through QVariant.
Q_DECLARE_METATYPE(cvd::config::ServerAddress)

using namespace cvd;
using namespace cvd::config;

namespace {

// Gives the three environments different hosts and addresses, so that a getter reading the wrong
// environment shows up as a wrong text. Ports and site keys stay the built-in ones.
DeploymentSettings distinctDeployment()
{
    DeploymentSettings s = DeploymentSettings::builtIn();
    s.production = {QStringLiteral("prod.example"), QStringLiteral("10.0.0.1")};
    s.test = {QStringLiteral("test.example"), QStringLiteral("10.0.0.2")};
    s.development = {QStringLiteral("dev.example"), QStringLiteral("10.0.0.3")};
    return s;
}

// JSON written with single quotes, which moc and the reader both handle better than raw strings.
QByteArray json(const char* text)
{
    // Replaces every single quote, so the texts passed in cannot contain an apostrophe of their
    // own.
    return QByteArray(text).replace('\'', '"');
}

// Turns a list of endpoints into one text of host, port and kind, in list order, so that a single
// comparison covers content, order and length. An empty list gives an empty text.
QString describe(const DcEndpoints& endpoints)
{
    QStringList list;
    for (const ServerAddress& e : endpoints) {
        list.append(QStringLiteral("%1:%2:%3").arg(e.host()).arg(e.port()).arg(e.kind()));
    }
    return list.join(u',');
}

} // namespace

class TestGlobalConfig : public QObject
{
    Q_OBJECT

private:
    // Optional, so that the capture can begin and end with each test: init creates it and cleanup
    // destroys it. Inside a test it is always set.
    std::optional<LogCapture> m_log;

private slots:
    // Only a data folder of the program's own holds the temporary folder that log-out and the
    // clean-up remove.
    void temporaryFolderInsideTheDataFolder_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("temporary");
        QTest::newRow("data folder") << "/home/u/.local/share/corvani"
                                     << "/home/u/.local/share/corvani/tmp";
        QTest::newRow("unset") << QString() << QString();
        QTest::newRow("relative") << "data" << QString();
        // The root is refused, however it is spelled: a temporary folder below it would not belong
        // to the program, and removing it could hit files of others.
        QTest::newRow("root") << "/" << QString();
        QTest::newRow("root spelled twice") << "//" << QString();
    }

    void temporaryFolderInsideTheDataFolder()
    {
        QFETCH(QString, data);
        QFETCH(QString, temporary);
        // The data path is global, so it is put back before the comparison. QCOMPARE returns from
        // the function on failure, and anything after it would then be skipped.
        const QString kept = appDataPath();
        setAppDataPath(data);
        const QString found = appTempPath();
        setAppDataPath(kept);
        QCOMPARE(found, temporary);
    }

    // Runs before every test function and every data row. The capture starts last, so nothing that
    // the two resets might log can count in tests that expect an exact number of lines.
    void init()
    {
        resetGlobalConfig();
        DeploymentSettings::setCurrent(DeploymentSettings::builtIn());
        m_log.emplace();
    }

    void cleanup() { m_log.reset(); }

    void environmentTable_data()
    {
        QTest::addColumn<int>("environment");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("endpoints");
        QTest::addColumn<QString>("siteKey");
        const QString productionKey = QStringLiteral("Hx3NqW8cVt5RmB2yKp7LsD4gFz9JwE1uYa6TnC0v");
        const QString testKey = QStringLiteral("Qm7TzX2pRv9KbN4sWd1HcY8LfJ3uGe6VaZ0oPi5E");
        QTest::newRow("production") << 0 << "prod.example"
                                    << "10.0.0.1"
                                    << "10.0.0.1:8085:0,10.0.0.1:995:0" << productionKey;
        // Environment 1 has no settings of its own and shares everything with production.
        QTest::newRow("demo") << 1 << "prod.example"
                              << "10.0.0.1"
                              << "10.0.0.1:8085:0,10.0.0.1:995:0" << productionKey;
        QTest::newRow("test") << 2 << "test.example"
                              << "10.0.0.2"
                              << "10.0.0.2:8085:0,10.0.0.2:995:0" << testKey;
        QTest::newRow("development") << 3 << "dev.example"
                                     << "10.0.0.3"
                                     << "10.0.0.3:8085:0,10.0.0.3:995:0" << testKey;
        // A number that no environment has falls back to production for host, address and site
        // key, but gets no endpoints at all.
        QTest::newRow("7") << 7 << "prod.example"
                           << "10.0.0.1"
                           << "" << productionKey;
    }
    // The distinct deployment has to be set before the getters are called, as they read the
    // current settings. Two endpoints are expected per known environment, one for each built-in
    // fallback port, in the order of the ports.
    void environmentTable()
    {
        QFETCH(int, environment);
        QFETCH(QString, host);
        QFETCH(QString, fallback);
        QFETCH(QString, endpoints);
        QFETCH(QString, siteKey);
        DeploymentSettings::setCurrent(distinctDeployment());
        QCOMPARE(apiHost(quint8(environment)), host);
        QCOMPARE(fallbackHostAddress(quint8(environment)), fallback);
        QCOMPARE(describe(fallbackEndpoints(quint8(environment))), endpoints);
        QCOMPARE(recaptchaSiteKey(quint8(environment)), siteKey);
    }

    // The process always runs against production.
    void processEnvironmentIsProduction()
    {
        DeploymentSettings::setCurrent(distinctDeployment());
        // Asks for development on purpose: the option must not change which environment the
        // process uses, nor the host and endpoints that follow from it.
        setDebugOption(Development);
        QCOMPARE(environment(), quint8(0));
        QCOMPARE(apiHost(), QStringLiteral("prod.example"));
        QCOMPARE(describe(fallbackEndpoints()), QStringLiteral("10.0.0.1:8085:0,10.0.0.1:995:0"));
        QCOMPARE(serverPublicKeyExponent(), QStringLiteral("010001"));
    }

    void builtInsArePlaceholders()
    {
        const DeploymentSettings s = DeploymentSettings::builtIn();
        for (const QString& host : {s.production.apiHost, s.test.apiHost, s.development.apiHost, s.webBaseUrl,
                                    s.azureAuthorityUrl, s.quarlenServerUrl}) {
            // The top-level domain invalid is reserved and never resolves, so a program left at
            // its built-in settings cannot reach a real server by accident.
            QVERIFY2(host.contains(QLatin1String(".invalid")), qPrintable(host));
        }
        QVERIFY(s.rsaModulus.isEmpty());
        // Placeholders are named by their path in the JSON document, so a name from the log can be
        // looked up in the override as it is.
        QVERIFY(s.placeholderNames().contains(QStringLiteral("production.apiHost")));
        QVERIFY(s.placeholderNames().contains(QStringLiteral("serverPublicKey.modulus")));
        QVERIFY(s.placeholderNames().contains(QStringLiteral("gifServiceHosts")));
    }

    // An empty error column means that the document must be accepted, and a star means that any
    // message will do. Other rows fix the exact text, which names the setting at fault by its
    // path.
    void deploymentJson_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("error");
        // All settings are optional: an empty object is a valid override that changes nothing.
        QTest::newRow("empty object") << QByteArray("{}") << QString();
        // Uses nearly every setting at once, with some objects only partly filled and hexadecimal
        // text in mixed case.
        QTest::newRow("full")
            << json(
                   "{'production': {'apiHost': '127.0.0.1', 'fallbackAddress': '127.0.0.1'},"
                   " 'test': {'apiHost': 't'}, 'development': {'fallbackAddress': 'd'},"
                   " 'endpointListPort': 18090, 'fallbackPorts': [18085, 18995], 'webBaseUrl': 'https://h:1',"
                   " 'serverPublicKey': {'modulus': '00C0FFee', 'exponent': '03', 'fingerprint': "
                   "'0123456789ABCDEF'},"
                   " 'recaptchaSiteKey': 'k1', 'recaptchaTestSiteKey': 'k2',"
                   " 'oauth': {'provider': 'azure', 'azure': {'authorityUrl': 'https://a', 'tenantId': 't',"
                   " 'clientId': 'c', 'scope': 's'}, 'quarlen': {'serverUrl': 'https://q', 'clientId': 'qc',"
                   " 'scope': 'qs'}}}")
            << QString();
        // The message for broken JSON is left open, so the test does not depend on the wording of
        // a parser.
        QTest::newRow("not json") << QByteArray("{") << QStringLiteral("*");
        QTest::newRow("array") << QByteArray("[]") << QStringLiteral("the document is not an object");
        // Unknown keys are refused instead of ignored, so a misspelled setting cannot pass
        // unnoticed. The next row shows the same inside a nested object.
        QTest::newRow("unknown key") << json("{'apiHost': 'x'}")
                                     << QStringLiteral("apiHost is not a known setting");
        QTest::newRow("unknown nested key") << json("{'production': {'host': 'x'}}")
                                            << QStringLiteral("production.host is not a known setting");
        QTest::newRow("number for text")
            << json("{'webBaseUrl': 5}") << QStringLiteral("webBaseUrl must be a string");
        QTest::newRow("GIF hosts") << json("{'gifServiceHosts': ['media.gifs.example']}") << QString();
        QTest::newRow("GIF host not in a list")
            << json("{'gifServiceHosts': 'media.gifs.example'}")
            << QStringLiteral("gifServiceHosts must be a list of strings");
        // Port 0 is allowed here and stands for no endpoint list, while the same number among the
        // fallback ports is an error.
        QTest::newRow("no endpoint list") << json("{'endpointListPort': 0}") << QString();
        QTest::newRow("port -1") << json("{'endpointListPort': -1}")
                                 << QStringLiteral("endpointListPort must be a port number");
        QTest::newRow("fallback port 0") << json("{'fallbackPorts': [0]}")
                                         << QStringLiteral("fallbackPorts must be a list of port numbers");
        // JSON numbers may have a fraction. The reader must refuse 1.5 and not cut it down to port
        // 1.
        QTest::newRow("port 1.5") << json("{'endpointListPort': 1.5}")
                                  << QStringLiteral("endpointListPort must be a port number");
        QTest::newRow("empty ports") << json("{'fallbackPorts': []}")
                                     << QStringLiteral("fallbackPorts must be a list of port numbers");
        // Three digits make one and a half bytes. Text of whole bytes needs an even number of
        // digits.
        QTest::newRow("odd modulus") << json("{'serverPublicKey': {'modulus': 'abc'}}")
                                     << QStringLiteral(
                                            "serverPublicKey must be hexadecimal text of whole bytes");
        // This text has 15 digits, one too few; the next row has the right length of 16 but ends
        // in a letter that is no hexadecimal digit.
        QTest::newRow("short fingerprint")
            << json("{'serverPublicKey': {'fingerprint': '0123456789abcde'}}")
            << QStringLiteral("serverPublicKey.fingerprint must be 16 hexadecimal digits");
        QTest::newRow("fingerprint not hexadecimal")
            << json("{'serverPublicKey': {'fingerprint': '0123456789abcdeg'}}")
            << QStringLiteral("serverPublicKey.fingerprint must be 16 hexadecimal digits");
        QTest::newRow("bad provider")
            << json("{'oauth': {'provider': 'other'}}")
            << QStringLiteral("oauth.provider must be empty, \"azure\" or \"quarlen\"");
    }
    void deploymentJson()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, error);
        QString reason;
        const std::optional<DeploymentSettings> s = DeploymentSettings::fromJson(document, &reason);
        // Settings come back only when no error is expected. On success the reason must also stay
        // empty, which the last comparison checks for the rows without an error.
        QCOMPARE(bool(s), error.isEmpty());
        if (error == QLatin1String("*")) {
            QVERIFY(!reason.isEmpty());
        } else {
            QCOMPARE(reason, error);
        }
    }

    // Loads a partial override from a real file through the environment variable, then checks
    // three things: named settings are replaced, the others keep their built-in values, and the
    // log tells the two apart without giving away keys.
    void deploymentOverrideApplies()
    {
        const QByteArray document =
            json("{'production': {'apiHost': '127.0.0.1'}, 'fallbackPorts': [18085],"
                 " 'serverPublicKey': {'modulus': '00c0ffee'}, 'oauth': {'provider': 'quarlen'},"
                 " 'webArchiveUrl': '', 'dnsOverHttpsServers': [], 'updateFeedUrl': ''}");
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(document);
        // Closing writes the text out so that the loader can read it by name. The file itself
        // stays until the object is destroyed at the end of the test.
        file.close();
        qputenv(DeploymentSettings::EnvironmentVariable, file.fileName().toLocal8Bit());
        QVERIFY(DeploymentSettings::loadFromEnvironment());
        // The variable belongs to the whole process. Left set, it would reach
        // builtInsAreAnnounced, which needs it to be absent.
        qunsetenv(DeploymentSettings::EnvironmentVariable);
        QCOMPARE(apiHost(), QStringLiteral("127.0.0.1"));
        // Only the ports were replaced. The address is still the built-in one, and one port makes
        // one endpoint.
        QCOMPARE(describe(fallbackEndpoints()), QStringLiteral("192.0.2.1:18085:0"));
        QCOMPARE(serverPublicKeyModulus(), QStringLiteral("00c0ffee"));
        QCOMPARE(DeploymentSettings::current().endpointListPort, 8090);
        // Sign-in through OAuth has no switch of its own here: naming a provider turns it on,
        // while features_data shows it off with the built-in settings.
        QVERIFY(hasFeature(Feature::OAuthSignIn));
        // The log names what is still a placeholder, never a key; what the override switched off
        // (empty) is no placeholder, and nothing asks for the override already loaded.
        const QString joined = m_log->lines().join(u'\n');
        QVERIFY(joined.contains(QLatin1String("production.fallbackAddress")));
        QVERIFY(joined.contains(QLatin1String("INFO - app - deployment settings left at their built-in")));
        QVERIFY(!joined.contains(QLatin1String("WARN")));
        QVERIFY(!joined.contains(QLatin1String("webArchiveUrl")));
        QVERIFY(!joined.contains(QLatin1String("dnsOverHttpsServers")));
        QVERIFY(!joined.contains(QLatin1String("updatePublicKey")));
        QVERIFY(!joined.contains(QLatin1String(DeploymentSettings::EnvironmentVariable)));
        // A setting that the override did fill in is no longer listed, unlike the fallback address
        // next to it in the same object.
        QVERIFY(!joined.contains(QLatin1String("production.apiHost")));
        QVERIFY(!joined.contains(QLatin1String("00c0ffee")));
        QVERIFY(!joined.contains(DeploymentSettings::builtIn().recaptchaSiteKey));
    }

    // A file that cannot be read makes the load fail and leaves the current settings as they were,
    // not reset to the built-in ones. That is why the test starts from the distinct deployment.
    void unreadableOverrideKeepsSettings()
    {
        DeploymentSettings::setCurrent(distinctDeployment());
        qputenv(DeploymentSettings::EnvironmentVariable, "/nonexistent/deployment.json");
        QVERIFY(!DeploymentSettings::loadFromEnvironment());
        qunsetenv(DeploymentSettings::EnvironmentVariable);
        QCOMPARE(apiHost(), QStringLiteral("prod.example"));
        QVERIFY(m_log->lines().join(u'\n').contains(QLatin1String("failed to load deployment settings")));
    }

    // Without the variable the load still succeeds, but logs one warning that everything is a
    // placeholder. With an override the remaining placeholders are only worth an INFO line.
    void builtInsAreAnnounced()
    {
        QVERIFY(DeploymentSettings::loadFromEnvironment());
        QCOMPARE(m_log->lines().size(), 1);
        QVERIFY(m_log->lines().first().contains(
            QLatin1String("WARN - app - deployment settings are built-in placeholders")));
    }

    // The configuration ends at date plus expires. The refresh interval is the time left plus ten
    // seconds, in milliseconds, so it never drops below 10000 in these rows, even when nothing is
    // left.
    void expiry_data()
    {
        QTest::addColumn<qint32>("date");
        QTest::addColumn<qint32>("expires");
        QTest::addColumn<qint32>("now");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<qint32>("secondsLeft");
        QTest::addColumn<int>("refreshMs");
        QTest::newRow("defaults") << 0 << 0 << 1000 << true << 0 << 10000;
        // An expiry of 0 counts as expired at once, although 1000 + 0 still lies ahead of 500. In
        // the next row a date of 0 has the same effect.
        QTest::newRow("no expiry") << 1000 << 0 << 500 << true << 0 << 10000;
        QTest::newRow("no date") << 0 << 60 << 10 << true << 0 << 10000;
        // 1000 + 60 - 1059 leaves 1 second, and (1 + 10) * 1000 gives 11000.
        QTest::newRow("one second left") << 1000 << 60 << 1059 << false << 1 << 11000;
        // The last second still counts as valid: nothing is left, yet the configuration only
        // expires one second later, as the next row shows.
        QTest::newRow("at expiry") << 1000 << 60 << 1060 << false << 0 << 10000;
        QTest::newRow("past expiry") << 1000 << 60 << 1061 << true << 0 << 10000;
        // A clock behind the server's date makes the time left longer than the expiry itself: 1060
        // - 900 = 160.
        QTest::newRow("before date") << 1000 << 60 << 900 << false << 160 << 170000;
        // The sum of the two does not fit into 32 bits. It must neither wrap to a negative value
        // nor count as expired, and both results stop at the largest value of their type.
        QTest::newRow("sum beyond 32 bits")
            << std::numeric_limits<qint32>::max() << std::numeric_limits<qint32>::max() << 1000 << false
            << std::numeric_limits<qint32>::max() << std::numeric_limits<int>::max();
        // The seconds fit, but 2592010 * 1000 milliseconds exceed an int, so only the interval is
        // capped.
        QTest::newRow("a month") << 1000 << 2592000 << 1000 << false << 2592000
                                 << std::numeric_limits<int>::max();
        // The end, 1000 - 2000, lies before now. The seconds left stop at 0 and do not turn
        // negative.
        QTest::newRow("negative expiry") << 1000 << -2000 << 10 << true << 0 << 10000;
    }
    void expiry()
    {
        QFETCH(qint32, date);
        QFETCH(qint32, expires);
        QFETCH(qint32, now);
        QFETCH(bool, expired);
        QFETCH(qint32, secondsLeft);
        QFETCH(int, refreshMs);
        ServerConfig config;
        config.date = date;
        config.expires = expires;
        QCOMPARE(config.isExpired(now), expired);
        QCOMPARE(config.secondsUntilExpiry(now), secondsLeft);
        QCOMPARE(config.refreshIntervalMs(now), refreshMs);
    }

    void productConfig()
    {
        ServerConfig config;
        // A key that is not there gives an empty text, both in an empty map and, further down,
        // next to other entries.
        QCOMPARE(config.productConfigValue(QStringLiteral("doctor-console-base-url")), QString());
        config.productConfig.insert(QStringLiteral("doctor-console-base-url"), QStringLiteral("https://d"));
        QCOMPARE(config.productConfigValue(QStringLiteral("doctor-console-base-url")),
                 QStringLiteral("https://d"));
        QCOMPARE(config.productConfigValue(QStringLiteral("other")), QString());
    }

    // The limit is published apart from the configuration and has to follow it in both directions:
    // setting a configuration replaces the default, and the reset brings the default back.
    void maxPacketLengthIsPublished()
    {
        QCOMPARE(publishedMaxPacketLength(), 0xFD800);
        ServerConfig config;
        config.maxPacketLength = 4096;
        setServerConfig(config);
        QCOMPARE(publishedMaxPacketLength(), 4096);
        resetGlobalConfig();
        QCOMPARE(publishedMaxPacketLength(), 0xFD800);
    }

    void features_data()
    {
        QTest::addColumn<Feature>("feature");
        QTest::addColumn<bool>("enabled");
        for (Feature f :
             {Feature::PublicContacts, Feature::ChannelTabs, Feature::BusinessProfiles,
              Feature::ScheduledCalls, Feature::Broadcasts, Feature::Meetings, Feature::CallRecording}) {
            // Rows are tagged by number, since the enum values have no text and two of those below
            // have no name either.
            QTest::addRow("%d", int(f)) << f << true;
        }
        // 15 and -1 are numbers no switch has.
        for (Feature f :
             {Feature::MeetingDocuments, Feature::BusinessProfileView, Feature::TwoStepVerification,
              Feature::HomeScreen, Feature::OAuthSignIn, Feature::CallSnapshots,
              Feature::SeparateAnonymousChats, Feature::Reactions, Feature(15), Feature(-1)}) {
            QTest::addRow("%d", int(f)) << f << false;
        }
    }
    // Checks the switches with built-in settings and a default server configuration, as init
    // leaves them. Numbers that belong to no switch must come out as off.
    void features()
    {
        QFETCH(Feature, feature);
        QFETCH(bool, enabled);
        QCOMPARE(hasFeature(feature), enabled);
    }

    void reactionsSwitch()
    {
        setReactionsEnabled(true);
        QVERIFY(hasFeature(Feature::Reactions));
        // Also leaves the switch off, which is what the row for reactions in features_data
        // expects.
        setReactionsEnabled(false);
        QVERIFY(!hasFeature(Feature::Reactions));
    }

    // The provider comes from the deployment settings, and the server may send a client only for
    // Azure. The row for quarlen therefore gets an Azure entry too, to show that it is not picked
    // up, and so does the row without a provider.
    void oauthClient_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("serverSendsAzure");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("clientId");
        QTest::newRow("no provider") << "" << true << ""
                                     << "";
        QTest::newRow("azure built in")
            << "azure" << false
            << "https://login.identity.invalid/7b3e9a61-c54f-4d27-8e0b-2f96d1a8c375/oauth2/v2.0/authorize"
            << "4d08f1a7-92bc-4e15-b3d9-7c61e05a84f2";
        // What the server sends takes precedence over the built-in Azure client.
        QTest::newRow("azure from server") << "azure" << true << "https://server/azure"
                                           << "server-azure";
        QTest::newRow("quarlen built in")
            << "quarlen" << true
            << "https://sso.organization.invalid/auth/realms/jhipster/protocol/openid-connect/auth"
            << "kiosk_view_ctrl";
    }
    void oauthClient()
    {
        QFETCH(QString, provider);
        QFETCH(bool, serverSendsAzure);
        QFETCH(QString, url);
        QFETCH(QString, clientId);
        DeploymentSettings s = DeploymentSettings::builtIn();
        s.oauthProvider = provider;
        DeploymentSettings::setCurrent(s);
        ServerConfig config;
        if (serverSendsAzure) {
            config.oauthClientConfigs.append({QStringLiteral("https://server/azure"),
                                              QStringLiteral("openid"), QStringLiteral("server-azure"),
                                              OAuthClientConfig::TypeAzure});
        }
        setServerConfig(config);
        const OAuthClientConfig client = currentOAuthClientConfig();
        QCOMPARE(client.authorizationUrl, url);
        QCOMPARE(client.clientId, clientId);
        // Without a provider the whole client stays empty and its type is 0.
        QCOMPARE(client.type, provider == QLatin1String("azure")     ? OAuthClientConfig::TypeAzure
                              : provider == QLatin1String("quarlen") ? OAuthClientConfig::TypeQuarlen
                                                                     : 0u);
    }

    // Only valid endpoints of kind 0 are added. Valid ones of another kind are passed over without
    // a word, while an address without host or port is logged. The last row shows the order of the
    // checks: an invalid address is logged even if its kind would have been skipped anyway.
    void publishedEndpoints_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("added");
        QTest::addColumn<bool>("logged");
        QTest::newRow("plain") << "10.0.0.1" << 443 << 0 << true << false;
        QTest::newRow("tls") << "10.0.0.1" << 443 << 1 << false << false;
        QTest::newRow("websocket") << "10.0.0.1" << 443 << 2 << false << false;
        QTest::newRow("port 0") << "10.0.0.1" << 0 << 0 << false << true;
        QTest::newRow("no host") << "" << 443 << 0 << false << true;
        QTest::newRow("invalid tls") << "" << 443 << 1 << false << true;
    }
    void publishedEndpoints()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(int, kind);
        QFETCH(bool, added);
        QFETCH(bool, logged);
        // Begins with one entry, to show that a new endpoint goes to the end and a refused one
        // leaves the list untouched.
        DcEndpoints endpoints{ServerAddress(QStringLiteral("first"), 1, 0)};
        QCOMPARE(endpoints.addPublished(host, port, quint8(kind)), added);
        QCOMPARE(endpoints.size(), added ? 2 : 1);
        QCOMPARE(endpoints.first().host(), QStringLiteral("first"));
        QCOMPARE(m_log->lines().size(), logged ? 1 : 0);
        if (logged) {
            QVERIFY(
                m_log->lines().first().endsWith(QLatin1String(" - ERROR DcEndpoints() invalid endpoint\n")));
        }
    }

    // Each row differs from the base in one field at most, so a field forgotten in the comparison
    // makes exactly its row fail. Hosts are compared with regard to case.
    void addresses_data()
    {
        QTest::addColumn<ServerAddress>("a");
        QTest::addColumn<ServerAddress>("b");
        QTest::addColumn<bool>("equal");
        const ServerAddress base(QStringLiteral("h"), 80, 0);
        QTest::newRow("same") << base << ServerAddress(QStringLiteral("h"), 80, 0) << true;
        QTest::newRow("kind") << base << ServerAddress(QStringLiteral("h"), 80, 1) << false;
        QTest::newRow("port") << base << ServerAddress(QStringLiteral("h"), 81, 0) << false;
        QTest::newRow("host case") << base << ServerAddress(QStringLiteral("H"), 80, 0) << false;
    }
    void addresses()
    {
        QFETCH(ServerAddress, a);
        QFETCH(ServerAddress, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QVERIFY(a.isValid());
        QVERIFY(!ServerAddress().isValid());
        // A host alone is not enough: port 0 makes the address invalid.
        QVERIFY(!ServerAddress(QStringLiteral("h"), 0, 0).isValid());
    }

    void authKey()
    {
        const base::AuthKey empty;
        QCOMPARE(empty.id(), quint64(0));
        QCOMPARE(empty.key(), QByteArray(256, '\0'));
        // Digest bytes 12..19 of SHA-1 over 256 bytes of 0x01, read little-endian.
        const base::AuthKey key(QByteArray(256, '\x01'));
        // Converting explicitly from little-endian keeps the expected number the same on machines
        // of either byte order.
        QCOMPARE(key.id(), qFromLittleEndian<quint64>(QByteArray::fromHex("9b636e9d1e4cb154").constData()));
        // A key one byte short of 256 is not hashed and has id 0, the same as no key.
        QCOMPARE(base::AuthKey(QByteArray(255, '\x01')).id(), quint64(0));
        base::registerAuthKeyMetaType();
        // Looking a type up by name works only after it was registered, so the call above has to
        // come first.
        QVERIFY(QMetaType::fromName("base::AuthKeyPtr").isValid());
        // No key has been set in this test, so the current one is the default: it holds an object
        // that can be read without a null check here, and -1 as its expiry.
        QCOMPARE(currentAuthKey().expiresAt, -1);
        QCOMPARE(currentAuthKey().key->id(), quint64(0));
    }

    // Gives many settings a value other than their default, resets, and looks at them again. A
    // setting left at its default beforehand would pass even if the reset forgot it.
    void reset()
    {
        setDcEndpoints({ServerAddress(QStringLiteral("h"), 1, 0)});
        setUiScaleIndex(3);
        setAppDataPath(QStringLiteral("/x"));
        setInstallFolder(QStringLiteral("/opt/app"));
        setMainWindowGeometry({1, 2, 3, 4, true});
        setAppStopReason(2);
        // Both stop reasons get the same value, so the checks at the end show that the reset
        // clears one and leaves the other.
        setPreviousStopReason(2);
        setSavedMessageIdCounter(9);
        setLastLoginPhone(QStringLiteral("+1"));
        appSettings().setScale(3);
        callsConfig().setH264Enabled(true);
        setMainSplitterRatio(0.5f);
        // The folder is derived from the install folder, so this is checked while that is still
        // set.
        QCOMPARE(binFolder(), QStringLiteral("/opt/app") + QDir::separator() + QStringLiteral("bin"));
        resetGlobalConfig();
        QVERIFY(dcEndpoints().isEmpty());
        // The default here is 1, not 0, so clearing the value to zero would be wrong.
        QCOMPARE(uiScaleIndex(), quint8(1));
        QVERIFY(appDataPath().isEmpty());
        QVERIFY(installFolder().isEmpty());
        QCOMPARE(mainWindowGeometry(), WindowGeometry());
        QCOMPARE(appStopReason(), quint8(0));
        QCOMPARE(savedMessageIdCounter(), 0);
        QVERIFY(lastLoginPhone().isEmpty());
        QCOMPARE(appSettings().scale(), quint8(0));
        QVERIFY(!callsConfig().h264Enabled());
        // Values the reset does not name keep theirs until the settings load.
        QCOMPARE(previousStopReason(), quint8(2));
        QCOMPARE(mainSplitterRatio(), 0.5f);
    }
};

// Runs without an application object, so nothing tested here may rely on one or on its event loop.
QTEST_APPLESS_MAIN(TestGlobalConfig)
#include "tst_globalconfig.moc"

#include "core/deploymentsettings.h"
#include "devserver/discovery/dnsstandin.h"
#include "devserver/discovery/httpsstandin.h"
#include "net/backendipresolver.h"
#include "net/dnsproviders.h"
#include "tests/support/logcapture.h"

#include <QNetworkAccessManager>
#include <QSet>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

#include <algorithm>

using cvd::config::DeploymentSettings;
using cvd::config::ServerAddress;
using cvd::devserver::DnsStandIn;
using cvd::devserver::HttpDelivery;
using cvd::devserver::HttpRequest;
using cvd::devserver::HttpResponse;
using cvd::devserver::HttpsStandIn;
using cvd::devserver::TlsIdentity;
using cvd::net::BackendAddress;
using cvd::net::BackendIpResolver;

namespace {

constexpr const char* ApiHost = "api.discovery.test";
const QHostAddress HttpsAddress(QStringLiteral("127.0.0.41"));
const char* const DohPaths[] = {"/resolve?name=", "/dns-query?name=", "/A/"};

// One provider per line: "doh <status> <body>", "doh hold" (never answers), "doh endless <body>"
// (the body over and over, with no length, up to EndlessBytes), "dns nx" (name not found) or
// "dns [<delay ms>] <a.b.c.d/ttl>...".
using Script = QStringList;

// Has to stay far above the resolver's reply cap: the endless test passes only if the connection
// ended before this many bytes were sent.
constexpr qint64 EndlessBytes = 32 * 1024 * 1024;

constexpr const char* DnsDenied =
    "the DNS stand-in needs port 53 on a loopback address (root or CAP_NET_BIND_SERVICE)";

} // namespace

// Qt Test runs the slots in the order they are declared, and tableMadeOnceFromSettings() depends
// on it: it needs a provider table that no arrange() has set yet.
class TestBackendIpResolver : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HttpsStandIn> m_doh;
    // One server per dns line, in script order, so last() is the last DNS provider of the table.
    // They live until the next arrange() or until this object, their parent, is destroyed.
    QList<DnsStandIn*> m_dns;
    // The system does not let this user serve DNS on port 53.
    bool m_dnsDenied = false;
    QNetworkAccessManager m_accessManager;
    // Keyed by path prefix. The request handler looks here when a request comes in, so a new
    // script takes effect without restarting the server.
    QMap<QByteArray, HttpResponse> m_dohAnswers;
    QSet<QByteArray> m_dohEndless;

    // Sets up the stand-ins and the provider table for the scenario.
    // True where the script needs a DNS stand-in that this user may not run.
    bool dnsDeniedFor(const Script& script) const
    {
        // Scripts made of doh lines alone still run for a user who may not serve port 53.
        return m_dnsDenied && std::any_of(script.cbegin(), script.cend(), [](const QString& line) {
                   return line.startsWith(QLatin1String("dns"));
               });
    }

    void arrange(const Script& script)
    {
        m_dohAnswers.clear();
        m_dohEndless.clear();
        // The old servers go before new ones start, which frees their loopback addresses and keeps
        // m_dns in step with the current script.
        qDeleteAll(m_dns);
        m_dns.clear();
        // Starting from the built-in settings keeps every other field valid; just the host and the
        // two provider lists depend on the script.
        DeploymentSettings settings = DeploymentSettings::builtIn();
        settings.production.apiHost = QLatin1String(ApiHost);
        settings.dnsOverHttpsServers.clear();
        settings.publicDnsServers.clear();
        for (const QString& line : script) {
            const QStringList words = line.split(u' ');
            if (words.first() == QLatin1String("doh")) {
                // Taken before the append, so it is this service's own zero-based position: the
                // second doh line gets index 1 and the path "/dns-query?name=".
                const qsizetype index = settings.dnsOverHttpsServers.size();
                settings.dnsOverHttpsServers.append(m_doh->baseUrl());
                HttpResponse response;
                if (words.value(1) == QLatin1String("hold")) {
                    response.hold = true;
                } else if (words.value(1) == QLatin1String("endless")) {
                    // Everything after the second space is the body, so spaces inside it or at its
                    // end are kept, which splitting into words would lose.
                    response.body = line.section(u' ', 2).toUtf8();
                    m_dohEndless.insert(DohPaths[index]);
                } else {
                    response.status = words.value(1).toInt();
                    response.contentType = "application/dns-json";
                    response.body = line.section(u' ', 2).toUtf8();
                }
                m_dohAnswers.insert(DohPaths[index], response);
                continue;
            }
            // The provider table lists services before DNS servers, so a dns line written above a
            // doh line would still be asked after it.
            auto* server = new DnsStandIn(this);
            QVERIFY(server->start());
            QList<DnsStandIn::Record> records;
            for (const QString& word : words.mid(1)) {
                if (word == QLatin1String("nx")) {
                    continue;
                }
                if (!word.contains(u'/')) {
                    server->setReplyDelayMs(word.toInt());
                    continue;
                }
                records.append({QHostAddress(word.section(u'/', 0, 0)), word.section(u'/', 1).toUInt()});
            }
            // With "nx" no records are registered for the host, and the server reports the name as
            // not found. That differs from a record with TTL 0, which is an answer.
            if (!words.contains(QLatin1String("nx"))) {
                server->setRecords(QLatin1String(ApiHost), records);
            }
            settings.publicDnsServers.append(server->address().toString());
            m_dns.append(server);
        }
        // The host comes from the current settings, but the provider table does not follow them
        // once it exists. Both have to be set, or the resolver would go on asking the providers of
        // the previous script.
        DeploymentSettings::setCurrent(settings);
        cvd::net::setDnsProviders(cvd::net::dnsProvidersFromSettings(settings));
    }

private slots:
    void initTestCase()
    {
        DnsStandIn probe;
        // Only a refusal of access leads to skipped tests. If the probe fails for another reason
        // the flag stays false, and the start check in arrange() reports the failure.
        m_dnsDenied = !probe.start() && probe.accessDenied();
        const TlsIdentity identity = TlsIdentity::create({}, {HttpsAddress});
        QVERIFY(!identity.isNull());
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(identity.certificate());
        QSslConfiguration::setDefaultConfiguration(configuration);
        m_doh = std::make_unique<HttpsStandIn>(identity);
        QVERIFY(m_doh->start(HttpsAddress));
        m_doh->setHandler([this](const HttpRequest& request) {
            // The keys are prefixes because the host name and query follow them:
            // "/resolve?name=api.discovery.test&type=A" finds the entry "/resolve?name=".
            for (auto it = m_dohAnswers.cbegin(); it != m_dohAnswers.cend(); ++it) {
                if (request.target.startsWith(it.key())) {
                    return it.value();
                }
            }
            return HttpResponse{404, {}, {}, false};
        });
        m_doh->setDeliveryHandler([this](const HttpRequest& request) {
            // A default delivery leaves the response as the main handler built it; a path marked
            // endless gets its body repeated instead.
            HttpDelivery delivery;
            for (const QByteArray& path : std::as_const(m_dohEndless)) {
                if (request.target.startsWith(path)) {
                    delivery.repeatUpTo = EndlessBytes;
                }
            }
            return delivery;
        });
    }

    void cleanupTestCase() { cvd::net::setDnsProviders({}); }

    // Runs before any test sets the table.
    void tableMadeOnceFromSettings()
    {
        DeploymentSettings settings = DeploymentSettings::builtIn();
        settings.dnsOverHttpsServers = {QStringLiteral("https://first.example")};
        settings.publicDnsServers = {QStringLiteral("192.0.2.53")};
        DeploymentSettings::setCurrent(settings);
        const QList<ServerAddress> expected = cvd::net::dnsProvidersFromSettings(settings);
        // One service and one server give two entries.
        QCOMPARE(expected.size(), 2);
        QCOMPARE(cvd::net::dnsProviders(), expected);
        // The table was made by the first dnsProviders() call. Changing the settings afterwards
        // must leave it as it was, which is why the other tests call setDnsProviders().
        settings.publicDnsServers = {QStringLiteral("198.51.100.53")};
        DeploymentSettings::setCurrent(settings);
        QCOMPARE(cvd::net::dnsProviders(), expected);
    }

    void parseJsonAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("ttl");
        QTest::addColumn<bool>("invalid");

        QTest::newRow("A record")
            << QByteArray(R"({"Status":0,"Answer":[{"name":"x","type":1,"TTL":120,"data":"10.1.2.3"}]})")
            << "10.1.2.3" << 120 << false;
        // The alias entry is passed over along with its TTL: the result has 60 from the A record,
        // not 30.
        QTest::newRow("CNAME before A")
            << QByteArray(R"({"Answer":[{"type":5,"TTL":30,"data":"alias.example."},)"
                          R"({"type":1,"TTL":60,"data":"10.1.2.4"}]})")
            << "10.1.2.4" << 60 << false;
        QTest::newRow("AnswerSection")
            << QByteArray(R"({"AnswerSection":[{"Address":"10.2.0.1","TTL":300}]})") << "10.2.0.1" << 300
            << false;
        // A list without an A record is not the end: the second form is tried too, and its empty
        // first entry is skipped.
        QTest::newRow("no A record, then AnswerSection")
            << QByteArray(
                   R"({"Answer":[{"type":5,"TTL":30,"data":"a."}],"AnswerSection":[{},{"Address":"10.2.0.2","TTL":5}]})")
            << "10.2.0.2" << 5 << false;
        // A missing TTL makes the record unusable and counts as a format error, while the next two
        // rows show that 0 and a non-numeric TTL still give an address with TTL 0.
        QTest::newRow("A without TTL")
            << QByteArray(R"({"Answer":[{"type":1,"data":"10.1.2.3"}]})") << "" << 0 << true;
        QTest::newRow("TTL 0 is a result")
            << QByteArray(R"({"Answer":[{"type":1,"TTL":0,"data":"10.1.2.3"}]})") << "10.1.2.3" << 0 << false;
        QTest::newRow("TTL not a number")
            << QByteArray(R"({"Answer":[{"type":1,"TTL":"60","data":"10.1.2.5"}]})") << "10.1.2.5" << 0
            << false;
        // The top level has to be an object, even if the array holds a record that would otherwise
        // do.
        QTest::newRow("array") << QByteArray(R"([{"type":1,"TTL":60,"data":"10.1.2.3"}])") << "" << 0 << true;
        QTest::newRow("not JSON") << QByteArray("10.1.2.3") << "" << 0 << true;
        QTest::newRow("empty object") << QByteArray("{}") << "" << 0 << true;
    }

    void parseJsonAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, address);
        QFETCH(int, ttl);
        QFETCH(bool, invalid);

        LogCapture log;
        const BackendAddress result = BackendIpResolver::parseJsonAnswer(body);
        QCOMPARE(result.address, address);
        QCOMPARE(result.ttl, ttl);
        // Compared in both directions, so a good answer that logs the error fails as well.
        QCOMPARE(log.contains("ERROR", "net::ipresolver", QStringLiteral("invalid json format")), invalid);
    }

    void providersFromSettings_data()
    {
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<QStringList>("servers");
        QTest::addColumn<QStringList>("expected");

        // The slash at the end of the second URL is not doubled and its port is kept. The number
        // in front is the entry's port field, which marks the kind of provider here: 1 for a
        // service, 0 for a DNS server.
        QTest::newRow("paths by position")
            << QStringList{"https://a.example", "https://b.example:8443/", "https://c.example"}
            << QStringList{"192.0.2.53", "198.51.100.53"}
            << QStringList{"1 https://a.example/resolve?name=%0&type=A",
                           "1 https://b.example:8443/dns-query?name=%0&type=A", "1 https://c.example/A/%0",
                           "0 192.0.2.53", "0 198.51.100.53"};
        // A dropped entry still uses up its position: b.example stays second and gets the second
        // path although a.example is gone. Among the servers, a host name and an IPv6 address are
        // left out.
        QTest::newRow("unusable entries left out")
            << QStringList{"http://a.example", "https://b.example"}
            << QStringList{"dns.example", "::1", "203.0.113.7"}
            << QStringList{"1 https://b.example/dns-query?name=%0&type=A", "0 203.0.113.7"};
    }

    void providersFromSettings()
    {
        QFETCH(QStringList, services);
        QFETCH(QStringList, servers);
        QFETCH(QStringList, expected);

        DeploymentSettings settings = DeploymentSettings::builtIn();
        settings.dnsOverHttpsServers = services;
        settings.publicDnsServers = servers;
        QStringList table;
        for (const ServerAddress& provider : cvd::net::dnsProvidersFromSettings(settings)) {
            table.append(QString::number(provider.port()) + u' ' + provider.host());
        }
        QCOMPARE(table, expected);
    }

    void settingsRefuseAFourthService()
    {
        QString error;
        const QByteArray four =
            R"({"dnsOverHttpsServers":["https://a","https://b","https://c","https://d"]})";
        // The list is limited to three because each position has its own request path; the error
        // has to name the offending key.
        QVERIFY(!DeploymentSettings::fromJson(four, &error));
        QVERIFY(error.contains(QLatin1String("dnsOverHttpsServers")));
        const auto settings = DeploymentSettings::fromJson(
            R"({"dnsOverHttpsServers":["https://a"],"publicDnsServers":["192.0.2.53"],)"
            R"("webArchiveUrl":"https://archive.example","webArchiveSnapshotUrl":"https://save.example"})",
            &error);
        QVERIFY(settings);
        QCOMPARE(settings->dnsOverHttpsServers, QStringList{"https://a"});
        QCOMPARE(settings->publicDnsServers, QStringList{"192.0.2.53"});
        QCOMPARE(settings->webArchiveUrl, QStringLiteral("https://archive.example"));
        QCOMPARE(settings->webArchiveSnapshotUrl, QStringLiteral("https://save.example"));
    }

    // The errors column holds the resolver's error lines in the order they are logged. An answer
    // that is well formed but unusable, such as one with TTL 0, moves on without a line.
    void resolve_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("ttl");
        QTest::addColumn<QStringList>("errors");

        QTest::newRow("first service answers")
            << Script{R"(doh 200 {"Answer":[{"type":1,"TTL":120,"data":"10.9.0.1"}]})", "dns 10.9.1.1/60"}
            << "10.9.0.1" << 120 << QStringList{};
        // The logged number is Qt's network error code, not the HTTP status: 500 appears as 401,
        // and 404 in a later row as 203.
        QTest::newRow("service error, next service")
            << Script{"doh 500 oops", R"(doh 200 {"AnswerSection":[{"Address":"10.9.0.2","TTL":300}]})"}
            << "10.9.0.2" << 300 << QStringList{"reply failed: 401"};
        QTest::newRow("TTL 0 from a service, DNS server next")
            << Script{R"(doh 200 {"Answer":[{"type":1,"TTL":0,"data":"10.9.0.1"}]})", "dns 10.9.1.1/60"}
            << "10.9.1.1" << 60 << QStringList{};
        QTest::newRow("data not IPv4, missing page, third service")
            << Script{R"(doh 200 {"Answer":[{"type":1,"TTL":60,"data":"evil.example"}]})", "doh 404 none",
                      R"(doh 200 {"Answer":[{"type":1,"TTL":90,"data":"10.9.0.3"}]})"}
            << "10.9.0.3" << 90 << QStringList{"reply failed: 203"};
        QTest::newRow("array body") << Script{"doh 200 [1]", "dns 10.9.1.1/60"} << "10.9.1.1" << 60
                                    << QStringList{"invalid json format"};
        QTest::newRow("first record unusable, next server")
            << Script{"dns 10.9.1.1/0 10.9.1.2/60", "dns 10.9.1.3/30"} << "10.9.1.3" << 30 << QStringList{};
        QTest::newRow("name not found, next server")
            << Script{"dns nx", "dns 10.9.1.4/45"} << "10.9.1.4" << 45 << QStringList{"dns lookup failed: 7"};
        // Four providers fail but three lines are expected, since the TTL 0 answer of the third is
        // passed over silently.
        QTest::newRow("every provider fails")
            << Script{"doh 500 oops", "dns nx", "dns 10.9.1.1/0", "dns nx"} << "" << 0
            << QStringList{"reply failed: 401", "dns lookup failed: 7", "dns lookup failed: 7"};
        QTest::newRow("no providers") << Script{} << "" << 0 << QStringList{};
    }

    void resolve()
    {
        QFETCH(Script, script);
        QFETCH(QString, address);
        QFETCH(int, ttl);
        QFETCH(QStringList, errors);

        // Checked before arrange(), whose DNS servers could not start.
        if (dnsDeniedFor(script)) {
            QSKIP(DnsDenied);
        }
        arrange(script);
        LogCapture log;
        BackendIpResolver resolver(&m_accessManager);
        QSignalSpy resolvedSpy(&resolver, &BackendIpResolver::resolved);
        QSignalSpy failedSpy(&resolver, &BackendIpResolver::failed);
        const int requestsBefore = int(m_doh->requests().size());
        resolver.resolve();
        // Waiting for the sum ends on either signal, so a wrong outcome fails at the checks below
        // instead of running into the timeout.
        QTRY_COMPARE_WITH_TIMEOUT(resolvedSpy.size() + failedSpy.size(), 1, 15000);
        QVERIFY(!resolver.isResolving());
        // Handled queries are deleted later; nothing may reach them afterwards.
        QTest::qWait(50);
        QCOMPARE(resolvedSpy.size() + failedSpy.size(), 1);
        if (address.isEmpty()) {
            QCOMPARE(failedSpy.size(), 1);
        } else {
            QCOMPARE(resolvedSpy.size(), 1);
            const auto result = resolvedSpy.first().first().value<BackendAddress>();
            QCOMPARE(result.address, address);
            QCOMPARE(result.ttl, ttl);
        }
        QStringList logged;
        for (const QString& line : log.lines()) {
            if (line.contains(QLatin1String("ERROR - net::ipresolver - "))) {
                logged.append(line.section(QLatin1String("ERROR - net::ipresolver - "), 1).trimmed());
            }
        }
        // The whole list is compared, so an extra, missing or reordered error line fails the row.
        QCOMPARE(logged, errors);
        for (qsizetype i = requestsBefore; i < m_doh->requests().size(); ++i) {
            const HttpRequest& request = m_doh->requests().at(i);
            QCOMPARE(request.headers.value("accept"), QByteArray("application/dns-json"));
            QVERIFY(request.target.contains(ApiHost));
        }
        for (const DnsStandIn* server : std::as_const(m_dns)) {
            // A provider is asked at most once per resolve; one that follows a successful provider
            // may see no query at all.
            QVERIFY(server->queries().size() <= 1);
            for (const QString& name : server->queries()) {
                QCOMPARE(name, QLatin1String(ApiHost));
            }
        }
    }

    void servicePathsAndQuery()
    {
        // Every service fails, so the resolver has to go through all three, and the targets show
        // both their order and the full query.
        arrange({"doh 404 a", "doh 404 b", "doh 404 c"});
        BackendIpResolver resolver(&m_accessManager);
        QSignalSpy failedSpy(&resolver, &BackendIpResolver::failed);
        const qsizetype before = m_doh->requests().size();
        resolver.resolve();
        QTRY_COMPARE(failedSpy.size(), 1);
        QStringList targets;
        for (qsizetype i = before; i < m_doh->requests().size(); ++i) {
            targets.append(QString::fromUtf8(m_doh->requests().at(i).target));
        }
        QCOMPARE(targets,
                 (QStringList{"/resolve?name=api.discovery.test&type=A",
                              "/dns-query?name=api.discovery.test&type=A", "/A/api.discovery.test"}));
    }

    void unknownKindSkipped()
    {
        if (m_dnsDenied) {
            QSKIP(DnsDenied);
        }
        arrange({"dns 10.9.1.5/20"});
        QList<ServerAddress> providers = cvd::net::dnsProviders();
        providers.prepend(ServerAddress(QStringLiteral("https://x.example/%0"), 7, 0));
        cvd::net::setDnsProviders(providers);
        LogCapture log;
        BackendIpResolver resolver(&m_accessManager);
        QSignalSpy resolvedSpy(&resolver, &BackendIpResolver::resolved);
        resolver.resolve();
        QTRY_COMPARE(resolvedSpy.size(), 1);
        QCOMPARE(resolvedSpy.first().first().value<BackendAddress>(), (BackendAddress{"10.9.1.5", 20}));
        QVERIFY(log.contains("ERROR", "net::ipresolver", QStringLiteral("unknown provider type")));
    }

    // An answer is read as it arrives and refused once it passes the cap: the next service is asked
    // at once, long before the limit, and an endless body is not read to its end.
    void anAnswerPastTheCapIsRefused_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("endless");
        const QString next = QStringLiteral(R"(doh 200 {"Answer":[{"type":1,"TTL":120,"data":"10.9.0.7"}]})");
        // The script line ends in a space, which stays in the body, so the client sees a run of
        // complete JSON objects separated by spaces.
        QTest::newRow("endless body")
            << Script{QStringLiteral(R"(doh endless {"Answer":[{"type":1,"TTL":60,"data":"10.9.0.1"}]} )"),
                      next}
            << true;
        // This body is sent once, in contrast to the endless one, and is a single byte too long,
        // which pins the exact limit.
        QTest::newRow("length one byte past the cap")
            << Script{QStringLiteral("doh 200 ") + QString(BackendIpResolver::MaxReplyBytes + 1, u'x'), next}
            << false;
    }

    void anAnswerPastTheCapIsRefused()
    {
        QFETCH(Script, script);
        QFETCH(bool, endless);
        arrange(script);
        LogCapture log;
        BackendIpResolver resolver(&m_accessManager);
        // Longer than the 15 seconds waited below, so the time limit cannot be what moves the
        // resolver to the next service.
        resolver.setTimeoutMs(60000);
        QSignalSpy resolvedSpy(&resolver, &BackendIpResolver::resolved);
        QSignalSpy failedSpy(&resolver, &BackendIpResolver::failed);
        const qsizetype repeated = m_doh->repeatedBytesSent().size();
        resolver.resolve();
        QTRY_COMPARE_WITH_TIMEOUT(resolvedSpy.size() + failedSpy.size(), 1, 15000);
        QCOMPARE(resolvedSpy.size(), 1);
        QCOMPARE(resolvedSpy.first().first().value<BackendAddress>(), (BackendAddress{"10.9.0.7", 120}));
        QCOMPARE(log.count("ERROR", "net::ipresolver", QStringLiteral("reply too large")), 1);
        QCOMPARE(m_doh->repeatedBytesSent().size(), repeated + (endless ? 1 : 0));
        if (endless) {
            QVERIFY(m_doh->repeatedBytesSent().last() < EndlessBytes);
        }
    }

    // In both rows the second provider would answer at once. It must stay unasked, because the
    // limit covers the whole search and not one provider.
    void limitPasses_data()
    {
        QTest::addColumn<Script>("script");
        QTest::newRow("DNS server slow") << Script{"dns 800 10.9.1.1/60", "dns 10.9.1.2/60"};
        QTest::newRow("service never answers") << Script{"doh hold", "dns 10.9.1.2/60"};
    }

    void limitPasses()
    {
        QFETCH(Script, script);

        if (dnsDeniedFor(script)) {
            QSKIP(DnsDenied);
        }
        arrange(script);
        LogCapture log;
        BackendIpResolver resolver(&m_accessManager);
        // Well below the 800 ms delay of the slow server, so the limit passes first.
        resolver.setTimeoutMs(300);
        QSignalSpy resolvedSpy(&resolver, &BackendIpResolver::resolved);
        QSignalSpy failedSpy(&resolver, &BackendIpResolver::failed);
        resolver.resolve();
        QTRY_COMPARE(failedSpy.size(), 1);
        QVERIFY(!resolver.isResolving());
        // The slow answer arrives after the limit and is never handled.
        QTest::qWait(1100);
        QCOMPARE(failedSpy.size(), 1);
        QCOMPARE(resolvedSpy.size(), 0);
        // The last DNS server is the second provider in both rows. Running out of time ends the
        // search and does not move it on.
        QCOMPARE(m_dns.last()->queries().size(), 0);
        // Reaching the limit is reported by the failed signal alone and leaves no log line of any
        // level.
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QLatin1String("net::ipresolver")), qPrintable(line));
        }
    }
};

QTEST_GUILESS_MAIN(TestBackendIpResolver)
#include "tst_backendipresolver.moc"

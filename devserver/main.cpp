#include "devserver/accounts/signinwebstandin.h"
#include "devserver/calls/callrelay.h"
#include "devserver/calls/conferenceservice.h"
#include "devserver/configreply.h"
#include "devserver/consolecommands.h"
#include "devserver/demo/demoaccount.h"
#include "devserver/devserver.h"
#include "devserver/discovery/collectorstandin.h"
#include "devserver/discovery/tlsidentity.h"
#include "devserver/files/demodownloadarea.h"
#include "devserver/files/demogifs.h"
#include "devserver/fixturetable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <memory>

namespace {

// The console's "moderate": every running conference becomes moderated, newcomers allowed to
// speak.
QString moderate(cvd::devserver::ConferenceService* conferences, const QStringList& arguments)
{
    // The command takes no words after its name, so a mistyped line is answered with the usage and
    // changes nothing.
    if (!arguments.isEmpty()) {
        return QStringLiteral("moderate: usage: moderate");
    }
    // The pointer is null unless both --demo and --conference-media were given; a service that
    // exists but is not ready gets the same answer.
    if (conferences == nullptr || !conferences->isReady()) {
        return QStringLiteral("moderate: conferences are off");
    }
    QStringList answers;
    // The ids are held in a list of their own, so the loop does not depend on what moderate() does
    // to the running conferences.
    const QList<qint64> running = conferences->conferences();
    for (const qint64 callId : running) {
        conferences->moderate(callId, true);
        answers.append(QStringLiteral("conference %1 moderated").arg(callId));
    }
    // One line for each conference, so two running ones give two lines; an empty list would
    // otherwise print as a blank answer.
    return answers.isEmpty() ? QStringLiteral("moderate: no conference runs") : answers.join(u'\n');
}

// The console's "invite <phone digits> <community id>": the account is invited to the community,
// and its programs learn of it at once.
QString invite(cvd::devserver::DemoAccount* demo, const QStringList& arguments)
{
    // Stays false when there are not exactly two arguments, because toInt() is not called then. A
    // wrong count and an id such as "abc" thus end in the same usage text, while "12" gives 12.
    bool isNumber = false;
    const qint32 organizationId = arguments.size() == 2 ? arguments.at(1).toInt(&isNumber) : 0;
    if (!isNumber) {
        return QStringLiteral("invite: usage: invite <phone digits> <community id>");
    }
    // Without --demo the pointer is null, and the order of the two tests keeps it from being used.
    // A refusal by the demo itself reads the same on the console.
    if (demo == nullptr || !demo->invite(arguments.at(0), organizationId)) {
        return QStringLiteral("invite: nobody to invite there");
    }
    return QStringLiteral("invited to community %1").arg(organizationId);
}

} // namespace

// Runs the loopback back end by hand: prints its address and writes the deployment override that
// points a client at it (CVD_DEPLOYMENT=<file>).
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devserver"));

    QCommandLineParser parser;
    parser.addHelpOption();
    // The default of 0 leaves the choice of a port to the system, which is why the code below
    // reports server.port() and not this value.
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port on 127.0.0.1 (0: any)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption deploymentOption(
        QStringLiteral("deployment"), QStringLiteral("File to write the client's deployment override to."),
        QStringLiteral("file"));
    const QCommandLineOption demoOption(
        QStringLiteral("demo"),
        QStringLiteral("Serve the demo accounts (see the README); codes appear here."));
    const QCommandLineOption signedInOption(
        QStringLiteral("signed-in"),
        QStringLiteral(
            "With --demo: sign the first key agreed in to the phone account with two organizations."));
    const QCommandLineOption conferencesOption(
        QStringLiteral("conference-media"),
        QStringLiteral(
            "With --demo: hold the conferences of \"Demo Clinic\" on a local janus media server."));
    parser.addOption(portOption);
    parser.addOption(deploymentOption);
    parser.addOption(demoOption);
    parser.addOption(signedInOption);
    const QCommandLineOption commandsOption(
        QStringLiteral("commands"),
        QStringLiteral("Read commands from standard input, a line each: \"moderate\" makes the running "
                       "conferences moderated, as their creators would; \"invite <phone digits> <community "
                       "id>\" invites an account to a community."));
    parser.addOption(conferencesOption);
    parser.addOption(commandsOption);
    // Ends the program by itself on --help or an unknown option. Options have to be added before
    // this call to be recognised.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // The conference service is built on the demo's call relay, so it cannot run alone. Tested
    // before anything is opened. --signed-in without --demo is not an error, it just has no
    // effect.
    if (parser.isSet(conferencesOption) && !parser.isSet(demoOption)) {
        err << "devserver: --conference-media needs --demo" << Qt::endl;
        return 2;
    }
    bool portOk = false;
    // "abc" and "-1" fail to parse. 70000 parses but has to be caught by the range test, as the
    // cast to quint16 below would turn it into 4464.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "devserver: bad port " << parser.value(portOption) << Qt::endl;
        return 2;
    }
    cvd::devserver::DevServer server;
    if (!server.listen(quint16(port))) {
        err << "devserver: cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    // A handler's answer with a field left unset: its request fails, and the console names it.
    QObject::connect(&server, &cvd::devserver::DevServer::answerUnwritable,
                     [&err](qint64 msgId, const QString& reason) {
                         err << "devserver: the answer to message " << msgId
                             << " cannot be written: " << reason << Qt::endl;
                     });
    // The configuration a client asks for once it is connected, an hour long.
    server.setHandler(tl::config::TLPGetConfig::TypeId, [&server](const cvd::devserver::DevServer::Call&) {
        // Built anew for each request, so the time is the current one and the port is the one
        // really bound, also when 0 was asked for.
        return cvd::devserver::DevServer::Reply::result(cvd::devserver::configReply(
            cvd::config::ServerConfig(), qint32(QDateTime::currentSecsSinceEpoch()), 3600,
            server.address().toString(), server.port()));
    });
    // The order of these declarations matters: the objects below are given pointers to the table
    // and the server, and being declared later they are destroyed earlier.
    cvd::devserver::FixtureTable fixtures(&server);
    std::unique_ptr<cvd::devserver::DemoAccount> demo;
    std::unique_ptr<cvd::devserver::SignInWebStandIn> web;
    std::unique_ptr<cvd::devserver::ConferenceService> conferences;
    std::unique_ptr<cvd::devserver::DemoGifs> gifs;
    std::unique_ptr<cvd::devserver::DemoDownloadArea> downloads;
    // Kept in main because it is used twice: the collector is started with it, and its digest and
    // key pin go into the override. Both uses must share one identity, or the client would pin a
    // certificate the collector does not present.
    const cvd::devserver::TlsIdentity collectorIdentity =
        cvd::devserver::TlsIdentity::create({}, {QHostAddress(QHostAddress::LocalHost)});
    std::unique_ptr<cvd::devserver::CollectorStandIn> collector;
    if (parser.isSet(demoOption)) {
        const bool signedIn = parser.isSet(signedInOption);
        demo = std::make_unique<cvd::devserver::DemoAccount>(
            &server, &fixtures,
            signedIn ? cvd::devserver::DemoAccount::SignInFirstKey
                     : cvd::devserver::DemoAccount::NoAutomaticSignIn);
        // One-time codes go to this console only, as a phone or a mailbox would receive them.
        QObject::connect(demo->accounts(), &cvd::devserver::AccountBook::codeSent,
                         [&out](const QString& destination, const QString& code) {
                             // Only a mail address contains an at sign. Phone numbers arrive as
                             // bare digits and get their plus here, so 4930 prints as +4930.
                             const bool phone = !destination.contains(u'@');
                             out << "code for " << (phone ? QStringLiteral("+") + destination : destination)
                                 << ": " << code << Qt::endl;
                         });
        QObject::connect(demo->accounts(), &cvd::devserver::AccountBook::codeRequested,
                         [&out](const QString& phone, int delivery) {
                             // The delivery number is the position in this table: 0 prints "SMS",
                             // 1 "voice call" and 2 "service message". The order is therefore part
                             // of the meaning, and another kind of delivery needs its name
                             // appended.
                             static const char* const names[] = {"SMS", "voice call", "service message"};
                             out << "code delivery for +" << phone << ": " << names[delivery] << Qt::endl;
                         });
        // Invitation and call links too, for the user to hand on as a message would.
        demo->dialogs()->tellLinks(
            [&out](const QString& what, const QString& link) { out << what << ": " << link << Qt::endl; });
        demo->callRelay()->setRatingListener([&out](const cvd::devserver::CallRelay::Rating& rating) {
            // Only the presence of statistics is told, not their content, which keeps a rating on
            // one line.
            out << "call " << rating.callId << " rated " << rating.rating << " by user " << rating.user
                << (rating.stats.isEmpty() ? " without statistics" : " with statistics") << Qt::endl;
        });
        web = std::make_unique<cvd::devserver::SignInWebStandIn>(demo->accounts(),
                                                                 cvd::devserver::DemoAccount::AccountId);
        // Has to succeed before baseUrl() is printed here and put into the override below. Unlike
        // the conferences, this helper is required, so a failure ends the program.
        if (!web->start()) {
            err << "devserver: cannot start the sign-in web stand-in" << Qt::endl;
            return 1;
        }
        out << "sign-in web stand-in on " << web->baseUrl() << Qt::endl;
        if (parser.isSet(conferencesOption)) {
            conferences = std::make_unique<cvd::devserver::ConferenceService>(
                &server, &fixtures, demo->callRelay(), cvd::devserver::DemoAccount::ClinicId);
            // The demo gets a plain pointer; the service stays owned by the unique_ptr in main.
            demo->holdConferences(conferences.get());
            // The demo goes on without conferences when the media server does not come up.
            QObject::connect(conferences.get(), &cvd::devserver::ConferenceService::ready,
                             [&out] { out << "conference media server ready" << Qt::endl; });
            QObject::connect(
                conferences.get(), &cvd::devserver::ConferenceService::failed,
                [&out](const QString& reason) { out << "conferences are off: " << reason << Qt::endl; });
            QObject::connect(conferences.get(), &cvd::devserver::ConferenceService::ended,
                             [&out](qint64 callId) {
                                 out << "conference " << callId << " ended, room closed" << Qt::endl;
                             });
            // Started after the three connections above, so a signal sent while starting is
            // printed too.
            if (!conferences->start()) {
                out << "conferences are off: " << conferences->failure() << Qt::endl;
            }
        }
        gifs = std::make_unique<cvd::devserver::DemoGifs>(&fixtures);
        if (!gifs->start()) {
            err << "devserver: cannot start the GIF files' stand-in" << Qt::endl;
            return 1;
        }
        // The catalogue is handed over only after start() has succeeded, so sent media never refer
        // to files that nobody serves.
        demo->sentMedia()->setGifs(gifs->catalogue());
        downloads = std::make_unique<cvd::devserver::DemoDownloadArea>();
        if (!downloads->start()) {
            err << "devserver: cannot start the download area's stand-in" << Qt::endl;
            return 1;
        }
        // The program's log and crash-dump uploads ("Send Log") are taken here.
        collector = std::make_unique<cvd::devserver::CollectorStandIn>(collectorIdentity);
        if (!collector->start(QHostAddress(QHostAddress::LocalHost))) {
            err << "devserver: cannot start the log collector's stand-in" << Qt::endl;
            return 1;
        }
        if (signedIn) {
            out << "demo account " << cvd::devserver::DemoAccount::AccountId << " for the first key agreed"
                << Qt::endl;
        }
    }
    // Prints the port actually bound, the only way to learn it from this line when the option was
    // 0.
    out << "devserver listening on " << server.address().toString() << ':' << server.port() << Qt::endl;
    // The loopback deployment has no name servers, no endpoint list, no web archive and no update
    // feed: the client's discovery finds nothing to ask and goes to the back end's own address at once.
    QJsonObject override = QJsonDocument::fromJson(server.deploymentJson()).object();
    // insert() replaces a key that is already there, so these lines overrule what deploymentJson()
    // gave and leave its other keys alone.
    override.insert(QStringLiteral("endpointListPort"), 0);
    override.insert(QStringLiteral("dnsOverHttpsServers"), QJsonArray());
    override.insert(QStringLiteral("publicDnsServers"), QJsonArray());
    override.insert(QStringLiteral("webArchiveUrl"), QString());
    override.insert(QStringLiteral("webArchiveSnapshotUrl"), QString());
    override.insert(QStringLiteral("updateFeedUrl"), QString());
    // Stands for "--demo was given": web, gifs, downloads and collector are created in the same
    // branch, and a failed start of one of them has already left main. The other three can
    // therefore be used here without a test.
    if (web) {
        override.insert(QStringLiteral("webBaseUrl"), web->baseUrl());
        override.insert(QStringLiteral("recaptchaScriptUrl"), web->baseUrl());
        override.insert(QStringLiteral("changelogUrl"), downloads->changelogUrl());
        override.insert(QStringLiteral("gifServiceHosts"), QJsonArray{gifs->host()});
        override.insert(QStringLiteral("logCollectorUrl"), collector->baseUrl());
        override.insert(
            QStringLiteral("pinnedCertificates"),
            QJsonArray{web->certificateDigest(), gifs->certificateDigest(), downloads->certificateDigest(),
                       QString::fromLatin1(
                           collectorIdentity.certificate().digest(QCryptographicHash::Sha256).toHex())});
        override.insert(QStringLiteral("pinnedKeys"),
                        QJsonArray{web->certificateKeyPin(), gifs->certificateKeyPin(),
                                   downloads->certificateKeyPin(), collectorIdentity.keyPin()});
    }
    const QByteArray deployment = QJsonDocument(override).toJson();
    if (parser.isSet(deploymentOption)) {
        QFile file(parser.value(deploymentOption));
        // The file is truncated, so a longer one from an earlier run leaves no tail behind the new
        // JSON. The write is tried only after a successful open, and a short count is treated as a
        // failure as well.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(deployment) != deployment.size()) {
            err << "devserver: cannot write " << file.fileName() << Qt::endl;
            return 1;
        }
        // Closing flushes the buffered bytes before the path is announced, so a script waiting for
        // that line finds the whole file.
        file.close();
        out << "deployment override written to " << file.fileName() << Qt::endl;
    } else {
        // The indented JSON already ends with a line break, so a flush is enough to get it out
        // before the event loop starts.
        out << deployment << Qt::flush;
    }
    // The commands are registered on each run, but lines are read only when --commands is set, so
    // standard input is otherwise left alone.
    cvd::devserver::ConsoleCommands commands(&out);
    // Captures the unique_ptr by reference and asks for the pointer when the command runs; an
    // empty one gives null, which moderate() answers itself.
    commands.add(QStringLiteral("moderate"), [&conferences](const QStringList& arguments) {
        return moderate(conferences.get(), arguments);
    });
    commands.add(QStringLiteral("invite"),
                 [&demo](const QStringList& arguments) { return invite(demo.get(), arguments); });
    if (parser.isSet(commandsOption)) {
        commands.listen();
    }
    // Blocks until the application quits. The locals that the handlers refer to stay alive for all
    // that time, and the loop's result becomes the exit code.
    return app.exec();
}

#include "signinrig.h"

#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"
#include "gui/startup/oauth/oauth2customflow.h"
#include "gui/startup/oauth/oauthcodeflow.h"
#include "gui/startup/oauth/oauthmodule.h"
#include "gui/startup/startupoauthpage.h"
#include "gui/web/helperwebview.h"
#include "gui/web/webview.h"
#include "gui/widgets/messagebox.h"
#include "tests/support/logcapture.h"
#include "tl/generated/auth.h"

#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <signal.h>

using cvd::gui::StartupOAuthPage;
using cvd::gui::StartupScreen;

// The OAuth sign-in against the identity provider the web stand-in plays: the embedded view
// follows the provider to the loopback reply handler, and the back end takes the code.
class TestStartupOAuth : public QObject
{
    Q_OBJECT

private:
    TestPlatform m_platform;
    SignInRig m_rig;

    // The rig with the provider named ("" for none); the Azure address on the stand-in, in plain
    // http when asked.
    bool start(const QString& provider, bool plainHttp = false)
    {
        m_rig.deploymentChange = [this, provider, plainHttp](QJsonObject& json) {
            QString base = m_rig.web->baseUrl();
            if (plainHttp) {
                base.replace(QStringLiteral("https://"), QStringLiteral("http://"));
            }
            json.insert(QStringLiteral("oauth"),
                        QJsonObject{{QStringLiteral("provider"), provider},
                                    {QStringLiteral("azure"),
                                     QJsonObject{{QStringLiteral("authorityUrl"), base},
                                                 {QStringLiteral("tenantId"), QStringLiteral("tenant")},
                                                 {QStringLiteral("clientId"), QStringLiteral("client")},
                                                 {QStringLiteral("scope"), QStringLiteral("user.read")}}},
                                    {QStringLiteral("quarlen"),
                                     QJsonObject{{QStringLiteral("serverUrl"), base},
                                                 {QStringLiteral("clientId"), QStringLiteral("client")},
                                                 {QStringLiteral("scope"), QStringLiteral("openid")}}}});
        };
        return m_rig.start();
    }

    static bool isRefused(const QHostAddress& address, quint16 port)
    {
        QTcpSocket socket;
        socket.connectToHost(address, port);
        const bool settled = QTest::qWaitFor(
            [&] {
                return socket.state() == QAbstractSocket::ConnectedState ||
                       socket.state() == QAbstractSocket::UnconnectedState;
            },
            WaitMs);
        return settled && socket.state() != QAbstractSocket::ConnectedState;
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(SignInRig::startNetwork(m_platform));
    }

    void cleanup() { m_rig.stop(); }
    void cleanupTestCase()
    {
        cvd::net::cleanupNetwork();
        removeWebEngineStore();
    }

    // The page exists only while the deployment names a provider, and is then the first one.
    void featureSwitch_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("startPage");
        QTest::addColumn<bool>("built");
        QTest::newRow("no provider, as delivered") << QString() << int(StartupScreen::QrCodePage) << false;
        QTest::newRow("azure") << QStringLiteral("azure") << int(StartupScreen::OAuthPage) << true;
    }

    void featureSwitch()
    {
        QFETCH(QString, provider);
        QFETCH(int, startPage);
        QFETCH(bool, built);
        QVERIFY(start(provider));
        QCOMPARE(StartupScreen::startPageId(), startPage);
        QCOMPARE(m_rig.page<StartupOAuthPage>(StartupScreen::OAuthPage) != nullptr, built);
    }

    void signsIn()
    {
        QVERIFY(start(QStringLiteral("azure")));
        auto* page = new StartupOAuthPage(m_rig.screen.get(), 0);
        page->show();
        QVERIFY(page->flow()->isListening());
        QCOMPARE(QUrl(page->flow()->callback()).host(), QStringLiteral("127.0.0.1"));
        page->prepare();
        QVERIFY(QTest::qWaitFor([&] { return page->view()->isVisible(); }, WaitMs));
        QVERIFY(QTest::qWaitFor([&] { return m_rig.received(tl::auth::TLPAuthorizeByOAuth::TypeId) == 1; },
                                WaitMs));
        QVERIFY(QTest::qWaitFor([] { return StartupScreen::isAuthorized(); }, WaitMs));
        QCOMPARE(cvd::config::currentAuthKey().kind, 1);
        QVERIFY(!page->view()->isVisible());
        QCOMPARE(page->failureBox(), nullptr);
    }

    // The code is taken from this machine only: another address of it is refused.
    void listensOnTheLoopbackOnly()
    {
        QVERIFY(start(QStringLiteral("azure")));
        auto* page = new StartupOAuthPage(m_rig.screen.get(), 0);
        const quint16 port = QUrl(page->flow()->callback()).port();
        QVERIFY(!isRefused(QHostAddress(QHostAddress::LocalHost), port));
        QHostAddress outside;
        for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
            if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) {
                outside = address;
                break;
            }
        }
        if (outside.isNull()) {
            QSKIP("this machine has no address besides the loopback");
        }
        QVERIFY(isRefused(outside, port));
    }

    // An attempt that cannot receive the code, or would take it from a plain http provider,
    // opens the failure box instead of the provider's page.
    void attemptRefused_data()
    {
        QTest::addColumn<bool>("portTaken");
        QTest::addColumn<bool>("plainHttp");
        QTest::addColumn<QString>("line");
        QTest::newRow("port taken") << true << false
                                    << "OAuth2 failed: the reply handler does not listen on port %1";
        QTest::newRow("plain http provider") << false << true << QString();
    }

    void attemptRefused()
    {
        QFETCH(bool, portTaken);
        QFETCH(bool, plainHttp);
        QFETCH(QString, line);
        QVERIFY(start(QStringLiteral("azure"), plainHttp));
        // The failure box is shown in the main window's overlay, which owns it from then on.
        cvd::gui::MainWindow window;
        cvd::gui::UiFacade::instance()->setMainWindow(&window);
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost));
        LogCapture log(1);
        auto* page = new StartupOAuthPage(m_rig.screen.get(), portTaken ? holder.serverPort() : 0);
        page->show();
        QCOMPARE(page->flow()->isListening(), !portTaken);
        page->prepare();
        QVERIFY(QTest::qWaitFor([&] { return page->failureBox() != nullptr; }, WaitMs));
        QCOMPARE(page->failureBox()->text(), QStringLiteral("Authorization failed."));
        if (!line.isEmpty()) {
            QVERIFY(log.contains("ERROR", nullptr, line.arg(holder.serverPort())));
        }
        QVERIFY(!page->view()->isVisible());
        QCOMPARE(page->view()->url(), QUrl());
    }

    // Without a module that loads, the page has no flow: an attempt opens the failure box, and the
    // module's absence is said in the log.
    void withoutItsModule()
    {
        QVERIFY(start(QStringLiteral("azure")));
        cvd::gui::MainWindow window;
        cvd::gui::UiFacade::instance()->setMainWindow(&window);
        QTemporaryDir program;
        QVERIFY(program.isValid());
        cvd::gui::OAuthModule module(program.path());
        LogCapture log(1);
        auto* page = new StartupOAuthPage(m_rig.screen.get(), 0, &module);
        page->show();
        QCOMPARE(page->flow(), nullptr);
        page->prepare();
        QVERIFY(QTest::qWaitFor([&] { return page->failureBox() != nullptr; }, WaitMs));
        QCOMPARE(page->failureBox()->text(), QStringLiteral("Authorization failed."));
        QVERIFY(log.contains("ERROR", nullptr, QStringLiteral("OAuth2 failed: no OAuth module")));
        const QStringList told = log.lines().filter(QStringLiteral("OAuth module not found beside "));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral(": single sign-on fails")), qPrintable(told.first()));
        QVERIFY(!page->view()->isVisible());
    }

    // A redirect with an error: one log line and the failure box; "Try Again" starts over on a
    // fresh web profile. The Quarlen address is one the stand-in does not serve, so the flow waits.
    void redirectWithAnError()
    {
        QVERIFY(start(QStringLiteral("quarlen")));
        LogCapture log(1);
        auto* page = new StartupOAuthPage(m_rig.screen.get(), 0);
        page->show();
        page->prepare();
        QVERIFY(QTest::qWaitFor([&] { return page->view()->isVisible(); }, WaitMs));
        const QObject* first = page->view()->page();
        page->flow()->callbackReceived({{QStringLiteral("state"), page->flow()->state()},
                                        {QStringLiteral("error"), QStringLiteral("access_denied")},
                                        {QStringLiteral("error_subcode"), QStringLiteral("cancel")}});
        QVERIFY(page->failureBox() != nullptr);
        QCOMPARE(log.lines().filter(QStringLiteral("OAuth2 failed:")).size(), 1);
        QVERIFY(log.contains("ERROR", nullptr, QStringLiteral("OAuth2 failed: access_denied cancel")));
        emit page->failureBox()->confirmed();
        QVERIFY(QTest::qWaitFor([&] { return page->view()->page() != first && page->view()->isVisible(); },
                                WaitMs));
        // The helper makes each page on a profile of its own.
        QVERIFY(QTest::qWaitFor([&] { return page->view()->isOffTheRecord(); }, WaitMs));
        delete page->failureBox();
    }

    // The provider's page gone during an attempt (its web helper crashed) ends the attempt with
    // the failure box; "Try Again" shows the page again from a new helper.
    void aCrashedProviderPageSaysSo()
    {
        QVERIFY(start(QStringLiteral("quarlen")));
        // The failure box stays open on a main window.
        QVERIFY(cvd::gui::UiFacade::instance()->createMainWindow());
        cvd::gui::UiFacade::instance()->mainWindow()->show();
        LogCapture log(1);
        auto* page = new StartupOAuthPage(m_rig.screen.get(), 0);
        page->show();
        page->prepare();
        QVERIFY(QTest::qWaitFor([&] { return page->view()->isVisible(); }, WaitMs));
        auto* view = qobject_cast<cvd::gui::HelperWebView*>(page->view());
        QVERIFY(view != nullptr);
        const qint64 crashed = view->processId();
        QVERIFY(crashed > 0);
        QCOMPARE(::kill(pid_t(crashed), SIGKILL), 0);
        QVERIFY(QTest::qWaitFor([&] { return page->failureBox() != nullptr; }, WaitMs));
        QCOMPARE(page->failureBox()->text(), QStringLiteral("Authorization failed."));
        QVERIFY(!page->view()->isVisible());
        QCOMPARE(log.lines().filter(QStringLiteral("OAuth2 failed:")).size(), 1);
        emit page->failureBox()->confirmed();
        QVERIFY(QTest::qWaitFor(
            [&] { return view->isVisible() && view->processId() > 0 && view->processId() != crashed; },
            WaitMs));
        delete page->failureBox();
    }

    void authorizationAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("usable");
        QTest::newRow("https") << "https://login.example/t/oauth2/v2.0/authorize" << true;
        QTest::newRow("http") << "http://login.example/t/oauth2/v2.0/authorize" << false;
        QTest::newRow("file") << "file:///tmp/authorize" << false;
        QTest::newRow("https without a host") << "https:///authorize" << false;
        QTest::newRow("empty") << "" << false;
    }

    void authorizationAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, usable);
        QCOMPARE(StartupOAuthPage::isUsableAuthorizationUrl(url), usable);
    }

    // A redirect of another state is ignored, one with an error reports it, an empty code waits.
    void redirects()
    {
        cvd::OAuth2CustomFlow flow;
        flow.setAuthorizationUrl(QUrl(QStringLiteral("https://login.example/authorize")));
        QSignalSpy errors(&flow, &QAbstractOAuth2::error);
        flow.callbackReceived({{QStringLiteral("state"), QStringLiteral("other")},
                               {QStringLiteral("code"), QStringLiteral("c1")}});
        QVERIFY(flow.code().isEmpty());
        flow.callbackReceived({{QStringLiteral("state"), flow.state()}, {QStringLiteral("code"), QString()}});
        QCOMPARE(flow.status(), QAbstractOAuth::Status::NotAuthenticated);
        flow.callbackReceived({{QStringLiteral("state"), flow.state()},
                               {QStringLiteral("error"), QStringLiteral("access_denied")},
                               {QStringLiteral("error_subcode"), QStringLiteral("cancel")}});
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().at(0).toString(), QStringLiteral("access_denied"));
        QCOMPARE(errors.first().at(1).toString(), QStringLiteral("cancel"));
        flow.callbackReceived(
            {{QStringLiteral("state"), flow.state()}, {QStringLiteral("code"), QStringLiteral("c2")}});
        QCOMPARE(flow.code(), QStringLiteral("c2"));
        QCOMPARE(flow.status(), QAbstractOAuth::Status::TemporaryCredentialsReceived);
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TestStartupOAuth test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupoauth.moc"

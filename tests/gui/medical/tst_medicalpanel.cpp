#include "core/deploymentsettings.h"
#include "core/entitypatterns.h"
#include "core/globalconfig.h"
#include "devserver/business/medicalconsolestandin.h"
#include "gui/medical/medicalpanel.h"
#include "gui/medical/medicalpanelbutton.h"
#include "gui/web/helperwebview.h"
#include "gui/web/webview.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/messagebox.h"
#include "tests/base/manager/managerrig.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/logcapture.h"
#include "tests/support/programaway.h"
#include "tl/generated/auth.h"

#include <QDesktopServices>
#include <QDir>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

#include <signal.h>

using cvd::devserver::HttpRequest;
using cvd::devserver::MedicalConsoleStandIn;
using cvd::gui::MedicalPanel;

namespace {

// Upper bound in milliseconds for waits that should succeed. Such a wait ends as soon as its
// condition holds, so the full time is spent just on a failure.
constexpr int WaitMs = 15000;
// Holds characters with a meaning in a query (+ / = & # %), so a token put into an address
// unescaped would reach the console cut short or split. It starts with plain characters that
// escaping leaves alone, which the log check in sections() relies on.
const QString Token = QStringLiteral("t0k+/=&x#y%");

// Receives the addresses the desktop would open.
class DesktopBrowser : public QObject
{
    Q_OBJECT

public:
    // Filled in order of arrival and emptied by init(), so a test sees just the links of its own
    // run.
    QList<QUrl> opened;

public slots:
    // Qt calls this by the name "open" given to setUrlHandler(), so it has to stay a slot taking
    // one QUrl; a renamed slot would still compile but receive nothing.
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name without it. sections() counts on that order: it
// expects exact request lists, so a test that loads pages cannot be put before it.
class TestMedicalPanel : public QObject
{
    Q_OBJECT

private:
    ManagerRig m_rig;
    QStringList m_contextLog;
    MedicalConsoleStandIn m_console;
    DesktopBrowser m_browser;

    void setConsoleBase(const QString& base)
    {
        cvd::config::ServerConfig config = cvd::config::serverConfig();
        config.productConfig.insert(QString::fromLatin1(cvd::MedicalConsoleUrlKey), base);
        cvd::config::setServerConfig(config);
    }

    // The console requests of the section so far, their visit ids as the console read them.
    QStringList visitsOf(const QString& section) const
    {
        QStringList visits;
        for (const HttpRequest& request : m_console.requests()) {
            // A request target is a path with its query, not a full address. QUrl parses it as a
            // relative one, which is enough to read both parts.
            const QUrl url(QString::fromLatin1(request.target));
            if (url.path() == QStringLiteral("/console/") + section) {
                visits.append(QUrlQuery(url).queryItemValue(QStringLiteral("visitId"), QUrl::FullyDecoded));
            }
        }
        return visits;
    }

    // The console's own pages asked for, without what the engine asks on its own (the icon).
    qsizetype consoleRequests() const
    {
        qsizetype count = 0;
        for (const HttpRequest& request : m_console.requests()) {
            count += QUrl(QString::fromLatin1(request.target)).path().startsWith(QStringLiteral("/console/"))
                         ? 1
                         : 0;
        }
        return count;
    }

    static bool loads(MedicalPanel& panel, const QString& title)
    {
        return QTest::qWaitFor([&] { return panel.webView()->title() == title; }, WaitMs);
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_console.start());
        m_console.setToken(Token);
        cvd::config::DeploymentSettings settings = cvd::config::DeploymentSettings::builtIn();
        settings.pinnedCertificates = {m_console.certificateDigest()};
        cvd::config::DeploymentSettings::setCurrent(settings);
        m_rig.setUp(&m_contextLog);
        m_rig.service->currentState = cvd::NetworkService::Connected;
        // The token takes the usual route into the account manager: the answer is prepared, the
        // request made, and pump() delivers the answer. The comparison below stops the run here if
        // that failed, before panels are tested with a wrong token.
        auto token = tl::Ptr<tl::auth::TL_oAuthToken>::create();
        token->token = tl::core::TLstring(Token);
        m_rig.backend->answerWith(tl::auth::TLPGetOAuthToken::TypeId, token);
        m_rig.accounts->getOAuthToken();
        m_rig.backend->pump();
        QCOMPARE(cvd::base::AccountManager::oauthToken(), Token);
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
        // Handlers for file and smb are set too, although the panel must not open such links: one
        // that got through would be recorded in m_browser, where newTabLinks() looks, and not
        // opened on the machine.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("smb"), &m_browser, "open");
    }

    // Runs before each test and each data row, so an address set by refusedAddresses() or links
    // set by newTabLinks() do not reach the next one.
    void init()
    {
        setConsoleBase(m_console.baseUrl());
        m_console.setLinks({});
        m_browser.opened.clear();
    }

    void cleanupTestCase()
    {
        // The handlers are global to Qt and point at m_browser, so they are removed before that
        // object goes away with the test.
        for (const char* scheme : {"https", "http", "file", "smb"}) {
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        }
        m_rig.tearDown();
        cvd::config::DeploymentSettings::setCurrent(cvd::config::DeploymentSettings::builtIn());
        QDir(QDir::home().filePath(QStringLiteral(".pki"))).removeRecursively();
    }

    // An empty expected address means the input must be refused.
    void consoleAddress_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("visitId");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("address");

        const QString base = QStringLiteral("https://console.example:8443/app");
        QTest::newRow("plain") << base << "V-17_a.b"
                               << "abc"
                               << "https://console.example:8443/app/notes?visitId=V-17_a.b&token=abc";
        QTest::newRow("base with trailing slash") << "https://console.example/"
                                                  << "42"
                                                  << "abc"
                                                  << "https://console.example/notes?visitId=42&token=abc";
        // The token may hold anything and is escaped: & becomes %26, = %3D, # %23, + %2B, / %2F
        // and % %25. Left as they are, "&visitId=9" would add a second visit id and "#" would cut
        // off the rest.
        QTest::newRow("token of query characters")
            << base << "42"
            << "a&visitId=9#f+/=%"
            << "https://console.example:8443/app/notes?visitId=42&token=a%26visitId%3D9%23f%2B%2F%3D%25";
        QTest::newRow("empty token") << base << "42"
                                     << ""
                                     << "https://console.example:8443/app/notes?visitId=42&token=";
        // Unlike a token, an id with unexpected characters is refused, not escaped.
        QTest::newRow("id adding a query value") << base << "42&token=stolen"
                                                 << "abc"
                                                 << "";
        QTest::newRow("id with a fragment") << base << "42#x"
                                            << "abc"
                                            << "";
        QTest::newRow("id leaving the path") << base << "../../admin"
                                             << "abc"
                                             << "";
        QTest::newRow("id with a slash") << base << "42/notes"
                                         << "abc"
                                         << "";
        QTest::newRow("id with a blank") << base << "4 2"
                                         << "abc"
                                         << "";
        // Decoded, these escapes would read "..", so the percent sign itself is refused.
        QTest::newRow("id with percent escapes") << base << "%2e%2e"
                                                 << "abc"
                                                 << "";
        QTest::newRow("id of other letters") << base << QString::fromUtf8("4\xc3\xa9") << "abc"
                                             << "";
        // Together with the row below this fixes the limit: 128 characters pass, 129 are refused.
        QTest::newRow("id too long") << base << QString(129, QLatin1Char('a')) << "abc"
                                     << "";
        QTest::newRow("id at the length limit")
            << "https://c.example" << QString(128, QLatin1Char('a')) << "t"
            << QStringLiteral("https://c.example/notes?visitId=%1&token=t")
                   .arg(QString(128, QLatin1Char('a')));
        QTest::newRow("plain http base") << "http://console.example"
                                         << "42"
                                         << "abc"
                                         << "";
        QTest::newRow("base with a query") << "https://console.example/app?x=1"
                                           << "42"
                                           << "abc"
                                           << "";
        QTest::newRow("base with a fragment") << "https://console.example/app#x"
                                              << "42"
                                              << "abc"
                                              << "";
        QTest::newRow("base without host") << "https:///app"
                                           << "42"
                                           << "abc"
                                           << "";
        QTest::newRow("script base") << "javascript:alert(1)//"
                                     << "42"
                                     << "abc"
                                     << "";
        QTest::newRow("relative base") << "console/app"
                                       << "42"
                                       << "abc"
                                       << "";
    }

    void consoleAddress()
    {
        QFETCH(QString, base);
        QFETCH(QString, visitId);
        QFETCH(QString, token);
        QFETCH(QString, address);

        const QUrl made = MedicalPanel::consoleAddress(base, QStringLiteral("notes"), visitId, token);
        // A refused address is an empty QUrl, which encodes to an empty string and so matches the
        // "" of the refusing rows. The encoded form is compared because a readable one could hide
        // missing escapes.
        QCOMPARE(QString::fromLatin1(made.toEncoded()), address);
        if (!address.isEmpty()) {
            const QUrlQuery query(made);
            // Reads the values back as a server would: escaping must return the same id and token,
            // and a count of two shows that neither added a value of its own.
            QCOMPARE(query.queryItemValue(QStringLiteral("visitId"), QUrl::FullyDecoded), visitId);
            QCOMPARE(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded), token);
            QCOMPARE(query.queryItems().size(), 2);
        }
    }

    void sections()
    {
        LogCapture log(1);
        MedicalPanel panel(nullptr, nullptr);
        panel.resize(500, 400);
        panel.show();
        // No visit: a blank page, nothing asked of the console.
        QCOMPARE(panel.requestedAddress(), QUrl());
        // The section buttons start hidden; setSectionsVisible() below shows them.
        QVERIFY(!panel.sectionButton(0)->isVisible());

        panel.setVisitId(QStringLiteral("V-17"));
        QVERIFY(loads(panel, QStringLiteral("notes")));
        QCOMPARE(visitsOf(QStringLiteral("notes")), QStringList{QStringLiteral("V-17")});

        panel.setSectionsVisible(true);
        QVERIFY(panel.sectionButton(4)->isVisible());
        // The buttons take a strip of 50 pixels from the panel's width of 500, leaving 450 for the
        // page. Button 3 at x 455 lies 5 pixels inside that strip.
        QCOMPARE(panel.webView()->geometry(), QRect(0, 0, 450, 400));
        QCOMPARE(panel.sectionButton(3)->pos(), QPoint(455, 155));
        QTest::mouseClick(panel.sectionButton(3), Qt::LeftButton);
        QVERIFY(loads(panel, QStringLiteral("lab-tests")));
        QCOMPARE(panel.currentSection(), 3);
        QCOMPARE(visitsOf(QStringLiteral("lab-tests")), QStringList{QStringLiteral("V-17")});

        // The same visit again loads nothing; a new one reloads the current section.
        const qsizetype asked = consoleRequests();
        panel.setVisitId(QStringLiteral("V-17"));
        QCOMPARE(panel.requestedAddress().path(), QStringLiteral("/console/lab-tests"));
        panel.setVisitId(QStringLiteral("V-18"));
        // Also proves that the repeated V-17 asked for nothing, as it would stand in this list
        // twice. The total checked next rules out a request for another section.
        QTRY_COMPARE_WITH_TIMEOUT(visitsOf(QStringLiteral("lab-tests")),
                                  (QStringList{QStringLiteral("V-17"), QStringLiteral("V-18")}), WaitMs);
        QCOMPARE(consoleRequests(), asked + 1);

        // Hiding the buttons goes back to the first section, checked.
        panel.setSectionsVisible(false);
        QVERIFY(loads(panel, QStringLiteral("notes")));
        QCOMPARE(panel.currentSection(), 0);
        QVERIFY(panel.sectionButton(0)->isChecked());
        QVERIFY(!panel.sectionButton(3)->isChecked());
        QCOMPARE(panel.webView()->geometry(), QRect(0, 0, 500, 400));

        // The address goes to the log without the token.
        QVERIFY(log.contains("INFO", nullptr,
                             QStringLiteral("Medical panel base url => %1/lab-tests?visitId=V-18&token=")
                                 .arg(m_console.baseUrl())));
        // "t0k" is the part of the token that looks the same raw and percent-encoded, so the
        // search finds a leak in either form.
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QStringLiteral("t0k")), qPrintable(line));
        }
    }

    void refusedAddresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("visitId");
        QTest::addColumn<QString>("error");

        QTest::newRow("no base") << QString() << "V-17"
                                 << "Base url not found for medical panel";
        QTest::newRow("plain http base") << "http://127.0.0.1:9/console"
                                         << "V-17"
                                         << "Medical panel address refused for visit id of 4 characters";
        // The expected message gives the length of the id, not its text: "V&token=x" has 9
        // characters.
        QTest::newRow("id adding a query value")
            << "console"
            << "V&token=x"
            << "Medical panel address refused for visit id of 9 characters";
        QTest::newRow("id leaving the path") << "console"
                                             << "../x"
                                             << "Medical panel address refused for visit id of 4 characters";
    }

    void refusedAddresses()
    {
        QFETCH(QString, base);
        QFETCH(QString, visitId);
        QFETCH(QString, error);

        setConsoleBase(base == QLatin1String("console") ? m_console.baseUrl() : base);
        LogCapture log(1);
        MedicalPanel panel(nullptr, nullptr);
        panel.resize(400, 300);
        panel.show();
        // Taken before the id is set, so requests of earlier tests do not count. The wait at the
        // end is meant to run out: 300 ms without a new request is the pass.
        const qsizetype asked = consoleRequests();
        panel.setVisitId(visitId);
        QCOMPARE(panel.requestedAddress(), QUrl());
        QVERIFY(log.contains("ERROR", nullptr, error));
        QVERIFY(!QTest::qWaitFor([&] { return consoleRequests() > asked; }, 300));
    }

    void closeButton()
    {
        MedicalPanel panel(nullptr, nullptr);
        panel.resize(400, 300);
        panel.show();
        QSignalSpy closed(&panel, &cvd::gui::AbstractMedicalPanel::closeClicked);
        QTest::mouseClick(panel.closeButton(), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
    }

    void newTabLinks_data()
    {
        QTest::addColumn<QUrl>("link");
        QTest::addColumn<bool>("opened");

        QTest::newRow("https") << QUrl(QStringLiteral("https://help.example/page?a=1")) << true;
        QTest::newRow("http") << QUrl(QStringLiteral("http://help.example/")) << true;
        QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/hosts")) << false;
        QTest::newRow("smb") << QUrl(QStringLiteral("smb://share.example/x")) << false;
    }

    void newTabLinks()
    {
        QFETCH(QUrl, link);
        QFETCH(bool, opened);

        // Set before the visit id, since the page is asked for then and must already carry the
        // link that the script clicks.
        m_console.setLinks({link});
        MedicalPanel panel(nullptr, nullptr);
        panel.resize(500, 400);
        panel.show();
        panel.setVisitId(QStringLiteral("V-17"));
        QVERIFY(loads(panel, QStringLiteral("notes")));
        // The page runs in the web helper, out of reach of this process's input: its link is
        // clicked by the page's script.
        panel.webView()->runJavaScript(QStringLiteral("document.querySelector('a').click();"));
        if (opened) {
            QTRY_COMPARE_WITH_TIMEOUT(m_browser.opened, QList<QUrl>{link}, WaitMs);
        } else {
            // Nothing signals that a link was refused, so the test gives it a second to show up
            // and passes when the time runs out.
            QVERIFY(!QTest::qWaitFor([&] { return !m_browser.opened.isEmpty(); }, 1000));
        }
        // The console stays where it was.
        QCOMPARE(panel.webView()->title(), QStringLiteral("notes"));
    }

    // The web helper gone leaves no blank panel: a box says so, only "Try Again" ends it, and that
    // loads the section again in a new helper.
    void aCrashedPageSaysSo()
    {
        MedicalPanel panel(nullptr, nullptr);
        panel.resize(500, 400);
        panel.show();
        panel.setVisitId(QStringLiteral("V-17"));
        QVERIFY(loads(panel, QStringLiteral("notes")));
        auto* view = qobject_cast<cvd::gui::HelperWebView*>(panel.webView());
        QVERIFY(view != nullptr);
        const qint64 crashed = view->processId();
        // Must come before kill(): a process id of 0 would send the signal to the test's own
        // process group, and -1 to every process it may signal.
        QVERIFY(crashed > 0);
        QCOMPARE(panel.failureBox(), nullptr);
        const qsizetype asked = visitsOf(QStringLiteral("notes")).size();

        // SIGKILL cannot be caught, so the helper gets no chance to close in an orderly way, as in
        // a real crash.
        QCOMPARE(::kill(pid_t(crashed), SIGKILL), 0);
        QVERIFY(QTest::qWaitFor([&] { return panel.failureBox() != nullptr; }, WaitMs));
        cvd::gui::MessageBox* box = panel.failureBox();
        QCOMPARE(box->text(), QStringLiteral("Error happened."));
        QVERIFY(box->isVisible());
        QVERIFY(!view->isVisible());
        QVERIFY(panel.closeButton()->isVisible());
        QTest::keyClick(box->holder(), Qt::Key_Escape);
        // Compares the pointer, so a box that Escape closed and the panel replaced by a new one
        // would fail too.
        QCOMPARE(panel.failureBox(), box);

        QTest::mouseClick(box->holder()->acceptButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(visitsOf(QStringLiteral("notes")).size(), asked + 1, WaitMs);
        // The same view object goes on with another process. The new request was waited for above,
        // so the new helper is already running when its id is read.
        QVERIFY(view->processId() > 0 && view->processId() != crashed);
        QTRY_COMPARE_WITH_TIMEOUT(panel.failureBox(), nullptr, WaitMs);
        QVERIFY(view->isVisible());
    }

    // A program without the web helper shows the failure box, not a blank panel; "Try Again" looks
    // for the helper again, keeps the box while it is missing and shows the page once it is there.
    void withoutTheHelper()
    {
        // The probe gets the helper's path as its argument and links it beside itself after the
        // second line. "view" tells whether the panel has a web view, "box" whether the failure
        // box is visible; its texts are printed just while it is. The last line counts two logged
        // failures, from opening and from the first retry, but one message about the helper not
        // being found. A crash would cut the output short and fail the comparison.
        QCOMPARE(cvd::testing::runAwayFromBuildTree(QStringLiteral(CVD_ABSENT_PROBE),
                                                    {QStringLiteral(CVD_WEB_HELPER)}),
                 QByteArray("opened view 0 box 1 \"Error happened.\" \"TRY AGAIN\" 1\n"
                            "missing view 0 box 1 \"Error happened.\" \"TRY AGAIN\" 1\n"
                            "installed view 1 box 0\n"
                            "closed 1 shown 1 started 1 logged 2 1\n"));
    }

    void screenshot()
    {
        m_console.setLinks({QUrl(QStringLiteral("https://help.example/guide"))});
        MedicalPanel panel(nullptr, nullptr);
        panel.resize(500, 400);
        panel.show();
        panel.setSectionsVisible(true);
        panel.setVisitId(QStringLiteral("V-17"));
        QVERIFY(loads(panel, QStringLiteral("notes")));
        // The title can arrive before the page is painted, so the picture is taken a little later.
        QTest::qWait(200);
        const QString path = QDir::temp().filePath(QStringLiteral("tst_medicalpanel.png"));
        QVERIFY(panel.grab().save(path));
        qInfo("screenshot: %s", qPrintable(path));
    }
};

int main(int argc, char* argv[])
{
    // Widgets need an application object, so it is created before the test and outlives it. The
    // result of qExec() becomes the exit code, which is 0 when no test failed.
    QApplication app(argc, argv);
    TestMedicalPanel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_medicalpanel.moc"

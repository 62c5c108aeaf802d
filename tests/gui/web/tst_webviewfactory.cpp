#include "core/deploymentsettings.h"
#include "devserver/discovery/httpsstandin.h"
#include "devserver/discovery/tlsidentity.h"
#include "gui/web/helperwebview.h"
#include "gui/web/webview.h"
#include "gui/web/webviewfactory.h"
#include "tests/support/logcapture.h"
#include "tests/support/programaway.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <signal.h>

using cvd::gui::HelperWebView;
using cvd::gui::WebView;
using cvd::gui::WebViewFactory;

namespace {

constexpr int WaitMs = 30000;
const QString Pin = QStringLiteral("n4bQgYhMfWWaL+qgxVrQFaO/TxsrC4Is0V1sFbDwCgg=");

// Whether a library whose file name starts with the prefix is mapped into this process.
bool mapped(const QByteArray& prefix)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype slash = line.lastIndexOf('/');
        if (slash >= 0 && line.mid(slash + 1).startsWith(prefix)) {
            return true;
        }
    }
    return false;
}

// What a page's script hands the program through the web channel.
class Probe : public QObject
{
    Q_OBJECT

public:
    QStringList calls;

public slots:
    void hit(const QString& text) { calls.append(text); }
    void typed(int number, bool flag, double real)
    {
        calls.append(
            QStringLiteral("%1 %2 %3").arg(number).arg(QLatin1String(flag ? "true" : "false")).arg(real));
    }
    // Not of a type a page may hand over.
    void listed(const QStringList& texts) { calls.append(texts); }

private slots:
    void secret() { calls.append(QStringLiteral("secret")); }
};

// The page reports what the channel shows of the probe, then calls it.
const char PageHtml[] =
    "<!DOCTYPE html><html><head><script src='qrc:///qtwebchannel/qwebchannel.js'></script><script>"
    "new QWebChannel(qt.webChannelTransport, function (channel) {"
    "  var probe = channel.objects.probe;"
    "  probe.hit('listed ' + typeof probe.listed + ', secret ' + typeof probe.secret);"
    "  probe.typed(7, true, 2.5);"
    "  probe.hit('loaded');"
    "});"
    "</script></head><body></body></html>";

const QStringList PageCalls = {QStringLiteral("listed undefined, secret undefined"),
                               QStringLiteral("7 true 2.5"), QStringLiteral("loaded")};

} // namespace

// Web pages run in the web helper, a process each view starts; the program never maps Qt WebEngine.
class TestWebViewFactory : public QObject
{
    Q_OBJECT

private slots:
    // A host with a certificate of its own, whose key the deployment pins before the first view.
    void initTestCase()
    {
        const cvd::devserver::TlsIdentity identity =
            cvd::devserver::TlsIdentity::create({QStringLiteral("localhost")}, {QHostAddress::LocalHost});
        QVERIFY(!identity.isNull());
        m_pinned = std::make_unique<cvd::devserver::HttpsStandIn>(identity);
        m_pinned->setHandler([](const cvd::devserver::HttpRequest&) {
            return cvd::devserver::HttpResponse{
                200, "text/html",
                "<!DOCTYPE html><html><head><title>Pinned</title></head><body></body></html>"};
        });
        QVERIFY(m_pinned->start(QHostAddress::LocalHost));
        cvd::config::DeploymentSettings deployment = cvd::config::DeploymentSettings::current();
        deployment.pinnedKeys = {identity.keyPin(), QStringLiteral("not a key --no-sandbox")};
        cvd::config::DeploymentSettings::setCurrent(deployment);
    }

    // Run as root the engine would end the helper without its sandbox switched off; it takes the
    // pinned keys that are digests, and nothing else reaches its command line.
    void helperEnvironment_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("flagsBefore");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QStringList>("logged");

        const QString spki = QStringLiteral("--ignore-certificate-errors-spki-list=");
        QTest::newRow("user, no keys") << false << QStringList() << QString() << QString() << QStringList();
        QTest::newRow("root")
            << true << QStringList() << QString() << QString()
            << QStringList{QStringLiteral(
                   "INFO web views: running as root, the web engine's sandbox is switched off")};
        QTest::newRow("a key and no key")
            << false << QStringList{Pin, QStringLiteral("x --no-sandbox")} << QString() << spki + Pin
            << QStringList{
                   QStringLiteral("WARN web views: pinned key x --no-sandbox is no SHA-256 digest, left out"),
                   QStringLiteral("INFO web views: the web engine takes 1 pinned keys")};
        QTest::newRow("flags kept") << false << QStringList{Pin, Pin} << QStringLiteral("--disable-gpu")
                                    << QStringLiteral("--disable-gpu ") + spki + Pin + QLatin1Char(',') + Pin
                                    << QStringList{QStringLiteral(
                                           "INFO web views: the web engine takes 2 pinned keys")};
    }

    void helperEnvironment()
    {
        QFETCH(bool, root);
        QFETCH(QStringList, keys);
        QFETCH(QString, flagsBefore);
        QFETCH(QString, flags);
        QFETCH(QStringList, logged);

        QProcessEnvironment base;
        base.insert(QStringLiteral("HOME"), QStringLiteral("/home/x"));
        if (!flagsBefore.isEmpty()) {
            base.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), flagsBefore);
        }
        LogCapture log;
        const QProcessEnvironment environment = WebViewFactory::helperEnvironment(base, keys, root);
        QCOMPARE(environment.value(QStringLiteral("HOME")), QStringLiteral("/home/x"));
        QCOMPARE(environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")), root);
        QCOMPARE(environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")), flags);
        QCOMPARE(log.lines().size(), logged.size());
        for (const QString& line : logged) {
            const qsizetype space = line.indexOf(QLatin1Char(' '));
            QVERIFY2(log.contains(line.left(space).toLatin1().constData(), nullptr, line.mid(space + 1)),
                     qPrintable(line));
        }
    }

    // The page's script reaches the registered object's relayable slots only, through the helper;
    // a new page is off the record on a profile of its own; this process maps no web engine.
    void pagesAndTheirChannel()
    {
        QWidget window;
        window.resize(320, 200);
        auto* view = qobject_cast<HelperWebView*>(WebViewFactory::create(&window));
        QVERIFY(view);
        QVERIFY(view->processId() > 0);
        QVERIFY(!view->page());
        QCOMPARE(view->url(), QUrl());
        Probe probe;
        view->registerObject(QStringLiteral("probe"), &probe);
        view->newPage({});
        const QObject* first = view->page();
        QVERIFY(first);
        QTRY_VERIFY_WITH_TIMEOUT(view->isOffTheRecord(), WaitMs);
        view->setHtml(QString::fromLatin1(PageHtml), QUrl(QStringLiteral("https://example.invalid/")));
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(probe.calls, PageCalls, WaitMs);

        view->newPage({});
        QVERIFY(view->page() != first);
        QVERIFY(!view->isOffTheRecord());
        QTRY_VERIFY_WITH_TIMEOUT(view->isOffTheRecord(), WaitMs);
        view->setHtml(QString::fromLatin1(PageHtml), QUrl(QStringLiteral("https://example.invalid/")));
        QTRY_COMPARE_WITH_TIMEOUT(probe.calls, PageCalls + PageCalls, WaitMs);
        view->deregisterObject(&probe);
        QVERIFY(!mapped("libQt6WebEngineCore"));
        QVERIFY(!mapped("libQt6WebChannel"));
    }

    // The engine takes the pinned host's certificate before any check: a page that accepts no
    // certificate error of its own loads from it.
    void aPinnedKeyIsTakenBeforeAnyCheck()
    {
        QWidget window;
        window.resize(320, 200);
        std::unique_ptr<WebView> view(WebViewFactory::create(&window));
        QVERIFY(view);
        view->newPage({});
        view->setUrl(QUrl(m_pinned->baseUrl() + QStringLiteral("/page")));
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Pinned"), WaitMs);
    }

    // A helper that crashes is a failure told once; the next page starts another helper, with the
    // page options and registered objects it had.
    void aCrashedHelperStartsAgain()
    {
        QWidget window;
        window.resize(320, 200);
        auto* view = qobject_cast<HelperWebView*>(WebViewFactory::create(&window));
        QVERIFY(view);
        int failures = 0;
        view->setFailureHandler([&failures] { ++failures; });
        Probe probe;
        view->registerObject(QStringLiteral("probe"), &probe);
        view->newPage({});
        view->setHtml(QString::fromLatin1(PageHtml), QUrl(QStringLiteral("https://example.invalid/")));
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(probe.calls, PageCalls, WaitMs);

        const qint64 crashed = view->processId();
        LogCapture log;
        QCOMPARE(::kill(pid_t(crashed), SIGKILL), 0);
        QTRY_COMPARE_WITH_TIMEOUT(failures, 1, WaitMs);
        QCOMPARE(view->processId(), 0);
        QVERIFY(log.contains("ERROR", nullptr, QStringLiteral("web helper: crashed")));

        view->setHtml(QString::fromLatin1(PageHtml), QUrl(QStringLiteral("https://example.invalid/")));
        QVERIFY(view->processId() > 0 && view->processId() != crashed);
        QTRY_COMPARE_WITH_TIMEOUT(probe.calls, PageCalls + PageCalls, WaitMs);
        QVERIFY(view->isOffTheRecord());
        QCOMPARE(failures, 1);
    }

    // A helper that cannot start is a failure told once; the view goes on without a page.
    void aHelperThatDoesNotStart()
    {
        LogCapture log;
        QWidget window;
        int failures = 0;
        HelperWebView view(QStringLiteral(CVD_ABSENT_PROBE ".missing"),
                           QProcessEnvironment::systemEnvironment(), &window);
        view.setFailureHandler([&failures] { ++failures; });
        view.newPage({});
        QTRY_COMPARE_WITH_TIMEOUT(failures, 1, WaitMs);
        QCOMPARE(view.processId(), 0);
        QVERIFY(log.lines()
                    .filter(QStringLiteral("web helper: "))
                    .filter(QStringLiteral("does not start"))
                    .size() == 1);
        view.runJavaScript(QStringLiteral("1"));
        QVERIFY(!QTest::qWaitFor([&] { return failures > 1; }, 200));
    }

    // The helper has ended when its view is gone, its process never destroyed while it runs.
    void theHelperEndsWithItsView()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QProcess: Destroyed while process")));
        QWidget window;
        auto* view = qobject_cast<HelperWebView*>(WebViewFactory::create(&window));
        QVERIFY(view);
        view->newPage({});
        view->setHtml(QStringLiteral("<!DOCTYPE html><html><head><title>Open</title></head></html>"),
                      QUrl(QStringLiteral("https://example.invalid/")));
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Open"), WaitMs);
        const qint64 helper = view->processId();
        QVERIFY(helper > 0);
        delete view;
        QVERIFY(!QFile::exists(QStringLiteral("/proc/%1").arg(helper)));
    }

    // A program that ends with a page open ends its helper first.
    void theHelperEndsBeforeTheProgram()
    {
        QProcess probe;
        probe.start(QStringLiteral(CVD_EXIT_PROBE));
        QVERIFY(probe.waitForFinished(WaitMs * 2));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.readAllStandardOutput(), QByteArray("open 1\n"));
        const QByteArray errors = probe.readAllStandardError();
        QVERIFY2(!errors.contains("QProcess: Destroyed while process"), errors.constData());
    }

    // A program away from the helper makes no views, says so once in the log, and goes on.
    void withoutTheHelperNoViewIsMade()
    {
        QCOMPARE(cvd::testing::runAwayFromBuildTree(QStringLiteral(CVD_ABSENT_PROBE)),
                 QByteArray("helper 0 views 0 0 logged 1\n"));
    }

private:
    std::unique_ptr<cvd::devserver::HttpsStandIn> m_pinned;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestWebViewFactory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webviewfactory.moc"

#include "core/deploymentsettings.h"
#include "devserver/discovery/httpsstandin.h"
#include "devserver/discovery/tlsidentity.h"
#include "gui/web/webview.h"
#include "gui/web/webviewfactory.h"
#include "tests/support/logcapture.h"
#include "tests/support/programaway.h"

#include <QApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QTest>

#include <memory>
#include <unistd.h>

using cvd::gui::WebView;
using cvd::gui::WebViewFactory;

namespace {

constexpr int WaitMs = 30000;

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
};

const char PageHtml[] =
    "<!DOCTYPE html><html><head><script src='qrc:///qtwebchannel/qwebchannel.js'></script><script>"
    "new QWebChannel(qt.webChannelTransport, function (channel) { channel.objects.probe.hit('loaded'); });"
    "</script></head><body></body></html>";

} // namespace

// Web pages come from the web module, which a process opens only with its first view; the shared
// GL context Qt WebEngine draws with comes with it.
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
                200, "text/html", "<!DOCTYPE html><html><head><title>Pinned</title></head><body></body></html>"};
        });
        QVERIFY(m_pinned->start(QHostAddress::LocalHost));
        cvd::config::DeploymentSettings deployment = cvd::config::DeploymentSettings::current();
        deployment.pinnedKeys = {identity.keyPin(), QStringLiteral("not a key --no-sandbox")};
        cvd::config::DeploymentSettings::setCurrent(deployment);
    }

    // Run as root, the first view switches the engine's sandbox off and says why; the engine is
    // handed the pinned keys that are digests, and nothing else.
    void moduleOpensWithTheFirstView()
    {
        QVERIFY(!WebViewFactory::isLoaded());
        QVERIFY(!mapped("libQt6WebEngineCore"));
        QVERIFY(!QOpenGLContext::globalShareContext());
        const bool root = geteuid() == 0;
        QVERIFY(!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
        LogCapture log;
        QWidget window;
        std::unique_ptr<WebView> view(WebViewFactory::create(&window));
        QVERIFY(view);
        // As root the engine would end the process without its sandbox switched off.
        QCOMPARE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), root);
        QCOMPARE(log.contains(
                     "INFO", nullptr,
                     QStringLiteral("web views: running as root, the web engine's sandbox is switched off")),
                 root);
        QVERIFY(log.contains("INFO", nullptr, QStringLiteral("web views: the web engine takes 1 pinned keys")));
        QVERIFY(log.contains("WARN", nullptr,
                             QStringLiteral("web views: pinned key not a key --no-sandbox is no SHA-256 digest, "
                                            "left out")));
        QVERIFY(!qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("no-sandbox"));
        QVERIFY(WebViewFactory::isLoaded());
        QVERIFY(mapped("libQt6WebEngineCore"));
        QVERIFY(QOpenGLContext::globalShareContext());
        QVERIFY(!view->page());
        QCOMPARE(view->url(), QUrl());
    }

    // The page's script reaches a registered object; a new page has a profile of its own, off the record.
    void pagesAndTheirChannel()
    {
        QWidget window;
        window.resize(320, 200);
        auto* view = WebViewFactory::create(&window);
        QVERIFY(view);
        Probe probe;
        view->registerObject(QStringLiteral("probe"), &probe);
        view->newPage({});
        const QObject* first = view->page();
        const QObject* firstProfile = view->profile();
        QVERIFY(first && firstProfile);
        QVERIFY(view->isOffTheRecord());
        view->setHtml(QString::fromLatin1(PageHtml), QUrl(QStringLiteral("https://example.invalid/")));
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(probe.calls, QStringList{QStringLiteral("loaded")}, WaitMs);

        view->newPage({});
        QVERIFY(view->page() != first);
        QVERIFY(view->profile() != firstProfile);
        QVERIFY(view->isOffTheRecord());
        view->setHtml(QString::fromLatin1(PageHtml), QUrl(QStringLiteral("https://example.invalid/")));
        QTRY_COMPARE_WITH_TIMEOUT(probe.calls.size(), 2, WaitMs);
        view->deregisterObject(&probe);
    }

    // The engine takes the pinned host's certificate before any check: a page that accepts no
    // certificate error of its own loads from it.
    void aPinnedKeyIsTakenBeforeAnyCheck()
    {
        QWidget window;
        window.resize(320, 200);
        auto* view = WebViewFactory::create(&window);
        QVERIFY(view);
        view->newPage({});
        view->setUrl(QUrl(m_pinned->baseUrl() + QStringLiteral("/page")));
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Pinned"), WaitMs);
    }

    // A program away from the module makes no views, says so once in the log, and goes on.
    void withoutTheModuleNoViewIsMade()
    {
        QCOMPARE(cvd::testing::runAwayFromBuildTree(QStringLiteral(CVD_ABSENT_PROBE)),
                 QByteArray("module 0 views 0 0 loaded 0 logged 1\n"));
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

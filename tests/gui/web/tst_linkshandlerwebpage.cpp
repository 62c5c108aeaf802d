// The helper's pages: a host's own certificate is taken only when pinned; of the pages a web page
// opens as browser tabs, a clicked web link goes to the desktop's browser and a link of another
// scheme nowhere, and the tab's page goes once it has dealt with its link.
#include "devserver/discovery/httpsstandin.h"
#include "devserver/discovery/tlsidentity.h"
#include "gui/web/engine/linkshandlerwebpage.h"
#include "gui/web/engine/webenginepage.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <algorithm>

#include <unistd.h>

using cvd::gui::LinksHandlerWebPage;
using cvd::gui::WebEnginePage;

namespace {

constexpr int WaitMs = 30000;
constexpr const char* Schemes[] = {"https", "http", "corvani", "mailto", "file"};

// The desktop's browser as the test sees it: the links it is handed.
class Browser : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

class TestLinksHandlerWebPage : public QObject
{
    Q_OBJECT

private:
    Browser m_browser;

private slots:
    // Whatever the page hands over stays in the test, of every scheme a link below has.
    void initTestCase()
    {
        for (const char* scheme : Schemes) {
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_browser, "open");
        }
    }

    void cleanupTestCase()
    {
        for (const char* scheme : Schemes) {
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        }
        // Chromium opens its certificate store under HOME once it checks a certificate.
        QDir(QDir::home().filePath(QStringLiteral(".pki"))).removeRecursively();
    }

    void init() { m_browser.opened.clear(); }

    void aHostsOwnCertificateIsTakenOnlyWhenPinned_data()
    {
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("otherPinned");
        QTest::newRow("no pin") << false << false;
        QTest::newRow("another certificate pinned") << false << true;
        QTest::newRow("its certificate pinned") << true << false;
    }

    // A host whose certificate no authority signed: the page loads from it only when its
    // certificate's digest is among the page's pins, written in either case.
    void aHostsOwnCertificateIsTakenOnlyWhenPinned()
    {
        QFETCH(bool, pinned);
        QFETCH(bool, otherPinned);
        const auto identity = [] {
            return cvd::devserver::TlsIdentity::create({QStringLiteral("localhost")},
                                                       {QHostAddress::LocalHost});
        };
        const auto digest = [](const cvd::devserver::TlsIdentity& of) {
            return QString::fromLatin1(of.certificate().digest(QCryptographicHash::Sha256).toHex());
        };
        const cvd::devserver::TlsIdentity own = identity();
        QVERIFY(!own.isNull());
        cvd::devserver::HttpsStandIn host(own);
        host.setHandler([](const cvd::devserver::HttpRequest&) {
            return cvd::devserver::HttpResponse{
                200, "text/html", "<!DOCTYPE html><html><head><title>Own</title></head><body></body></html>"};
        });
        QVERIFY(host.start(QHostAddress::LocalHost));
        QStringList pins;
        if (pinned) {
            pins.append(digest(own).toUpper());
        }
        if (otherPinned) {
            pins.append(digest(identity()));
        }
        QWebEngineProfile profile;
        WebEnginePage page(&profile, pins, false, nullptr);
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.setUrl(QUrl(host.baseUrl() + QStringLiteral("/page")));
        QVERIFY(loaded.wait(WaitMs));
        QCOMPARE(loaded.first().first().toBool(), pinned);
        QCOMPARE(page.title() == QStringLiteral("Own"), pinned);
    }

    void aLinkOpenedInANewTabGoesToTheBrowser()
    {
        QWebEngineProfile profile;
        WebEnginePage page(&profile, {}, true, nullptr);
        page.settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.setHtml(
            QStringLiteral("<a id='terms' href='https://example.org/terms' target='_blank'>Terms</a>"),
            QUrl(QStringLiteral("https://example.org/")));
        QVERIFY(loaded.wait(WaitMs));
        for (int click = 0; click < 3; ++click) {
            page.runJavaScript(QStringLiteral("document.getElementById('terms').click()"));
            QTRY_COMPARE_WITH_TIMEOUT(m_browser.opened.size(), click + 1, WaitMs);
        }
        QCOMPARE(m_browser.opened.first(), QUrl(QStringLiteral("https://example.org/terms")));
        // Each tab's page goes once its link is handed over, not with the page that opened it.
        QTRY_VERIFY_WITH_TIMEOUT(page.findChildren<LinksHandlerWebPage*>().isEmpty(), WaitMs);
    }

    void onlyWebLinksLeaveByANewTab_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.org/terms" << true;
        QTest::newRow("http") << "http://example.org/privacy" << true;
        QTest::newRow("the program's own scheme") << "corvani:///org/3/x" << false;
        QTest::newRow("mail") << "mailto:help@example.org" << false;
        QTest::newRow("a file") << "file:///etc/passwd" << false;
    }

    // A page made as the captcha page makes its own hands only web links that it opens in a new
    // tab to the desktop's browser; it stays where it is, and no tab's page is kept.
    void onlyWebLinksLeaveByANewTab()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        QWebEngineProfile profile;
        // The engine asks about a link of another scheme only when a user clicked it; these
        // clicks are the script's.
        profile.settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
        WebEnginePage page(&profile, {}, true, nullptr);
        page.settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        const QUrl base(QStringLiteral("https://example.org/"));
        page.setHtml(QStringLiteral("<a id='link' href='%1' target='_blank'>Link</a>"
                                    "<a id='last' href='https://example.org/last' target='_blank'>Last</a>")
                         .arg(link.toHtmlEscaped()),
                     base);
        QVERIFY(loaded.wait(WaitMs));
        // The last link, handed over after the first, tells that the first was dealt with.
        page.runJavaScript(QStringLiteral(
            "document.getElementById('link').click(); document.getElementById('last').click()"));
        const QUrl last(QStringLiteral("https://example.org/last"));
        QTRY_VERIFY_WITH_TIMEOUT(m_browser.opened.contains(last) && (!opened || m_browser.opened.size() == 2),
                                 WaitMs);
        QList<QUrl> expected{last};
        if (opened) {
            expected.prepend(QUrl(link));
        }
        QList<QUrl> handed = m_browser.opened;
        std::sort(handed.begin(), handed.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(handed, expected);
        QCOMPARE(page.url(), base);
        QTRY_VERIFY_WITH_TIMEOUT(page.findChildren<LinksHandlerWebPage*>().isEmpty(), WaitMs);
    }

    void aLinkInThePageLeavesOnlyForTheWeb_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("the program's own scheme") << "corvani:///org/3/x";
        QTest::newRow("mail") << "mailto:help@example.org";
        QTest::newRow("a file") << "file:///etc/passwd";
    }

    // A link of another scheme clicked in the page itself goes nowhere either: the engine would
    // hand it to the desktop's handler of its scheme.
    void aLinkInThePageLeavesOnlyForTheWeb()
    {
        QFETCH(QString, link);
        QWebEngineProfile profile;
        profile.settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
        WebEnginePage page(&profile, {}, true, nullptr);
        page.settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        const QUrl base(QStringLiteral("https://example.org/"));
        page.setHtml(QStringLiteral("<a id='link' href='%1'>Link</a>"
                                    "<a id='last' href='https://example.org/last' target='_blank'>Last</a>")
                         .arg(link.toHtmlEscaped()),
                     base);
        QVERIFY(loaded.wait(WaitMs));
        page.runJavaScript(QStringLiteral(
            "document.getElementById('link').click(); document.getElementById('last').click()"));
        const QUrl last(QStringLiteral("https://example.org/last"));
        QTRY_VERIFY_WITH_TIMEOUT(m_browser.opened.contains(last), WaitMs);
        QCOMPARE(m_browser.opened, QList<QUrl>{last});
        QCOMPARE(page.url(), base);
    }
};

int main(int argc, char** argv)
{
    // As the program starts its web helper: run as root, the web engine goes without its sandbox.
    if (::geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestLinksHandlerWebPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_linkshandlerwebpage.moc"

// The pages a web page opens as browser tabs: a clicked link goes to the desktop's browser, and
// the tab's page goes once it has handed the link over.
#include "gui/web/engine/linkshandlerwebpage.h"
#include "gui/web/engine/webenginepage.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <unistd.h>

using cvd::gui::LinksHandlerWebPage;
using cvd::gui::WebEnginePage;

namespace {

constexpr int WaitMs = 30000;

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
    void initTestCase() { QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open"); }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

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

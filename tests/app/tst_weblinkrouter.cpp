/*
 * Clicks links as a text would and checks where they end up: with a listener for the program's own
 * links, or at the desktop for other addresses. While a router is alive, the click is made; the
 * listener notes the links it is offered, and the URL handlers of OpenedUrls catch what would
 * otherwise open a browser. initTestCase has to set the web base address first, as it decides
 * which web links count as the program's own.
 */
#include "app/weblinkrouter.h"
#include "base/manager/applinkslistener.h"
#include "core/deploymentsettings.h"
#include "gui/text/textlink.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>

using cvd::AppLink;

namespace {

// Takes every link offered.
class Listener : public cvd::AppLinksListener
{
public:
    qint32 onAppLink(const AppLink& link) override
    {
        links.append(link);
        return Handled;
    }
    QList<AppLink> links;
};

// Takes the addresses the desktop would open.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    OpenedUrls()
    {
        for (const char* scheme : {"http", "https", "corvani"}) {
            // The slot is called by its name, so take has to stay a slot with a QUrl parameter.
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "take");
        }
    }
    ~OpenedUrls() override
    {
        for (const char* scheme : {"http", "https", "corvani"}) {
            // The handlers refer to this object, so they are removed before it is gone.
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QList<QUrl> urls;

public slots:
    void take(const QUrl& url) { urls.append(url); }
};

} // namespace

// Links of the program met in texts reach the application; other addresses go to the desktop.
class TestWebLinkRouter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Changes a copy of the current settings, so the other values stay as they were.
        cvd::config::DeploymentSettings settings = cvd::config::DeploymentSettings::current();
        settings.webBaseUrl = QStringLiteral("https://web.example.org");
        cvd::config::DeploymentSettings::setCurrent(settings);
    }

    void clickedLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("opened");
        QTest::newRow("peer web link")
            << "https://web.example.org/5/someone" << QStringList{"org", "5", "someone"} << QString();
        QTest::newRow("web link without scheme")
            << "web.example.org/5/joinchat/Tk" << QStringList{"org", "5", "joinchat", "Tk"} << QString();
        QTest::newRow("program scheme")
            << "corvani:///org/12/calls/c1" << QStringList{"org", "12", "calls", "c1"} << QString();
        QTest::newRow("program scheme, unknown path")
            << "corvani:///nothing" << QStringList{"nothing"} << QString();
        QTest::newRow("other site") << "https://other.example.org/5/someone" << QStringList()
                                    << "https://other.example.org/5/someone";
    }

    void clickedLinks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QFETCH(QString, opened);
        // Empties the pending link, so that one left by an earlier row cannot reach the new
        // listener.
        cvd::setPendingAppLink(AppLink());
        Listener listener;
        OpenedUrls urls;
        {
            // The router ends with the block, after which none may be registered as current.
            cvd::WebLinkRouter router;
            cvd::TextLink(text, true).onClick();
        }
        QCOMPARE(cvd::AppLinkRouter::current(), nullptr);
        QCOMPARE(listener.links.size(), parts.isEmpty() ? 0 : 1);
        if (!parts.isEmpty()) {
            QCOMPARE(listener.links.first().parts(), parts);
        }
        QCOMPARE(urls.urls, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
    }
};

QTEST_MAIN(TestWebLinkRouter)
#include "tst_weblinkrouter.moc"

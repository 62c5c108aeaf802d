#include "base/context/contextmodel.h"
#include "base/context/webpagesmanager.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvwebpagemedia.h"
#include "streamsrig.h"
#include "tests/base/support/schemamessages.h"
#include "tests/support/logcapture.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QtTest>

#include <algorithm>

using cvd::base::CVWebpageMedia;
using cvd::base::PeerId;
namespace og = tl::opengraph;

namespace {

constexpr qint32 AnnId = 42;
const PeerId ChatPeer(PeerId::User, AnnId);
const QString Url = QStringLiteral("https://example.org/a");

tl::Ptr<og::TLWebPage> loaded(qint64 id, const QString& title = QStringLiteral("Title"))
{
    auto page = tl::Ptr<og::TL_webPage>::create();
    page->id = id;
    page->title = title;
    page->url = Url;
    page->description = QStringLiteral("About");
    page->image = tl::Ptr<tl::TL_photoEmpty>::create();
    return page;
}

tl::Ptr<og::TLWebPage> pending(qint64 id)
{
    auto page = tl::Ptr<og::TL_webPagePending>::create();
    page->id = id;
    page->url = Url;
    return page;
}

// What the subscribers of a manager heard, one line per call.
class RecordingSubscriber final : public cvd::base::WebpagesSubscriber
{
public:
    void onWebpageLoaded(const QString& url, CVWebpageMedia* page) override
    {
        calls.append(QStringLiteral("loaded %1 %2").arg(url).arg(page->id()));
    }
    void onWebpageLoadFailed(const QString& url) override { calls.append(QStringLiteral("failed ") + url); }
    void onWebpageUpdated(CVWebpageMedia* page) override
    {
        calls.append(QStringLiteral("updated %1 state %2").arg(page->id()).arg(page->state()));
    }
    QStringList calls;
};

} // namespace

// Link previews against the loopback back end: the requests by URL and by id with their answers,
// the second request of a preview still being prepared, and the server's pushed previews.
class TestWebpageUpdates : public QObject, private StreamsRig
{
    Q_OBJECT

private:
    qint64 m_elapsedMs = 1000;
    RecordingSubscriber m_subscriber;
    std::unique_ptr<cvd::base::WebpagesManager> m_manager;

    cvd::base::ContextModel* registry() const { return context()->model(); }
    int received(quint32 typeId) const { return int(m_fixtures->receivedTypeIds().count(typeId)); }

    tl::Ptr<tl::core::CVLObject> webPageUpdate(const tl::Ptr<og::TLWebPage>& page) const
    {
        auto update = tl::Ptr<tl::updates::TL_transientUpdateWebPage>::create();
        update->organizationId = Organization;
        update->webPage = page;
        return update;
    }

    // A message of the chat that shows the preview.
    cvd::base::HistoryMessage* messageWith(qint32 id, const tl::Ptr<og::TLWebPage>& page)
    {
        auto message = schemaMessage(id, AnnId, ChatPeer);
        auto media = tl::Ptr<tl::TL_messageMediaWebPage>::create();
        media->webPage = page;
        message->media = media;
        return registry()->history(ChatPeer, true)->addMessage(message, false);
    }

    // Waits until the requests of the type reached the back end.
    bool arrived(quint32 typeId, int count) const
    {
        return QTest::qWaitFor([&] { return received(typeId) >= count; }, WaitMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startNetwork());
        QVERIFY(setUpRig());
        QVERIFY(signIn());
        QVERIFY(QTest::qWaitFor([&] { return !context()->transient()->isPaused(); }, WaitMs));
        auto ann = tl::Ptr<tl::TL_user>::create();
        ann->id = AnnId;
        ann->firstName = QStringLiteral("Ann");
        registry()->addUser(ann, true);
    }

    void cleanupTestCase()
    {
        tearDownRig();
        cvd::net::cleanupNetwork();
    }

    void init()
    {
        m_subscriber.calls.clear();
        m_manager = std::make_unique<cvd::base::WebpagesManager>(context(), [this] { return m_elapsedMs; });
        m_manager->addSubscriber(&m_subscriber);
    }

    void cleanup() { m_manager.reset(); }

    void pushedPreviewRefreshesItsMessagesAndSubscribers()
    {
        cvd::base::HistoryMessage* message = messageWith(10, pending(900));
        cvd::base::History* history = message->history();
        history->takeChangedItems();
        cvd::base::WebpagesManager* manager = context()->webpagesManager();
        manager->addSubscriber(&m_subscriber);
        QVERIFY(pushTransient(webPageUpdate(loaded(900, QStringLiteral("Fresh")))));
        manager->removeSubscriber(&m_subscriber);
        CVWebpageMedia* page = registry()->webpage(900);
        QCOMPARE(page->state(), int(CVWebpageMedia::Loaded));
        QCOMPARE(page->title(), QStringLiteral("Fresh"));
        QVERIFY(history->takeChangedItems().contains(message));
        QVERIFY(history->isLayoutInvalid());
        QCOMPARE(m_subscriber.calls, QStringList{"updated 900 state 3"});
    }

    void oneRequestPerUrl_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("answered") << false << QStringList{"loaded " + Url + " 901"};
        QTest::newRow("cancelled") << true << QStringList();
    }

    void oneRequestPerUrl()
    {
        QFETCH(bool, cancel);
        QFETCH(QStringList, calls);
        m_fixtures->answer(og::TLPGetWebPageByUrl::TypeId, loaded(901));
        m_fixtures->answer(og::TLPGetWebPageById::TypeId, loaded(902));
        const int before = received(og::TLPGetWebPageByUrl::TypeId);
        const int idsBefore = received(og::TLPGetWebPageById::TypeId);
        m_manager->loadByUrl(Url);
        m_manager->loadByUrl(Url);
        if (cancel) {
            m_manager->cancelUrl(Url);
        }
        // A request sent later is answered later: once it is, the URL's answer was handled.
        m_manager->load(902);
        QVERIFY(QTest::qWaitFor([&] { return !m_manager->isLoading(902); }, WaitMs));
        // A request cancelled before it went out never reaches the back end.
        if (!cancel) {
            QCOMPARE(received(og::TLPGetWebPageByUrl::TypeId), before + 1);
        }
        QCOMPARE(received(og::TLPGetWebPageById::TypeId), idsBefore + 1);
        QCOMPARE(m_subscriber.calls.mid(0, calls.size()), calls);
        QCOMPARE(m_subscriber.calls.size(), calls.size() + 1);
    }

    void pendingPreviewIsAskedForAgainOnce()
    {
        m_fixtures->answer(og::TLPGetWebPageByUrl::TypeId, pending(903));
        m_fixtures->setReplies(og::TLPGetWebPageById::TypeId,
                               {cvd::devserver::DevServer::Reply::result(pending(903)),
                                cvd::devserver::DevServer::Reply::result(loaded(903))});
        const int ids = received(og::TLPGetWebPageById::TypeId);
        m_manager->loadByUrl(Url);
        QVERIFY(QTest::qWaitFor([&] { return !m_subscriber.calls.isEmpty(); }, WaitMs));
        QVERIFY(m_manager->isLoading(903));
        m_elapsedMs += 6000;
        m_manager->onPollTimer();
        QCOMPARE(received(og::TLPGetWebPageById::TypeId), ids);
        m_elapsedMs += 1;
        m_manager->onPollTimer();
        QVERIFY(arrived(og::TLPGetWebPageById::TypeId, ids + 1));
        QVERIFY(QTest::qWaitFor([&] { return m_subscriber.calls.size() == 2; }, WaitMs));
        // Still pending: it waits for the server's push rather than a third request.
        QCOMPARE(m_subscriber.calls.last(), QStringLiteral("updated 903 state 2"));
        QVERIFY(!m_manager->isLoading(903));
        m_elapsedMs += 60000;
        m_manager->onPollTimer();
        QCOMPARE(received(og::TLPGetWebPageById::TypeId), ids + 1);
    }

    void pushedPreviewEndsTheWait()
    {
        m_fixtures->answer(og::TLPGetWebPageByUrl::TypeId, pending(904));
        cvd::base::HistoryMessage* message = messageWith(11, pending(904));
        m_manager->loadByUrl(Url);
        QVERIFY(QTest::qWaitFor([&] { return m_manager->isLoading(904); }, WaitMs));
        m_manager->onWebpageUpdated(registry()->addWebpage(pending(904), true));
        QVERIFY(m_manager->isLoading(904));
        message->history()->takeChangedItems();
        m_manager->onWebpageUpdated(registry()->addWebpage(loaded(904), true));
        QVERIFY(!m_manager->isLoading(904));
        QVERIFY(message->history()->takeChangedItems().contains(message));
        const int ids = received(og::TLPGetWebPageById::TypeId);
        m_elapsedMs += 7000;
        m_manager->onPollTimer();
        QCOMPARE(received(og::TLPGetWebPageById::TypeId), ids);
    }

    void subscriberRemovedDuringTheWalkIsNotCalled()
    {
        // Whichever hears first removes the other.
        struct Remover final : cvd::base::WebpagesSubscriber
        {
            cvd::base::WebpagesManager* manager = nullptr;
            WebpagesSubscriber* other = nullptr;
            int heard = 0;
            void onWebpageLoaded(const QString&, CVWebpageMedia*) override {}
            void onWebpageLoadFailed(const QString&) override {}
            void onWebpageUpdated(CVWebpageMedia*) override
            {
                ++heard;
                manager->removeSubscriber(other);
            }
        } a, b;
        a.manager = b.manager = m_manager.get();
        a.other = &b;
        b.other = &a;
        m_manager->addSubscriber(&a);
        m_manager->addSubscriber(&b);
        m_manager->onWebpageUpdated(registry()->addWebpage(loaded(907), true));
        QCOMPARE(a.heard + b.heard, 1);
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<bool>("byUrl");
        QTest::addColumn<QString>("line");

        QTest::newRow("by url") << true << QStringLiteral("TLPGetWebPageByUrl");
        QTest::newRow("by id") << false << QStringLiteral("TLPGetWebPageById");
    }

    void failuresAreReported()
    {
        QFETCH(bool, byUrl);
        QFETCH(QString, line);
        m_fixtures->fail(og::TLPGetWebPageByUrl::TypeId, 51);
        m_fixtures->fail(og::TLPGetWebPageById::TypeId, 51);
        CVWebpageMedia* page = registry()->addWebpage(pending(905), true);
        LogCapture log;
        if (byUrl) {
            m_manager->loadByUrl(Url);
            QVERIFY(QTest::qWaitFor([&] { return !m_subscriber.calls.isEmpty(); }, WaitMs));
            QCOMPARE(m_subscriber.calls, QStringList{"failed " + Url});
        } else {
            m_manager->load(905);
            QVERIFY(QTest::qWaitFor([&] { return !m_manager->isLoading(905); }, WaitMs));
            QCOMPARE(page->state(), int(CVWebpageMedia::Unavailable));
        }
        const QString logged = QStringLiteral("ERROR - webpages::manager - ") + line + QLatin1Char(' ');
        QVERIFY(std::any_of(log.lines().cbegin(), log.lines().cend(),
                            [&](const QString& text) { return text.contains(logged); }));
    }

    void clearForgetsTheRequests()
    {
        m_fixtures->silence(og::TLPGetWebPageById::TypeId);
        m_manager->load(906);
        QVERIFY(m_manager->isLoading(906));
        m_manager->clear();
        QVERIFY(!m_manager->isLoading(906));
        QVERIFY(!m_manager->hasPendingRequests());
    }
};

QTEST_MAIN(TestWebpageUpdates)

#include "tst_webpageupdates.moc"

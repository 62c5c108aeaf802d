// The GIF grid against the loopback back end's GIF search and web stand-in: pages, their offsets
// and limits, one page at a time, the state texts, the tiles and their downloads, and the
// browser's emptying when it fades out.
#include "base/context/contextmodel.h"
#include "base/files/httploadmanager.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/mediaprobe.h"
#include "devserver/discovery/httpsstandin.h"
#include "devserver/discovery/tlsidentity.h"
#include "devserver/discovery/webfilesstandin.h"
#include "devserver/files/gifcatalogue.h"
#include "gui/history/composerpopups.h"
#include "gui/history/emojiselector.h"
#include "gui/history/giphybrowser.h"
#include "gui/history/giphybrowsercontent.h"
#include "gui/history/giphyitem.h"
#include "gui/history/messageinput.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scrollarea.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/tabbar.h"
#include "gui/widgets/textinput.h"
#include "mmedia/player.h"
#include "mmedia/playerprobes.h"
#include "net/networklayer.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/gui/animationclock.h"
#include "tests/gui/history/twoframegif.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/trustedidentity.h"
#include "tl/core/tlptr.h"

#include <QScrollBar>
#include <QtTest>

using cvd::devserver::GifCatalogue;
using cvd::gui::EmojiSelector;
using cvd::gui::GiphyBrowser;
using cvd::gui::GiphyBrowserContent;
using cvd::gui::ToolBox;

// Runs the GIF grid, its browser and the selector's GIF tab against servers on the loopback
// address, and checks both what the widgets show and which requests arrived. The servers, the
// trusted certificate and the download manager are set up once; a test then fills a new catalogue,
// starts a search and compares the catalogue's event lines. Such a line reads kind, query,
// language, offset and limit, or trending, kind, offset and limit when the query is empty.
// Requests and answers travel through the event loop, so tests wait for conditions instead of
// reading results right after a call.
class TestGiphyBrowser : public QObject
{
    Q_OBJECT

    ApiRig m_rig;
    // Registered by address as the global platform environment in initTestCase, and replaced by
    // the rig's own in cleanupTestCase before this object goes away.
    WebRigPlatform m_platform;
    // The order of these three matters: the files use the web server and the catalogue uses the
    // files through plain pointers. Members are destroyed in reverse, so the users go first.
    std::unique_ptr<cvd::devserver::HttpsStandIn> m_web;
    std::unique_ptr<cvd::devserver::WebFilesStandIn> m_files;
    std::unique_ptr<GifCatalogue> m_catalogue;
    AnimationClock m_clock;

    // Replaces the catalogue, and with it the record of events, so a test's expected list starts
    // from nothing. The ids are g0, g1 and so on, or s0, s1 for stickers, and each entry is 160 by
    // 80 and found under the given names.
    void fill(int count, const QString& names, bool sticker = false)
    {
        m_catalogue = std::make_unique<GifCatalogue>(m_rig.fixtures.get(), m_files.get());
        for (int i = 0; i < count; ++i) {
            m_catalogue->add(QStringLiteral("%1%2").arg(sticker ? "s" : "g").arg(i), names, twoFrameGif(),
                             160, 80, sticker);
        }
    }

    // Waits for the events to be those given and for no others to follow.
    bool eventsAre(const QStringList& events)
    {
        // Waiting for at least the expected number ends the wait early when too many arrive; the
        // exact comparison then fails.
        if (!QTest::qWaitFor([&] { return m_catalogue->events().size() >= events.size(); }, ApiRig::WaitMs)) {
            return false;
        }
        // The comparison comes after the fence, so that a surplus request still on its way is
        // counted too.
        return m_rig.fence() && m_catalogue->events() == events;
    }

    // The language expected in a search, taken from the machine's locale so that the tests do not
    // depend on it: de_DE gives de, but zh_CN stays whole.
    static QString lang()
    {
        return QLocale::system().name().left(2) == "zh" ? QLocale::system().name()
                                                        : QLocale::system().name().left(2);
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        // The certificate is made for the loopback address, the one the web server listens on, and
        // is trusted before the server starts.
        const auto identity = cvd::devserver::TlsIdentity::create({}, {QHostAddress::LocalHost});
        QVERIFY(!identity.isNull());
        trustIdentity(identity);
        m_web = std::make_unique<cvd::devserver::HttpsStandIn>(identity);
        QVERIFY(m_web->start(QHostAddress::LocalHost));
        m_files = std::make_unique<cvd::devserver::WebFilesStandIn>(m_web.get());
        // Comes after the rig's start, taking the place of the rig's own environment, and before
        // the download manager is installed.
        cvd::net::setPlatformEnvironment(&m_platform);
        cvd::net::HttpLoadManager::install();
        // The GIFs are probed by the player's readers, as in the program.
        cvd::base::MediaProbe::setProbes(cvd::mmedia::playerProbes());
    }

    // Undoes the setup from the users down: the download manager goes before the environment is
    // switched back, and the catalogue before the rig stops, since it points to the rig's
    // fixtures.
    void cleanupTestCase()
    {
        cvd::base::MediaProbe::setProbes({});
        cvd::net::HttpLoadManager::deleteInstance();
        cvd::net::setPlatformEnvironment(&m_rig.platform);
        m_catalogue.reset();
        m_rig.stop();
    }

    void pagesAdvanceByWhatArrived_data()
    {
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("cap");
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<QList<int>>("limits");
        // The first page asks for 20 and later ones for 10: 20 + 10 + 10 + 5 makes 45, and nothing
        // is asked for after that.
        QTest::newRow("full pages") << 45 << 0 << QList<int>{0, 20, 30, 40} << QList<int>{20, 10, 10, 10};
        // With at most 7 in an answer, pages of 7, 7 and 6 arrive. The offset grows by what came
        // and not by the limit, and a short page alone does not mean the end.
        QTest::newRow("pages cut short") << 20 << 7 << QList<int>{0, 7, 14} << QList<int>{20, 10, 10};
        QTest::newRow("fewer than a page") << 5 << 0 << QList<int>{0} << QList<int>{20};
    }

    void pagesAdvanceByWhatArrived()
    {
        QFETCH(int, found);
        QFETCH(int, cap);
        QFETCH(QList<int>, offsets);
        QFETCH(QList<int>, limits);
        fill(found, QStringLiteral("cat"));
        m_catalogue->setPageCap(cap);
        GiphyBrowserContent content(nullptr, m_rig.active());
        content.search(GiphyBrowserContent::Gifs, QStringLiteral("cat"));
        QStringList expected;
        for (int i = 0; i < offsets.size(); ++i) {
            expected.append(QStringLiteral("gifs cat %1 %2 %3").arg(lang()).arg(offsets[i]).arg(limits[i]));
            QVERIFY(eventsAre(expected));
            // The server records a request before the grid has its answer. Asking for the next
            // page while still loading would be ignored.
            QVERIFY(QTest::qWaitFor([&] { return !content.isLoading(); }, ApiRig::WaitMs));
            content.loadMoreItems(GiphyBrowserContent::NextPage);
        }
        // The loop asked once more after the last page, and that call must not have sent anything.
        QVERIFY(eventsAre(expected));
        QCOMPARE(content.count(), found);
        QCOMPARE(content.state(), int(GiphyBrowserContent::Results));
    }

    void onePageIsInFlightAtATime()
    {
        fill(40, QStringLiteral("dog"));
        // Keeps the first answer back, so the grid stays in its loading state while the calls
        // below are made.
        m_catalogue->hold(1);
        GiphyBrowserContent content(nullptr, m_rig.active());
        content.search(GiphyBrowserContent::Gifs, QStringLiteral("dog"));
        QCOMPARE(content.state(), int(GiphyBrowserContent::Searching));
        QVERIFY(eventsAre({QStringLiteral("gifs dog %1 0 20").arg(lang())}));
        for (int i = 0; i < 5; ++i) {
            content.loadMoreItems(GiphyBrowserContent::NextPage);
        }
        QVERIFY(eventsAre({QStringLiteral("gifs dog %1 0 20").arg(lang())}));
        QVERIFY(content.isLoading());
        // The offset moves when a page arrives, not when it is requested.
        QCOMPARE(content.offset(), 0);

        // A new query gives the page in flight up.
        content.search(GiphyBrowserContent::Gifs, QStringLiteral("do"));
        QVERIFY(eventsAre(
            {QStringLiteral("gifs dog %1 0 20").arg(lang()), QStringLiteral("gifs do %1 0 20").arg(lang())}));
        // The query "do" also matches the entries named "dog", so its first page is full.
        QVERIFY(QTest::qWaitFor([&] { return content.count() == 20; }, ApiRig::WaitMs));
    }

    void statesShowAsText_data()
    {
        QTest::addColumn<int>("found");
        QTest::addColumn<qint32>("error");
        QTest::addColumn<int>("state");
        QTest::newRow("results") << 3 << 0 << int(GiphyBrowserContent::Results);
        QTest::newRow("nothing found") << 0 << 0 << int(GiphyBrowserContent::NothingFound);
        // Three entries would match, so the empty grid in this row comes from the error and not
        // from a search without hits.
        QTest::newRow("service error") << 3 << 400 << int(GiphyBrowserContent::ServiceError);
    }

    void statesShowAsText()
    {
        QFETCH(int, found);
        QFETCH(qint32, error);
        QFETCH(int, state);
        fill(found, QStringLiteral("owl"));
        if (error != 0) {
            m_catalogue->fail(error, 3);
        }
        GiphyBrowserContent content(nullptr, m_rig.active());
        content.search(GiphyBrowserContent::Gifs, QStringLiteral("owl"));
        // Waits because the grid passes through its searching state first.
        QVERIFY(QTest::qWaitFor([&] { return content.state() == state; }, ApiRig::WaitMs));
        QCOMPARE(content.count(), state == GiphyBrowserContent::Results ? found : 0);
    }

    void aSlowSearchFindsNothingUntilItsAnswer()
    {
        fill(3, QStringLiteral("bee"));
        GiphyBrowserContent content(nullptr, m_rig.active());
        content.search(GiphyBrowserContent::Gifs, QStringLiteral("bee"));
        // Found by its object name, so renaming the timer breaks this test.
        auto* timer = content.findChild<QTimer*>("searchTimer");
        QVERIFY(timer != nullptr);
        QCOMPARE(timer->interval(), 6000);
        // Fires the timeout at once instead of waiting six seconds. The event loop has not run
        // since the search, so the answer cannot have been handled yet.
        QMetaObject::invokeMethod(timer, "timeout");
        QCOMPARE(content.state(), int(GiphyBrowserContent::NothingFound));
        // The timeout does not cancel the request: the late answer still replaces the empty state.
        QVERIFY(
            QTest::qWaitFor([&] { return content.state() == GiphyBrowserContent::Results; }, ApiRig::WaitMs));
        QCOMPARE(content.count(), 3);
    }

    void trendingStickersAndTheSameQuery()
    {
        fill(4, QStringLiteral("fox"), true);
        GiphyBrowserContent content(nullptr, m_rig.active());
        // An empty query asks for what is trending, and such a request carries no language.
        content.search(GiphyBrowserContent::Stickers, QString());
        QVERIFY(eventsAre({QStringLiteral("trending stickers 0 20")}));
        QVERIFY(QTest::qWaitFor([&] { return content.count() == 4; }, ApiRig::WaitMs));
        QVERIFY(content.item(cvd::base::CVGiphyMedia::idFromString("s2")) != nullptr);
        // The same kind and query again must leave the shown results alone and send nothing, so
        // the list of events stays at one line.
        content.search(GiphyBrowserContent::Stickers, QString());
        QVERIFY(eventsAre({QStringLiteral("trending stickers 0 20")}));
    }

    void tilesLoadWhenShown()
    {
        fill(2, QStringLiteral("elk"));
        GiphyBrowserContent content(nullptr, m_rig.active());
        content.setAvailableWidth(350, true);
        content.search(GiphyBrowserContent::Gifs, QStringLiteral("elk"));
        QVERIFY(QTest::qWaitFor([&] { return content.count() == 2; }, ApiRig::WaitMs));
        // A tile's download depends on its being shown, so the grid is given a visible area and
        // painted before the request is checked.
        content.setVisibleRect(QRect(0, 0, 350, 330));
        widgetfixture::render(content);
        auto* tile = static_cast<cvd::gui::GiphyItem*>(content.itemAt(0));
        QVERIFY(tile->isDownloadRequested());
        QVERIFY(QTest::qWaitFor([&] { return tile->media()->isDownloaded(); }, ApiRig::WaitMs));
        // Painted again after the file has arrived, since the first painting had nothing
        // downloaded to show.
        widgetfixture::render(content);
        QVERIFY(tile->isHoverable());
        // The tile keeps the GIF's own 160 by 80 in a grid 350 wide.
        QCOMPARE(tile->geometry().height(), 80);
        QCOMPARE(tile->geometry().width(), 160);
    }

    void hidingTheBrowserEmptiesIt()
    {
        fill(3, QStringLiteral("yak"));
        GiphyBrowser browser(nullptr, m_rig.active());
        browser.search(GiphyBrowserContent::Gifs, QStringLiteral("yak"));
        QVERIFY(QTest::qWaitFor([&] { return browser.content()->count() == 3; }, ApiRig::WaitMs));
        // Emits the end of the fade directly, without running the animation; the events are then
        // processed in case the emptying is queued.
        emit browser.fadedOut();
        QCoreApplication::processEvents();
        QCOMPARE(browser.content()->count(), 0);
        // Emptying also forgets the query, so the same search is sent again. Without that it would
        // be taken for a repeat and the grid would stay empty.
        browser.search(GiphyBrowserContent::Gifs, QStringLiteral("yak"));
        QVERIFY(eventsAre({QStringLiteral("gifs yak %1 0 20").arg(lang()),
                           QStringLiteral("gifs yak %1 0 20").arg(lang())}));
    }

    void scrollingNearTheEndLoadsMore()
    {
        fill(40, QStringLiteral("ant"));
        GiphyBrowser browser(nullptr, m_rig.active());
        browser.resize(browser.contentWidth(), browser.contentHeight());
        browser.show();
        browser.search(GiphyBrowserContent::Gifs, QStringLiteral("ant"));
        QVERIFY(QTest::qWaitFor([&] { return browser.content()->count() == 20; }, ApiRig::WaitMs));
        QScrollBar* bar = browser.scrollArea()->verticalScrollBar();
        // The range grows once the tiles are laid out. It must pass 100, or the position 100 above
        // the end would fall below zero.
        QVERIFY(QTest::qWaitFor([&] { return bar->maximum() > 100; }, ApiRig::WaitMs));
        // At 100 pixels from the end no page is asked for, at 10 the next one is, so the limit
        // lies somewhere between the two.
        bar->setValue(bar->maximum() - 100);
        QVERIFY(eventsAre({QStringLiteral("gifs ant %1 0 20").arg(lang())}));
        bar->setValue(bar->maximum() - 10);
        QVERIFY(eventsAre({QStringLiteral("gifs ant %1 0 20").arg(lang()),
                           QStringLiteral("gifs ant %1 20 10").arg(lang())}));
    }

    void theSelectorsGifTabsSearch()
    {
        fill(3, QStringLiteral("cow"));
        EmojiSelector selector(nullptr, m_rig.active(), false);
        selector.adjustToContent();
        selector.show();
        selector.tabBar()->selectItem(EmojiSelector::GifsTab);
        QVERIFY(!selector.searchField()->isHidden());
        // Opening the tab searches at once with the empty field, which gives the trending GIFs.
        QVERIFY(eventsAre({QStringLiteral("trending gifs 0 20")}));
        QTest::keyClicks(selector.searchField()->input(), QStringLiteral(" cow "));
        const QString trimmed = QStringLiteral("gifs cow %1 0 20").arg(lang());
        // Looks at the last event only, because typing may send shorter queries on the way. The
        // spaces around the word must be gone.
        QVERIFY(QTest::qWaitFor([&] { return m_catalogue->events().last() == trimmed; }, ApiRig::WaitMs));
        QVERIFY(QTest::qWaitFor([&] { return selector.giphyContent()->count() == 3; }, ApiRig::WaitMs));

        // Fading out brings the Emoji tab back.
        emit selector.fadedOut();
        QCoreApplication::processEvents();
        QCOMPARE(selector.currentTab(), int(EmojiSelector::EmojiTab));
        QVERIFY(selector.searchField()->isHidden());
    }
    // A GIF picked in the composer's browser or in the emoji selector's GIF tab is sent to the
    // chat; from the browser it also empties the composer, ending its command.
    void aPickedGifIsSentToTheChat_data()
    {
        QTest::addColumn<bool>("fromSelector");
        QTest::newRow("browser") << false;
        QTest::newRow("selector") << true;
    }

    void aPickedGifIsSentToTheChat()
    {
        QFETCH(bool, fromSelector);
        fill(2, QStringLiteral("cat"));
        // An id of its own, unlike g0 and g1, that can be recognised in the bytes of the sent
        // message.
        m_catalogue->add(QStringLiteral("picked-cat"), QStringLiteral("cat"), twoFrameGif(), 160, 80, false);
        m_rig.fixtures->answer(tl::messages::TLPSendMessage::TypeId, tl::Ptr<tl::CVL_void>::create());
        cvd::base::Context* context = m_rig.active();
        context->model()->addUser(fixtures::user(77), true);
        QWidget host;
        host.resize(600, 700);
        // The host owns the input as its parent and deletes it on leaving the test.
        auto* input = new cvd::gui::MessageInput(&host, context);
        input->setGeometry(0, 600, 600, 100);
        host.show();
        input->setHistory(context->model()->history(cvd::base::PeerId(cvd::base::PeerId::User, 77), true));
        cvd::gui::ComposerPopups* popups = input->popups();
        GiphyBrowserContent* grid = nullptr;
        if (fromSelector) {
            // Stands for the pointer reaching the emoji button; settling the clock then finishes
            // the selector's appearance.
            emit input->emojiButtonEnter();
            m_clock.settle();
            popups->emojiSelector()->tabBar()->selectItem(EmojiSelector::GifsTab);
            QTest::keyClicks(popups->emojiSelector()->searchField()->input(), QStringLiteral("cat"));
            grid = popups->emojiSelector()->giphyContent();
        } else {
            // Typing the command opens the browser and searches for the word after it.
            QTest::keyClicks(input->textInput(), QStringLiteral("@gif cat"));
            m_clock.settle();
            QVERIFY(popups->giphyBrowser()->isVisible());
            grid = popups->giphyBrowser()->content();
        }
        const qint64 id = cvd::base::CVGiphyMedia::idFromString(QStringLiteral("picked-cat"));
        QVERIFY(QTest::qWaitFor([&] { return grid->item(id) != nullptr; }, ApiRig::WaitMs));
        // Taken right before the pick, so that only messages sent from here on are counted.
        const int mark = m_rig.mark();
        emit grid->itemSelected(id);
        QVERIFY(m_rig.waitFor(tl::messages::TLPSendMessage::TypeId, 1, mark));
        const QByteArray sent =
            ApiRig::bytesOf(m_rig.arrived(tl::messages::TLPSendMessage::TypeId, mark).first(), 4096);
        QVERIFY(sent.contains("picked-cat"));
        QCOMPARE(grid->count(), 0);
        // In the browser row this shows that the typed command was cleared; in the selector row
        // the composer was empty from the start.
        QVERIFY(input->isEmpty());
        // The cast gives both branches a common type, as the two box classes are not convertible
        // to each other.
        ToolBox* source =
            fromSelector ? static_cast<ToolBox*>(popups->emojiSelector()) : popups->giphyBrowser();
        // The box leaves after its short delay, which may already have passed while the send went out.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Settled anew on each try, because the fade may begin only after the delay, while
                // this wait is running.
                m_clock.settle();
                return !source->isVisible();
            },
            ApiRig::WaitMs));
    }
    // A search without results shows its state in the middle of the view: the empty grid fills it.
    void theStateShowsInTheView_data()
    {
        QTest::addColumn<bool>("fromSelector");
        QTest::newRow("browser") << false;
        QTest::newRow("selector") << true;
    }

    void theStateShowsInTheView()
    {
        QFETCH(bool, fromSelector);
        // An empty catalogue makes any query end without results.
        fill(0, QStringLiteral("owl"));
        GiphyBrowser browser(nullptr, m_rig.active());
        EmojiSelector selector(nullptr, m_rig.active(), false);
        // Both boxes are built in either row, but only the chosen one is laid out, shown and
        // searched.
        cvd::gui::ToolBox* box = fromSelector ? static_cast<cvd::gui::ToolBox*>(&selector) : &browser;
        box->adjustToContent();
        box->show();
        GiphyBrowserContent* grid = fromSelector ? selector.giphyContent() : browser.content();
        const QWidget* view =
            fromSelector ? selector.scrollArea()->viewport() : browser.scrollArea()->viewport();
        if (fromSelector) {
            selector.tabBar()->selectItem(EmojiSelector::GifsTab);
            QTest::keyClicks(selector.searchField()->input(), QStringLiteral("owl"));
        } else {
            browser.search(GiphyBrowserContent::Gifs, QStringLiteral("owl"));
        }
        QVERIFY(QTest::qWaitFor([&] { return grid->state() == GiphyBrowserContent::NothingFound; },
                                ApiRig::WaitMs));
        // Without this check two heights of zero would compare equal and the test would prove
        // nothing.
        QVERIFY(view->height() > 0);
        QCOMPARE(grid->height(), view->height());
    }
};

QTEST_MAIN(TestGiphyBrowser)
#include "tst_giphybrowser.moc"

// The shared-media overview as the program registers it: opened on the main screen for a chat and
// a list, its tiles newest first under day headers, a gallery's photos each on a tile of their own
// that opens the preview on that photo, and the empty list's cat.
#include "base/history/historymessage.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvphotomedia.h"
#include "gui/history/items/historymedia.h"
#include "gui/media/overview/mediaoverviewcontent.h"
#include "gui/media/overview/mediaoverviewfiltermenu.h"
#include "gui/media/overview/mediaoverviewitem.h"
#include "gui/media/overview/mediaoverviewtitlebar.h"
#include "gui/media/overview/mediaoverviewview.h"
#include "gui/media/preview/mediapreviewwindow.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/programregistrations.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/menutoolboxitem.h"

#include "tests/gui/history/schemamedia.h"
#include "tests/gui/widgetfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

using namespace cvd;
using namespace itemtesting;

namespace {

// Scans the application's top-level widgets, because the preview is a window of its own and not a
// child of the main screen. Qt lists hidden top-level widgets too, so visibility is checked as
// well as type. Returns null when no preview is shown.
gui::MediaPreviewWindow* shownPreview()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<gui::MediaPreviewWindow*>(widget);
            window != nullptr && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

// What the tiles show, in order: "header <date>" or "tile <message id>[:<gallery index>]".
QStringList tilesOf(const gui::MediaOverviewContent& content, const base::History* history)
{
    QStringList seen;
    for (int i = 0; i < content.count(); ++i) {
        // The cast is unchecked, so the helper relies on the content holding nothing but
        // MediaOverviewItem entries, day headers included.
        const auto* tile = static_cast<const gui::MediaOverviewItem*>(content.itemAt(i));
        // An item without media is a day header. Its date is upper-cased here, so 5 March 2026
        // reads "header 5 MAR. 2026".
        if (tile->media() == nullptr) {
            seen.append(QStringLiteral("header ") +
                        tile->date().toString(QStringLiteral("d MMM. yyyy")).toUpper());
            continue;
        }
        const base::HistoryMessage* message = tile->media()->parent();
        // A tile whose message is gone or belongs to another chat becomes "tile -1", so a stray
        // tile fails the comparison instead of passing under a matching id.
        QString text = QStringLiteral("tile %1").arg(
            message != nullptr && message->history() == history ? message->id() : -1);
        // A negative index marks a photo outside a gallery: message 13 gives "tile 13", while the
        // first photo of gallery 12 gives "tile 12:0".
        if (tile->galleryIndex() >= 0) {
            text += QStringLiteral(":%1").arg(tile->galleryIndex());
        }
        seen.append(text);
    }
    return seen;
}

} // namespace

// The main window is created once for the whole run, while the chats and the main screen are
// rebuilt for each test, so messages added by one test don't reach the next.
class TestMediaOverview : public QObject
{
    Q_OBJECT

    std::unique_ptr<ItemFixture> m_fixture;
    // Holds a pointer to the context inside m_fixture, so it has to be destroyed before the
    // fixture; both the declaration order and cleanup() keep to that.
    std::unique_ptr<gui::MainScreen> m_screen;

    // Adds an incoming-style photo to the user's chat and moves its date by whole days of 86400
    // seconds: an offset of -1 lands on the day before fixedDate(), which gets a header of its
    // own.
    base::HistoryMessage* photoMessage(qint32 id, int dayOffset = 0)
    {
        base::HistoryMessage* message =
            m_fixture->message(m_fixture->user, id, false, QString(), photoMedia(60, 40, true, 500 + id));
        message->setDate(fixedDate() + dayOffset * 86400);
        return message;
    }

    // Null when the screen has no such view or the view is of another type. The tests call it
    // after showMediaOverview(), and all but the first use the result without checking it.
    gui::MediaOverviewView* overview()
    {
        return qobject_cast<gui::MediaOverviewView*>(m_screen->view(gui::ViewId::MediaOverview));
    }

    base::CVPeerData* userPeer() { return m_fixture->user->peer(); }

private slots:
    void initTestCase()
    {
        useScale(1.0f);
        gui::installProgramRegistrations();
        // A failure here makes Qt Test skip the test functions, so none of them runs without the
        // main window.
        QVERIFY(gui::UiFacade::instance()->createMainWindow());
    }

    void cleanupTestCase() { gui::UiFacade::instance()->destroyWindows(); }

    void init()
    {
        // The fixture comes first, since the screen is constructed with the address of its
        // context.
        m_fixture = std::make_unique<ItemFixture>();
        m_screen = std::make_unique<gui::MainScreen>(nullptr, &m_fixture->context);
        m_screen->resize(1000, 700);
        m_screen->show();
    }

    void cleanup()
    {
        // The facade is reset while the screen and the chats still exist; then the screen goes
        // before the fixture whose context it points to.
        gui::UiFacade::instance()->reset();
        m_screen.reset();
        m_fixture.reset();
    }

    void opensOnTheMainScreenAndGoesBack()
    {
        // The chat has no messages here: the test is about navigation, the filter and the title,
        // not about tiles.
        m_screen->showMediaOverview(userPeer(), cvd::base::SharedMediaType::VoiceMessages);
        QCOMPARE(m_screen->currentViewId(), gui::ViewId::MediaOverview);
        QCOMPARE(m_fixture->context.currentPeerId(), m_fixture->user->peerId());
        gui::MediaOverviewView* view = overview();
        QVERIFY(view != nullptr);
        QCOMPARE(view->filter(), cvd::base::SharedMediaType::VoiceMessages);
        QCOMPARE(view->titleBar()->title(), QStringLiteral("VOICE MESSAGES"));
        QCOMPARE(view->history(), m_fixture->user);
        QVERIFY(view->isCurrent());
        // The shared-media view is no stop on the way back.
        QTest::mouseClick(view->titleBar(), Qt::LeftButton);
        QVERIFY(m_screen->currentViewId() != gui::ViewId::MediaOverview);
        QVERIFY(!m_screen->viewHistory().contains(gui::ViewId::MediaOverview));
        // The overview had been showing voice messages, so Photos here is what the screen reports
        // once no overview is visible, not the last filter used.
        QCOMPARE(m_screen->visibleMediaOverviewKind(), cvd::base::SharedMediaType::Photos);
    }

    void withoutAPeerNothingOpens()
    {
        m_screen->showMediaOverview(nullptr, cvd::base::SharedMediaType::Photos);
        QCOMPARE(m_screen->currentViewId(), gui::ViewId::Placeholder);
    }

    void tilesNewestFirstUnderDayHeaders()
    {
        // Message 10 falls on 4 March; 11, 12 and 13 share 5 March. Ids run upwards in the chat,
        // so the expected list has to come out reversed.
        photoMessage(10, -1);
        photoMessage(11);
        m_fixture
            ->message(m_fixture->user, 12, true, QString(),
                      galleryMedia({QSize(40, 40), QSize(50, 40), QSize(40, 60)}))
            ->setDate(fixedDate());
        photoMessage(13);
        m_screen->showMediaOverview(userPeer(), cvd::base::SharedMediaType::Photos);
        gui::MediaOverviewContent* content = overview()->content();
        // Messages run from newest to oldest, but the photos inside gallery 12 keep their own
        // order, 0 to 2. Four messages thus make six tiles and two headers.
        QCOMPARE(tilesOf(*content, m_fixture->user),
                 (QStringList{"header 5 MAR. 2026", "tile 13", "tile 12:0", "tile 12:1", "tile 12:2",
                              "tile 11", "header 4 MAR. 2026", "tile 10"}));

        // An older page adds only what was not shown, below.
        photoMessage(9, -1);
        // Three days back is 2 March. Nothing is dated 3 March, so no header for that day is
        // expected, while message 9 joins message 10 under the existing 4 March header.
        photoMessage(5, -3);
        content->onMediaLoaded(m_fixture->user, base::SharedMediaType::Photos);
        // This call names a chat other than the one shown; the list compared below must come out
        // as if it had not been made.
        content->onMediaLoaded(m_fixture->group, base::SharedMediaType::Photos);
        QCOMPARE(
            tilesOf(*content, m_fixture->user),
            (QStringList{"header 5 MAR. 2026", "tile 13", "tile 12:0", "tile 12:1", "tile 12:2", "tile 11",
                         "header 4 MAR. 2026", "tile 10", "tile 9", "header 2 MAR. 2026", "tile 5"}));
    }

    // The photo list holds the chat's videos too, so that the preview pages onto them; the grid
    // shows only pictures: a video, or a gallery's photo without a picture, makes no tile.
    void onlyPicturesMakeTiles_data()
    {
        // The first column picks the media of message 11, placed between two plain photos, and
        // also ends the screenshot's name.
        QTest::addColumn<QString>("between");
        QTest::addColumn<QStringList>("tiles");
        QTest::newRow("a video") << "video" << QStringList{"header 5 MAR. 2026", "tile 12", "tile 10"};
        QTest::newRow("a gallery with a photo without a picture")
            << "gallery" << QStringList{"header 5 MAR. 2026", "tile 12", "tile 11:0", "tile 11:2", "tile 10"};
    }
    void onlyPicturesMakeTiles()
    {
        QFETCH(QString, between);
        QFETCH(QStringList, tiles);
        photoMessage(10);
        // Any value other than "video" selects the gallery. Its middle photo has an empty size and
        // so no picture; the others keep their indexes, which is why 11:0 is followed by 11:2.
        const tl::Ptr<tl::TLMessageMedia> media =
            between == QLatin1String("video")
                ? documentMedia("video/mp4", QStringLiteral("Sunrise.avi"), QSize(16, 12))
                : galleryMedia({QSize(40, 40), QSize(), QSize(50, 40)});
        m_fixture->message(m_fixture->user, 11, true, QString(), media)->setDate(fixedDate());
        photoMessage(12);
        // Proves that message 11 is in the chat's photo list, so its missing tile comes from the
        // grid leaving it out and not from the list lacking it.
        QVERIFY(m_fixture->user->mediaSlot(base::SharedMediaType::Photos).contains(11));
        m_screen->showMediaOverview(userPeer(), cvd::base::SharedMediaType::Photos);
        gui::MediaOverviewContent* content = overview()->content();
        QCOMPARE(tilesOf(*content, m_fixture->user), tiles);
        widgetfixture::saveScreenshot(overview()->grab().toImage(),
                                      QStringLiteral("overview-photos-with-") + between);
        // The rows below the header are the grid's: none spans the width as a file's row does.
        for (int i = 1; i < content->count(); ++i) {
            // All three messages share one day, so only item 0 is a header and the loop measures
            // tiles alone. A message on another day would bring a second header into it.
            QVERIFY(content->itemAt(i)->geometry().width() < content->width() / 2);
        }
    }

    // A GIF without a size of its own makes no tile either.
    void aGifWithoutSizesMakesNoTile()
    {
        // Only message 11 is built without sizes; its neighbours show that the tiles around it
        // remain.
        for (const auto& [id, withSize] : {std::pair{10, true}, std::pair{11, false}, std::pair{12, true}}) {
            m_fixture->message(m_fixture->user, id, false, QString(), giphyMedia(120, 90, withSize))
                ->setDate(fixedDate());
        }
        QVERIFY(m_fixture->user->mediaSlot(base::SharedMediaType::Gifs).contains(11));
        m_screen->showMediaOverview(userPeer(), cvd::base::SharedMediaType::Gifs);
        QCOMPARE(tilesOf(*overview()->content(), m_fixture->user),
                 (QStringList{"header 5 MAR. 2026", "tile 12", "tile 10"}));
    }

    void aGalleryTileOpensThePreviewOnItsPhoto()
    {
        photoMessage(10);
        base::HistoryMessage* gallery =
            m_fixture->message(m_fixture->user, 11, true, QString(),
                               galleryMedia({QSize(40, 40), QSize(40, 40), QSize(40, 40), QSize(40, 40)}));
        m_screen->showMediaOverview(userPeer(), cvd::base::SharedMediaType::Photos);
        gui::MediaOverviewContent* content = overview()->content();
        // Tiles are looked up and selected by the photo's id, not the message's, since the four
        // photos of this gallery share message 11.
        const qint64 third = gallery->galleryPhotos().at(2)->id();
        QVERIFY(content->item(third) != nullptr);
        content->onItemSelected(third);
        gui::MediaPreviewWindow* preview = shownPreview();
        QVERIFY(preview != nullptr);
        QCOMPARE(preview->messageId(), 11);
        QCOMPARE(preview->galleryIndex(), 2);
        // The title counts messages, not photos: the gallery is the second of two messages,
        // although it holds four photos and the preview stands on index 2.
        QCOMPARE(preview->title(), QStringLiteral("Photo 2 of 2"));
    }

    void filters()
    {
        photoMessage(10);
        m_screen->showMediaOverview(userPeer(), cvd::base::SharedMediaType::Files);
        gui::MediaOverviewView* view = overview();
        // The chat's only message is a photo, so the file list is empty, without even a day
        // header.
        QCOMPARE(view->content()->count(), 0);
        QCOMPARE(view->titleBar()->title(), QStringLiteral("FILES"));
        // A screen reader meets the list under the name of its kind.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view->content());
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Files"));
        // An unknown list shows the photos.
        view->onFilterMenuItemSelected(42);
        QCOMPARE(view->filter(), cvd::base::SharedMediaType::Photos);
        QCOMPARE(view->titleBar()->title(), QStringLiteral("PHOTOS"));
        // The day header and the tile of message 10.
        QCOMPARE(view->content()->count(), 2);
        // The interface was fetched before the filter changed, so this also shows that the same
        // list widget stays in use and its name follows the filter.
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Photos"));
        // The menu lists the files first, the meetings' documents only with their feature.
        QStringList rows;
        for (const gui::MenuToolBoxItem* item : view->filterMenu()->items()) {
            rows.append(item->text());
        }
        QCOMPARE(rows, (QStringList{"Files", "Photos", "Voice messages", "Web links", "Contacts",
                                    "Giphy GIFs", "Geo points"}));
    }

    void anEmptyListShowsTheCat()
    {
        m_screen->showMediaOverview(userPeer(), cvd::base::SharedMediaType::Photos);
        gui::MediaOverviewContent* content = overview()->content();
        QCOMPARE(content->count(), 0);
        QVERIFY(!content->emptyRect().isEmpty());
        // The qualified call takes QWidget's own rectangle, so the picture is centred in the whole
        // widget.
        QCOMPARE(content->emptyRect().center(), content->QWidget::rect().center());
    }
};

// Creates the application object and runs the slots, with init() and cleanup() around each test
// and each data row. The moc file is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(TestMediaOverview)
#include "tst_mediaoverview.moc"

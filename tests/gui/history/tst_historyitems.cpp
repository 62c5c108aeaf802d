// Layout, hit tests and guards of the history items, offscreen with the bundled fonts only.
#include "itemfixture.h"
#include "schemamedia.h"
#include "tl/core/tlptr.h"

#include "base/context/uploadlimits.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvdocumentmediavideo.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/mediaprobe.h"
#include "core/featureoverride.h"
#include "gui/history/items/historyaudio.h"
#include "gui/history/items/historycontact.h"
#include "gui/history/items/historydocument.h"
#include "gui/history/items/historygeopoint.h"
#include "gui/history/items/historygiphy.h"
#include "gui/history/items/historyinlinechoice.h"
#include "gui/history/items/historylongmessage.h"
#include "gui/history/items/historyphoto.h"
#include "gui/history/items/historyphotogallery.h"
#include "gui/history/items/historywebpage.h"
#include "gui/history/items/itempainting.h"
#include "gui/history/items/mediatrack.h"
#include "gui/text/historyphotogallerylink.h"
#include "gui/text/historyphotolink.h"
#include "gui/text/linkactions.h"
#include "gui/text/markupcommand.h"
#include "gui/text/messagereactionlink.h"
#include "gui/text/peerlink.h"
#include "gui/text/textlink.h"
#include "mmedia/mediatrackowner.h"
#include "tl/generated/anonymous.h"

#include "../recordinglinkactions.h"
#include "../textrecorder.h"
#include "tests/base/support/cachedcontext.h"
#include "tests/base/support/photodecodes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace cvd;
using namespace cvd::gui;
using namespace itemtesting;

namespace {

// The desktop's opener of files, which writes down what it was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Files handed to the opener, in the order they were asked for. The test compares the whole
    // list, so an extra or repeated opening fails it just as a missing one does.
    QList<QUrl> urls;

public slots:
    // Qt finds this method by its name through the meta-object, given as the string "open" to
    // setUrlHandler. It must stay an invokable slot that takes one QUrl; a rename has to be made
    // in that string too, and the compiler won't tell.
    void open(const QUrl& url) { urls.append(url); }
};

// A track owner that counts the tracks it was told to drop.
class CountingOwner : public mmedia::MediaTrackOwner
{
public:
    // Counts calls and leaves the track alone, so the pointer it gets is never followed and may
    // belong to a track in any state.
    void onTrackDetached(mmedia::MediaTrackBase*) override { ++detached; }
    // Calls so far. mediaTracks expects exactly 1 after the item goes, which rules out a missing
    // notice and a second one alike.
    int detached = 0;
};

} // namespace

// Qt Test runs the private slots as test cases and pairs a slot named X with X_data by name,
// calling X once for each row of the table. Where sizes in pixels are expected, a test sets the
// scale before it makes its ItemFixture, so that messages, views and fonts are built at that
// scale. QVERIFY and QCOMPARE return from the slot on failure, which is why settings that outlive
// a test are put back by scope guards.
class TestHistoryItems : public QObject
{
    Q_OBJECT

private slots:
    // At scale 1 the box is at most 420 by 340 and at least 100 each way, and the minimum is
    // applied after the photo is fitted. 3000x1000 shrinks by 0.14 to 420x140, while 2000x100
    // would become 420x21 and is raised to 100. 1000x3000 is bound by its height: 340 tall and 113
    // wide. At 1.25 the limits grow to 525 and 125, and in a room of 300 the photo's 300x100 is
    // raised to 300x125.
    void photoBoxes_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<int>("available");
        QTest::addColumn<QSize>("box");
        QTest::newRow("small grows to the minimum") << 1.0f << QSize(50, 50) << 600 << QSize(100, 100);
        QTest::newRow("wide strip") << 1.0f << QSize(2000, 100) << 600 << QSize(420, 100);
        QTest::newRow("wide") << 1.0f << QSize(3000, 1000) << 600 << QSize(420, 140);
        QTest::newRow("tall") << 1.0f << QSize(1000, 3000) << 600 << QSize(113, 340);
        QTest::newRow("narrow and tall") << 1.0f << QSize(200, 3000) << 600 << QSize(100, 340);
        QTest::newRow("small at 1.25") << 1.25f << QSize(50, 50) << 600 << QSize(125, 125);
        QTest::newRow("wide at 1.25") << 1.25f << QSize(3000, 1000) << 600 << QSize(525, 175);
        QTest::newRow("narrow room at 1.25") << 1.25f << QSize(3000, 1000) << 300 << QSize(300, 125);
    }

    // The item is made straight on the message's media, with no row view around it, so the numbers
    // are the item's own layout and hold nothing of the bubble's padding.
    void photoBoxes()
    {
        QFETCH(float, scale);
        QFETCH(QSize, photo);
        QFETCH(int, available);
        QFETCH(QSize, box);
        useScale(scale);
        ItemFixture f;
        auto* message = f.message(f.user, 10, false, {}, photoMedia(photo.width(), photo.height()));
        HistoryPhoto item(static_cast<base::CVPhotoMedia*>(message->media()));
        // This call does the layout as well as returning the height. The next comparison reads the
        // width and height it left behind, so the two can't change places.
        QCOMPARE(item.resizeGetHeight(available), box.height());
        QCOMPARE(QSize(item.width(), item.height()), box);
    }

    // Here the widest box is 320 at scale 1. 480x270 shrinks by two thirds to 320x180, and in a
    // room of 200 its height of 112.5 is cut down to 112. At 1.25 the limit is 400, which gives
    // 225. The sticker is smaller than the minimum and grows to 100 times 1.25 each way.
    void giphyBoxes_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QSize>("gif");
        QTest::addColumn<bool>("sticker");
        QTest::addColumn<int>("available");
        QTest::addColumn<QSize>("box");
        QTest::newRow("fits the width") << 1.0f << QSize(480, 270) << false << 600 << QSize(320, 180);
        QTest::newRow("narrow room") << 1.0f << QSize(480, 270) << false << 200 << QSize(200, 112);
        QTest::newRow("small sticker") << 1.25f << QSize(50, 50) << true << 600 << QSize(125, 125);
        QTest::newRow("at 1.25") << 1.25f << QSize(480, 270) << false << 600 << QSize(400, 225);
    }

    void giphyBoxes()
    {
        QFETCH(float, scale);
        QFETCH(QSize, gif);
        QFETCH(bool, sticker);
        QFETCH(int, available);
        QFETCH(QSize, box);
        useScale(scale);
        ItemFixture f;
        // The third argument gives the animation a selected rendition, whose size the item reads.
        // The next test passes false there and gets none.
        auto* message =
            f.message(f.user, 11, false, {}, giphyMedia(gif.width(), gif.height(), true, sticker));
        HistoryGiphy item(static_cast<base::CVGiphyMedia*>(message->media()));
        item.resizeGetHeight(available);
        QCOMPARE(QSize(item.width(), item.height()), box);
    }

    void giphyWithoutRenditionTakesTheSmallestBox()
    {
        // No selected rendition: no size to read; the item keeps the minimum box and answers clicks.
        useScale(1.0f);
        ItemFixture f;
        auto* message = f.message(f.user, 12, false, {}, giphyMedia(0, 0, false));
        auto* gif = static_cast<base::CVGiphyMedia*>(message->media());
        // Makes sure of the case under test: were a rendition selected after all, the sizes below
        // would be checked against something else.
        QVERIFY(gif->selectedResource() == nullptr);
        HistoryGiphy item(gif);
        QCOMPARE(item.resizeGetHeight(600), 100);
        QCOMPARE(item.width(), 100);
        base::LinkPtr link;
        QVERIFY(item.hitTest(50, 50, link));
        QVERIFY(link);
        // One pixel past the box of 100, so the click area ends with the box and does not run on
        // over the 600 that were available.
        QVERIFY(!item.hitTest(101, 50, link));
    }

    // A document with a thumbnail is laid out as a picture. 1000x500 in a room of 300 becomes
    // 300x150, and a 50x50 thumbnail grows to the minimum of 100, or 125 at the larger scale.
    void documentBoxes_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QSize>("thumb");
        QTest::addColumn<int>("available");
        QTest::addColumn<QSize>("box");
        QTest::newRow("image thumbnail") << 1.0f << QSize(1000, 500) << 300 << QSize(300, 150);
        QTest::newRow("small thumbnail") << 1.0f << QSize(50, 50) << 300 << QSize(100, 100);
        QTest::newRow("small thumbnail at 1.25") << 1.25f << QSize(50, 50) << 300 << QSize(125, 125);
    }

    void documentBoxes()
    {
        QFETCH(float, scale);
        QFETCH(QSize, thumb);
        QFETCH(int, available);
        QFETCH(QSize, box);
        useScale(scale);
        ItemFixture f;
        auto* message = f.message(f.user, 13, false, {}, documentMedia("image/png", "a.png", thumb));
        // The item is taken from the view instead of being made here, so the cast also checks that
        // a document of this type gets a HistoryDocument and not another kind of item.
        auto* item = dynamic_cast<HistoryDocument*>(f.view(message)->media());
        QVERIFY(item != nullptr);
        item->resizeGetHeight(available);
        QCOMPARE(QSize(item->width(), item->height()), box);
    }

    // Without a thumbnail size the document is a plain file row, 40 high at scale 1. A name longer
    // than the row must not widen it: the width stays at the 200 it was given.
    void fileRowStaysInItsWidth()
    {
        useScale(1.0f);
        ItemFixture f;
        auto* message =
            f.message(f.user, 14, false, {},
                      documentMedia("application/pdf",
                                    "a very long file name that cannot fit into the bubble at all.pdf", {}));
        auto* item = dynamic_cast<HistoryDocument*>(f.view(message)->media());
        QVERIFY(item != nullptr);
        QCOMPARE(item->resizeGetHeight(200), 40);
        QCOMPARE(item->width(), 200);
        // The fixture's document is 4096 bytes large, and the row's status is that size in words.
        // The expected text comes from the same formatter, so a change of its wording does not
        // break this test.
        QCOMPARE(item->statusText(), base::formatFileSize(4096));
    }

    // The column rowHeight is a lower bound for the height of the first tile and not its exact
    // value, since a row is stretched to the full width after its tiles are chosen. firstRow is
    // how many tiles share the top row.
    void galleryRows_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("photos");
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("firstRow");
        QTest::newRow("one photo") << 1.0f << 1 << 600 << 110 << 1;
        QTest::newRow("eight photos in 300") << 1.0f << 8 << 300 << 43 << 5;
        QTest::newRow("two photos at 1.25") << 1.25f << 2 << 600 << 125 << 2;
    }

    void galleryRows()
    {
        // Square photos in justified rows: a row takes tiles while it stays at least the row
        // height tall, and every row, the last one too, spans the gallery's width.
        QFETCH(float, scale);
        QFETCH(int, photos);
        QFETCH(int, available);
        QFETCH(int, rowHeight);
        QFETCH(int, firstRow);
        useScale(scale);
        ItemFixture f;
        auto* message =
            f.message(f.group, 15, false, {}, galleryMedia(QList<QSize>(photos, QSize(200, 200))));
        auto* item = dynamic_cast<HistoryPhotoGallery*>(f.view(message)->media());
        QVERIFY(item != nullptr);
        item->resizeGetHeight(available);
        // The gallery is capped at 420 scaled pixels: 420 of the 600 offered at scale 1, all of
        // 300, and 525 of 600 at 1.25.
        QCOMPARE(item->width(), qMin(available, historyPx(420)));
        int inFirstRow = 0;
        for (int i = 0; i < photos; ++i) {
            const QRect tile = item->tileRect(i);
            // Holds for each tile, so rounding in the stretching of a row may not push a tile over
            // the gallery's edge.
            QVERIFY(QRect(0, 0, item->width(), item->height()).contains(tile));
            // A tile at top 0 belongs to the first row, so counting these tiles gives that row's
            // length without asking the item for its rows.
            inFirstRow += tile.top() == 0 ? 1 : 0;
            // A row ends at the last photo or where the next tile starts at another top. The first
            // condition also keeps tileRect from being asked for a tile past the end.
            const bool lastInRow = i + 1 == photos || item->tileRect(i + 1).top() != tile.top();
            if (lastInRow) {
                // QRect's right edge is left + width - 1, so a tile that ends a gallery 300 wide
                // has its right at 299. Pixels lost to rounding along the row must be made up by
                // its end.
                QCOMPARE(tile.right(), item->width() - 1);
            } else {
                // Neighbours in one row share one height, otherwise the row would have a ragged
                // bottom edge.
                QCOMPARE(item->tileRect(i + 1).height(), tile.height());
            }
        }
        QCOMPARE(inFirstRow, firstRow);
        QVERIFY(item->tileRect(0).height() >= rowHeight);
        // The last tile ends at the gallery's bottom, so the item reports no spare height below
        // its rows.
        QCOMPARE(item->tileRect(photos - 1).bottom(), item->height() - 1);
    }

    void galleryOfPhotosWithoutSizes()
    {
        // A photo without sizes has no largest size: its tile is square and painting draws nothing.
        useScale(1.0f);
        ItemFixture f;
        // The empty QSize makes the photo without sizes and the second photo is an ordinary one,
        // so the two meet in one layout.
        auto* message = f.message(f.group, 16, false, {}, galleryMedia({QSize(), QSize(300, 200)}));
        HistoryMessageView* view = f.view(message);
        auto* item = dynamic_cast<HistoryPhotoGallery*>(view->media());
        QVERIFY(item != nullptr);
        QCOMPARE(item->photos().size(), 2);
        QImage image(500, 400, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Painting comes before the hit tests, so the photo without an image has been through a
        // whole paint of the row by the time its tile is asked for.
        view->paint(painter, 0, 0, {});
        base::LinkPtr link;
        QVERIFY(item->hitTest(item->tileRect(0).center().x(), item->tileRect(0).center().y(), link));
        // The index tells which photo was hit. The photo without sizes keeps its place as number 0
        // and the other stays number 1, so a click opens the right one.
        QCOMPARE(static_cast<base::HistoryPhotoGalleryLink*>(link.data())->index(), 0);
        QVERIFY(item->hitTest(item->tileRect(1).center().x(), item->tileRect(1).center().y(), link));
        QCOMPARE(static_cast<base::HistoryPhotoGalleryLink*>(link.data())->index(), 1);
    }

    void aLayoutOfPhotosAsksNoRepaint_data()
    {
        QTest::addColumn<bool>("gallery");
        QTest::newRow("a photo") << false;
        QTest::newRow("a gallery") << true;
    }

    // Laid out again, at its width or another, a photo whose load has not moved asks no repaint of
    // its row.
    void aLayoutOfPhotosAsksNoRepaint()
    {
        QFETCH(bool, gallery);
        useScale(1.0f);
        ItemFixture f;
        auto* message =
            f.message(f.group, 18, false, {},
                      gallery ? galleryMedia({QSize(300, 200), QSize(200, 300)}) : photoMedia(800, 600));
        HistoryMessageView* view = f.view(message);
        // Takes and drops the repaints asked for while the row was made, so what the last line
        // reads comes from the two layouts below alone.
        f.group->takeChangedItems();
        view->resizeWithComponents(500);
        view->resizeWithComponents(340);
        QVERIFY(f.group->takeChangedItems().isEmpty());
    }

    // A gallery may change the painter for its own drawing but must hand it back as it was, since
    // the row goes on painting with it.
    void galleryKeepsThePaintersClip()
    {
        useScale(1.0f);
        ItemFixture f;
        auto* message = f.message(f.group, 17, false, {}, galleryMedia({QSize(300, 200), QSize(200, 300)}));
        HistoryMessageView* view = f.view(message);
        QImage image(500, 400, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Smaller than the 500x400 image, so a clip that was dropped or replaced by the whole
        // image can be told from the one set here.
        const QRect clip(0, 0, 480, 390);
        painter.setClipRect(clip);
        // Switched off explicitly, so that a gallery that turned smoothing on and left it on would
        // show in the last check.
        painter.setRenderHint(QPainter::Antialiasing, false);
        view->media()->paint(painter, 10, 10);
        QVERIFY(painter.hasClipping());
        // The bounding rectangle is given in the painter's current coordinates, so a shift to (10,
        // 10) left behind by the item would fail here too, not just a changed clip.
        QCOMPARE(painter.clipBoundingRect().toRect(), clip);
        QVERIFY(!painter.testRenderHint(QPainter::Antialiasing));
    }

    // The widths are thirds of 280 rounded down: 93 for one, 186 for two and 280 for all three. A
    // label takes the narrowest of them that holds it, and one too long even for 280 still gets no
    // more than that.
    void inlineChoiceTileWidths_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("expected");
        // 300 available: the tiles get 280, widened to 93, 186 or 280.
        QTest::newRow("short") << QStringLiteral("OK") << 93;
        QTest::newRow("medium") << QStringLiteral("Show me the details") << 186;
        QTest::newRow("long") << QStringLiteral(
                                     "A label that is far longer than the whole width of the bubble")
                              << 280;
    }

    void inlineChoiceTileWidths()
    {
        QFETCH(QString, label);
        QFETCH(int, expected);
        useScale(1.0f);
        ItemFixture f;
        // One list holding one label makes a keyboard of one row with one button, so tile 0 has no
        // neighbour to share its width with.
        auto* message = f.message(f.user, 18, false, QStringLiteral("Pick"), keyboardMedia({{label}}));
        auto* item = dynamic_cast<HistoryInlineChoice*>(f.view(message)->media());
        QVERIFY(item != nullptr);
        item->resizeGetHeight(300);
        QCOMPARE(item->tileRect(0).width(), expected);
    }

    // The link needs both the switch and a business account. Each of the last two rows takes away
    // one of these, so a view that looked at just one of them would fail.
    void anonymousSenderLink_data()
    {
        QTest::addColumn<bool>("feature");
        QTest::addColumn<bool>("business");
        QTest::addColumn<bool>("linked");
        QTest::newRow("business, switch on") << true << true << true;
        QTest::newRow("business, switch off") << false << true << false;
        QTest::newRow("regular, switch on") << true << false << false;
    }

    // A message of a business anonymous user links its sender to the user's business profile
    // while the switch is on; otherwise its sender links nowhere.
    void anonymousSenderLink()
    {
        QFETCH(bool, feature);
        QFETCH(bool, business);
        QFETCH(bool, linked);
        config::overrideFeature(config::Feature::BusinessProfileView, feature);
        // The override outlasts this test, so it is cleared with std::nullopt on the way out, also
        // when a check returns early. Without that the later tests would run with the switch of
        // the last row.
        const auto restore =
            qScopeGuard([] { config::overrideFeature(config::Feature::BusinessProfileView, std::nullopt); });
        ItemFixture f;
        auto participant = tl::Ptr<tl::anonymous::TL_anonymousUser>::create();
        participant->id = 9001;
        participant->name = QStringLiteral("Guest Doctor");
        if (business) {
            participant->accountType = tl::Ptr<tl::TL_accountTypeBusiness>::create();
        } else {
            participant->accountType = tl::Ptr<tl::TL_accountTypeRegular>::create();
        }
        // The user goes in as schema data and comes back from the model by its id, which is the
        // same 9001 in both places, so the message gets the model's own object for a sender.
        f.model()->addAnonymousUsers({participant});
        cvd::base::anonymous::CVAnonymousUser* user = f.model()->anonymousUser(9001);
        QVERIFY(user != nullptr);
        auto* message = f.message(f.group, 30, false, QStringLiteral("Hello"));
        // The sender is changed before the view is made, so the view is built on the anonymous
        // user and not on the fixture's usual sender.
        message->setSender(user);
        HistoryMessageView* view = f.view(message);
        const cvd::base::LinkPtr link = view->senderLink();
        QCOMPARE(bool(link), linked);
        // Where no link is expected there is no kind to read, and following the empty pointer
        // would crash the run.
        if (link) {
            QCOMPARE(link->kind(), base::LinkKind::AnonymousUser);
        }
    }

    // The keyboard has two rows, Yes and No above Site, so the tiles are numbered 0, 1 and 2
    // across the rows. The leading ~ makes the fixture's button a link.
    void keyboardButtonsSendTheirIds()
    {
        useScale(1.0f);
        ItemFixture f;
        RecordingActions actions;
        LinkActions::install(&actions);
        auto* message =
            f.message(f.user, 19, false, QStringLiteral("Pick"), keyboardMedia({{"Yes", "No"}, {"~Site"}}));
        HistoryMessageView* view = f.view(message);
        auto* item = dynamic_cast<HistoryInlineChoice*>(view->media());
        QVERIFY(item != nullptr);
        QCOMPARE(item->tileCount(), 3);
        // The third button starts a row of its own as the markup asks, even where all three might
        // fit side by side.
        QCOMPARE(item->tileRect(2).top() > item->tileRect(0).top(), true);
        for (int tile : {1, 2}) {
            // A press and a release at the same point make a click. Both are in the item's own
            // coordinates here, as no row stands between.
            const QPoint at = item->tileRect(tile).center();
            item->mousePress(at);
            item->mouseRelease(at);
        }
        LinkActions::install(nullptr);
        // The link button has no id: its click sends nothing.
        QCOMPARE(actions.calls, (QStringList{QStringLiteral("button 7 7 19 42")}));
    }

    void mediaTakesThePointerInItsOwnCoordinates()
    {
        // The row hands its media the pointer relative to the media, as its hit test does.
        useScale(1.0f);
        // Goes through the row's mouse methods, unlike the test before, which calls the item. A
        // row that passed its own coordinates on would press beside the button and record nothing.
        ItemFixture f;
        RecordingActions actions;
        LinkActions::install(&actions);
        HistoryMessageView* keyboard =
            f.view(f.message(f.user, 37, false, QStringLiteral("Pick"), keyboardMedia({{"Yes", "No"}})));
        auto* choice = dynamic_cast<HistoryInlineChoice*>(keyboard->media());
        QVERIFY(choice != nullptr);
        // The position of the media within the row plus the tile's centre within the media gives
        // the point in the row's coordinates.
        const QPoint no = keyboard->mediaPosition() + choice->tileRect(1).center();
        keyboard->mouseMove(no);
        keyboard->mousePress(no);
        keyboard->mouseRelease(no);
        LinkActions::install(nullptr);
        // The number 37 is the id of this message; the rest matches the call recorded for the
        // message 19 above, as the same button was clicked.
        QCOMPARE(actions.calls, (QStringList{QStringLiteral("button 7 7 37 42")}));

        HistoryMessageView* album =
            f.view(f.message(f.group, 38, false, {}, galleryMedia({QSize(300, 200), QSize(200, 300)})));
        auto* gallery = dynamic_cast<HistoryPhotoGallery*>(album->media());
        QVERIFY(gallery != nullptr);
        album->mouseMove(album->mediaPosition() + gallery->tileRect(1).center());
        QCOMPARE(gallery->hoveredTile(), 1);
        // QPoint() is (0, 0), the row's corner, which lies on no tile. The hovered tile must fall
        // back to -1 there, or the highlight would stay after the pointer has left.
        album->mouseMove(QPoint());
        QCOMPARE(gallery->hoveredTile(), -1);
    }

    // The bar stays up while the video is paused or the pointer is over the bar itself. Over the
    // rest of the picture it lasts for less than 1000 ms after the last move: at 999 it shows, at
    // 1000 it is gone. elapsed is the time between the move and the check.
    void videoSeekBar_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<bool>("shown");
        QTest::newRow("paused") << true << "none" << qint64(0) << true;
        QTest::newRow("playing, no pointer") << false << "none" << qint64(0) << false;
        QTest::newRow("playing, just moved over the picture") << false << "top" << qint64(999) << true;
        QTest::newRow("playing, still over the picture") << false << "top" << qint64(1000) << false;
        QTest::newRow("playing, over the bar") << false << "bottom" << qint64(5000) << true;
    }

    // The box of the small video is taller than its thumbnail, 150 against 96, and the second
    // video fills its box exactly. placeholder says whether the box's own colour is what shows
    // near its bottom.
    void aThumbnailFillsItsBoxOrLiesOnIt_data()
    {
        QTest::addColumn<QSize>("thumb");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("small video, short of the box") << QSize(160, 96) << QSize(160, 150) << true;
        QTest::newRow("video that fills its box") << QSize(320, 180) << QSize(320, 180) << false;
    }

    // A video's thumbnail smaller than its box in one direction lies centred on the box's
    // placeholder, so the time painted over the box's corner sits on the box, not under the
    // picture beside the chat's background.
    void aThumbnailFillsItsBoxOrLiesOnIt()
    {
        QFETCH(QSize, thumb);
        QFETCH(QSize, box);
        QFETCH(bool, placeholder);
        useScale(1.0f);
        ItemFixture f;
        // The fixture's document has no video attribute, so one is added to the schema here,
        // before the message is made from it. The casts are needed because the fields hold the
        // schema's base types.
        auto media = documentMedia("video/x-msvideo", "Sunrise.avi", thumb);
        auto clip = tl::Ptr<tl::TL_documentAttributeVideo>::create();
        clip->duration = 4;
        // The video has the size of its thumbnail, so the box follows from one size and the two
        // can't disagree on the shape.
        clip->w = thumb.width();
        clip->h = thumb.height();
        media.dynamicCast<tl::TL_messageMediaDocument>()
            ->document.dynamicCast<tl::TL_document>()
            ->attributes.append(clip);
        HistoryMessageView* view = f.view(f.message(f.user, 40, true, {}, media));
        view->resizeGetHeight(600);
        QCOMPARE(QSize(view->media()->width(), view->media()->height()), box);
        const QColor background(230, 235, 240);
        QImage image(700, view->height(), QImage::Format_ARGB32);
        // The image is filled anew each time, so nothing of the first paint can remain under the
        // second. The background is unlike both the placeholder and the thumbnail, so a point
        // outside the box would be noticed.
        const auto paint = [&] {
            image.fill(background);
            QPainter painter(&image);
            view->paint(painter, 0, 0, {});
        };
        // The thumbnail is decoded apart from the painting. The first paint sets the decode going,
        // the wait lets it end, and the second paint has the picture to draw; with a single paint
        // the checks below could see the placeholder in both rows.
        paint();
        waitForPhotoDecodes();
        paint();
        const QPoint at = view->mediaPosition();
        // Beside the picture's bottom edge, left of the time.
        const QColor below = image.pixelColor(at + QPoint(box.width() / 4, box.height() - 4));
        QCOMPARE(below, placeholder ? guiStyle().color(ColorSlot::PlaceholderBackground).color()
                                    : QColor(60, 120, 200));
        // The picture is centred on its box.
        const QColor middle = image.pixelColor(at + QPoint(box.width() / 4, box.height() / 2));
        QCOMPARE(middle, QColor(60, 120, 200));
    }

    // Checks the item's own answer and the painted pixels together, so that the bar's state and
    // its painting can't drift apart.
    void videoSeekBar()
    {
        QFETCH(bool, paused);
        QFETCH(QString, pointer);
        QFETCH(qint64, elapsed);
        QFETCH(bool, shown);
        useScale(1.0f);
        ItemFixture f;
        HistoryMessageView* view =
            f.view(f.message(f.user, 39, false, {}, documentMedia("video/mp4", "clip.mp4", QSize(320, 180))));
        auto* item = dynamic_cast<HistoryDocument*>(view->media());
        QVERIFY(item != nullptr);
        const QSharedPointer<mmedia::MediaTrack> track = item->mediaTrack();
        QVERIFY(track);
        // Set to playing first, so that the picture taken as hidden has no bar in it. The row's
        // real state is set after that picture has been taken.
        track->setState(mmedia::MediaTrackBase::Playing);
        item->resizeGetHeight(300);
        // The band of the bar at the video's bottom, where the caption never reaches.
        const auto paintRow = [view, item] {
            // Paints the whole row and cuts out the strip where the bar belongs, so changes
            // elsewhere in the row, such as a hover effect on the text, do not count as the bar.
            QImage image(view->width(), view->height(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            view->paint(painter, 0, 0, {});
            const int bar = historyPx(HistoryDocument::ControlsHeight);
            return image.copy(
                QRect(view->mediaPosition() + QPoint(0, item->height() - bar), QSize(item->width(), bar)));
        };
        const QImage hidden = paintRow();
        track->setState(paused ? mmedia::MediaTrackBase::Paused : mmedia::MediaTrackBase::Playing);
        // A clock the test moves by hand. The view reads it through the reference, so the edge
        // between 999 and 1000 ms is met exactly and the test never waits.
        qint64 now = 10000;
        // Must come before the move below, which is stamped with this clock. Stamped with the real
        // time, it could not be compared with the 10000 and more the test uses.
        view->setClock([&now] { return now; });
        if (pointer != "none") {
            // 10 down from the top is on the picture, 5 up from the bottom is within the bar.
            const int y = pointer == "top" ? 10 : item->height() - 5;
            view->mouseMove(view->mediaPosition() + QPoint(item->width() / 2, y));
        }
        // Time passes after the move: for the row of 999 the check runs at 10999 against a move at
        // 10000.
        now += elapsed;
        QCOMPARE(item->isSeekBarShown(), shown);
        QCOMPARE(paintRow() != hidden, shown);
        // The bar is no part of the picture's click area while the video plays or pauses.
        base::LinkPtr link;
        // Holds for rows where the bar is hidden too, so a click near the bottom does not change
        // its meaning with the bar's coming and going.
        QVERIFY(!item->hitTest(item->width() / 2, item->height() - 5, link));
        QVERIFY(item->hitTest(item->width() / 2, 10, link));
    }

    // Checked items are sent when the submit button is clicked, not when they are ticked. The
    // clicks on the tiles themselves record no call.
    void multiChoiceSubmitsTheCheckedItems()
    {
        useScale(1.0f);
        ItemFixture f;
        RecordingActions actions;
        LinkActions::install(&actions);
        auto* message = f.message(f.group, 20, false, QStringLiteral("Choose"),
                                  multiChoiceMedia({"Red", "Green", "Blue"}));
        HistoryMessageView* view = f.view(message);
        auto* item = dynamic_cast<HistoryInlineChoice*>(view->media());
        QVERIFY(item != nullptr);
        const QPoint submit = item->submitRect().center();
        // The first click comes with nothing checked. It is sent all the same, with an empty list
        // after the message's id 20.
        item->mousePress(submit);
        item->mouseRelease(submit);
        // The third tile is checked before the first, yet the answer reads c1,c3: the ids go out
        // in the order of the tiles, not of the clicks.
        for (int tile : {2, 0}) {
            item->mousePress(item->tileRect(tile).center());
            item->mouseRelease(item->tileRect(tile).center());
        }
        item->mousePress(submit);
        item->mouseRelease(submit);
        LinkActions::install(nullptr);
        QCOMPARE(actions.calls,
                 (QStringList{QStringLiteral("choice 30 7 20 "), QStringLiteral("choice 30 7 20 c1,c3")}));
        base::LinkPtr link;
        QVERIFY(item->hitTest(submit.x(), submit.y(), link));
        // A tile takes presses but offers no link, so unlike the submit button it is no target for
        // the hit test.
        QVERIFY(!item->hitTest(item->tileRect(0).center().x(), item->tileRect(0).center().y(), link));
    }

    // A position is valid from -90 to 90 in latitude and up to 180 in longitude, the bounds being
    // part of it. A valid one is shown with four decimals, so 55.75 reads 55.7500; one out of
    // range gets a fixed text and no link.
    void locationsAndContacts_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("linked");
        QTest::newRow("valid") << 55.75 << 37.6173 << QStringLiteral("55.7500, 37.6173") << true;
        QTest::newRow("latitude out of range") << 95.0 << 10.0 << QStringLiteral("invalid position") << false;
        QTest::newRow("bounds included") << -90.0 << 180.0 << QStringLiteral("-90.0000, 180.0000") << true;
    }

    void locationsAndContacts()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, label);
        QFETCH(bool, linked);
        useScale(1.0f);
        ItemFixture f;
        auto* message = f.message(f.user, 21, false, {}, geoMedia(latitude, longitude));
        auto* item = dynamic_cast<HistoryGeoPoint*>(f.view(message)->media());
        QVERIFY(item != nullptr);
        QCOMPARE(item->label().text(), label);
        QCOMPARE(item->height(), 40);
        base::LinkPtr link;
        // The result of the hit test itself must follow the validity: an invalid position is no
        // target at all, not a target with an empty link.
        QCOMPARE(item->hitTest(5, 5, link), linked);
    }

    // The phone goes before the email when a contact has both. With neither, the second line is
    // empty and the contact can still be clicked.
    void contactShowsPhoneOrEmail_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("detail");
        QTest::newRow("phone") << QStringLiteral("+100") << QStringLiteral("c@d.invalid")
                               << QStringLiteral("+100");
        QTest::newRow("email") << QString() << QStringLiteral("c@d.invalid") << QStringLiteral("c@d.invalid");
        QTest::newRow("neither") << QString() << QString() << QString();
    }

    void contactShowsPhoneOrEmail()
    {
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QString, detail);
        useScale(1.0f);
        ItemFixture f;
        auto* message = f.message(f.user, 22, false, {}, contactMedia(phone, email));
        HistoryMessageView* view = f.view(message);
        auto* item = dynamic_cast<HistoryContact*>(view->media());
        QVERIFY(item != nullptr);
        QCOMPARE(item->detail().text(), detail);
        QCOMPARE(item->text(), QStringLiteral("Carol Dunn"));
        base::LinkPtr link;
        QVERIFY(item->hitTest(1, 1, link));
        // The view lets go of its media here. This is the last step because item must not be used
        // once its view has dropped it.
        view->setMedia(nullptr);
    }

    // A landscape image is shown large, 393 wide, and its height follows: 393 times 630 / 1200 is
    // 206. Square and portrait images get a small square of 90 whatever their own shape, so a tall
    // one can't stretch the preview.
    void webpageImageModes_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("landscape") << QSize(1200, 630) << int(HistoryWebpage::LargeImage) << QSize(393, 206);
        QTest::newRow("square") << QSize(200, 200) << int(HistoryWebpage::SmallImage) << QSize(90, 90);
        QTest::newRow("portrait") << QSize(600, 1200) << int(HistoryWebpage::SmallImage) << QSize(90, 90);
    }

    void webpageImageModes()
    {
        QFETCH(QSize, image);
        QFETCH(int, mode);
        QFETCH(QSize, shown);
        useScale(1.0f);
        ItemFixture f;
        auto* message =
            f.message(f.user, 23, false, QStringLiteral("see https://news.invalid"), webpageMedia(image));
        HistoryMessageView* view = f.view(message);
        auto* item = dynamic_cast<HistoryWebpage*>(view->media());
        QVERIFY(item != nullptr);
        // The sizes in the table belong to this width of 400; a large image changes with it.
        item->resizeGetHeight(400);
        QCOMPARE(item->imageMode(), mode);
        QCOMPARE(item->imageSize(), shown);
        QVERIFY(!item->isAboveText());
    }

    void voiceMessageControl()
    {
        useScale(1.0f);
        ItemFixture f;
        auto* message = f.message(f.user, 24, false, {}, audioMedia(75));
        HistoryMessageView* view = f.view(message);
        auto* item = dynamic_cast<HistoryAudio*>(view->media());
        QVERIFY(item != nullptr);
        QCOMPARE(item->height(), 40);
        QCOMPARE(item->timeLine(), QStringLiteral("00:00 / 01:15"));
        base::LinkPtr link;
        // The button is a circle and not its 40x40 square. The corner (39, 39) is about 27 from
        // the centre (20, 20) and misses, while (20, 39) is 19 from it and hits.
        QVERIFY(!item->hitTest(39, 39, link));
        QVERIFY(item->hitTest(20, 39, link));
        QCOMPARE(link, item->link());
        const QSharedPointer<mmedia::MediaTrack> track = item->mediaTrack();
        QVERIFY(track->isValid());
        // Asked again, the item returns the track it already made. A new one each time would lose
        // the position and state of the one that plays.
        QCOMPARE(item->mediaTrack(), track);
        // Positions are in milliseconds while the duration of the message is given in seconds:
        // 42000 reads 00:42, and 75 reads 01:15. The time line reads the track afresh, with no new
        // layout in between.
        track->setPosition(42000);
        QCOMPARE(item->timeLine(), QStringLiteral("00:42 / 01:15"));
    }

    // A video document's track takes its kind from the probe of its downloaded file, which runs
    // off the GUI thread: the bytes here play nothing, only the probe's answer tells. The document
    // reads a file it finds when made; a track made before that reads the file itself. A file whose
    // picture does not play is a song when its sound does, and otherwise a file the row's click
    // opens with the desktop's opener, being a video.
    void documentTrackFollowsTheFileProbe_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<bool>("byTheTrack");
        QTest::addColumn<int>("kind");
        // Kept as int because the table's column is of that type, which spares the enum a
        // registration with Qt's type system.
        const int animation = mmedia::MediaTrackBase::GifLikeVideo;
        const int video = mmedia::MediaTrackBase::Video;
        const int song = mmedia::MediaTrackBase::Audio;
        const int none = mmedia::MediaTrackBase::Unset;
        QTest::newRow("short silent MP4") << "video/mp4" << true << true << false << false << animation;
        QTest::newRow("MP4 with sound") << "video/mp4" << true << false << true << false << video;
        // An animation counts as one in MP4 alone: the same probe answer for another type gives an
        // ordinary video.
        QTest::newRow("animation not in MP4") << "video/webm" << true << true << false << false << video;
        QTest::newRow("short silent MP4, read by the track")
            << "video/mp4" << true << true << false << true << animation;
        QTest::newRow("MP4 with sound, read by the track")
            << "video/mp4" << true << false << true << true << video;
        QTest::newRow("sound alone in MP4") << "video/mp4" << false << false << true << false << song;
        QTest::newRow("sound alone in MP4, read by the track")
            << "video/mp4" << false << false << true << true << song;
        QTest::newRow("neither picture nor sound")
            << "video/x-msvideo" << false << false << false << false << none;
        // However short, a clip the document read plays.
        QTest::newRow("MP4 with sound of 0.4 s") << "video/mp4" << true << false << true << false << video;
    }

    void documentTrackFollowsTheFileProbe()
    {
        QFETCH(QString, mime);
        QFETCH(bool, picture);
        QFETCH(bool, animated);
        QFETCH(bool, sound);
        QFETCH(bool, byTheTrack);
        QFETCH(int, kind);
        // Written on the thread that runs the probe and read by the test at the end, hence atomic.
        // It also shows at the end whether the probe ran at all.
        std::atomic<QThread*> probeThread = nullptr;
        // Replaces just the last of the four probes, the one for videos, and leaves the others
        // empty. The answer is built from the row's columns and does not depend on the file's
        // bytes.
        base::MediaProbe::setProbes(
            {{}, {}, {}, [&](const QString&) {
                 probeThread = QThread::currentThread();
                 base::VideoAttributes attributes;
                 // Without a picture the first frame stays null and the size stays as the
                 // attributes start out, which is how the reader tells a file whose picture does
                 // not play.
                 if (picture) {
                     attributes.firstFrame = QImage(320, 180, QImage::Format_RGB32);
                     attributes.firstFrame.fill(Qt::darkGreen);
                     attributes.width = 320;
                     attributes.height = 180;
                 }
                 // The row's name picks the duration: the one that contains "0.4 s" gets 400 ms
                 // and the others 2000. Renaming that row would quietly turn it into a clip of
                 // ordinary length.
                 attributes.durationMs = QByteArray(QTest::currentDataTag()).contains("0.4 s") ? 400 : 2000;
                 attributes.animated = animated;
                 attributes.hasAudio = sound;
                 return attributes;
             }});
        // The probe captures this test's locals by reference, so it must not stay installed after
        // them. Declared before the context, the guard runs after the context has been destroyed.
        const auto restore = qScopeGuard([] { base::MediaProbe::setProbes({}); });
        CachedContext context;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clip.avi"));
        // The length of 16 is given to QByteArray because the text has zero bytes in it: 4 for
        // RIFF, 4 zeros and 8 for the rest. Without a length the array would end after the first
        // 4.
        QFile file(path);
        // An AVI's start, a video by its name and content, which plays nothing.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray("RIFF\0\0\0\0AVI LIST", 16)) > 0);
        file.close();
        auto schema = tl::Ptr<tl::TL_document>::create();
        schema->id = 9301;
        schema->mimeType = mime;
        schema->size = 8;
        schema->doctype = tl::Ptr<tl::TL_documentTypeFile>::create();
        schema->thumb = tl::Ptr<tl::TL_photoSizeEmpty>::create();
        // The order decides who reads the file. With its path in the cache before the document is
        // made, the document finds the file and has it probed itself.
        if (!byTheTrack) {
            context.cache.setDocumentPath(9301, path);
        }
        auto* document = static_cast<base::CVDocumentMediaVideo*>(context.model()->addDocument(schema));
        QVERIFY(document != nullptr && document->kind() == base::CVDocumentMedia::Video);
        if (byTheTrack) {
            // The document already exists and found no file, so the path added now is left for the
            // track to read.
            context.cache.setDocumentPath(9301, path);
        } else {
            // The answer comes from another thread through the event loop, so the check is
            // repeated while events are processed. Once it is in, a picture makes a video, sound
            // alone makes an audio, and neither makes an ordinary file.
            QTRY_VERIFY(document->hasFileAttributes());
            QCOMPARE(document->kind(), int(picture ? base::CVDocumentMedia::Video
                                           : sound ? base::CVDocumentMedia::Audio
                                                   : base::CVDocumentMedia::Other));
        }

        // Made after the document's own reading has ended in the rows where it has one, so the
        // item starts from the final kind.
        HistoryDocument item(document);
        const QSharedPointer<mmedia::MediaTrack> track = item.mediaTrack();
        if (kind == mmedia::MediaTrackBase::Unset) {
            // No dead click: the row opens the file.
            QVERIFY(!track);
            QVERIFY(!item.isPlayable());
            UrlRecorder opener;
            // The handler applies to the whole process. The guard below is declared after opener
            // and so runs before opener is destroyed, which keeps Qt from calling a dead object.
            QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
            const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
            // The handler runs within this call, so the list can be compared right after it
            // without waiting.
            item.link()->onClick();
            QCOMPARE(opener.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
            // Without a track there is nothing left to check in this row, and the lines below
            // would follow an empty pointer.
            return;
        }
        QVERIFY(track);
        QCOMPARE(track->filePath(), path);
        if (byTheTrack) {
            // Until the file is read, a video without sound.
            QVERIFY(track->isVideo());
            QCOMPARE(track->kind(), int(mmedia::MediaTrackBase::Video));
            QVERIFY(!track->hasAudio());
        }
        // Kind and sound are awaited together, as both come with the probe's answer. For MP4 with
        // sound read by the track the kind is right from the start, and the sound alone shows that
        // the file has been read.
        QTRY_VERIFY(track->kind() == kind && track->hasAudio() == sound);
        if (!byTheTrack) {
            QVERIFY(track->isValid());
        }
        // A song plays in the audio bar, not in its row.
        QCOMPARE(track->isVideo(), picture);
        // The first half makes sure the probe was called; without it a probe that never ran would
        // pass for one that ran elsewhere.
        QVERIFY(probeThread != nullptr && probeThread != QThread::currentThread());
    }

    // Follows two tracks from their making to the end of their item. The test keeps its own shared
    // pointer, so the track outlives the item and can be asked what it knows afterwards.
    void mediaTracks()
    {
        useScale(1.0f);
        ItemFixture f;
        auto* silent = f.message(f.user, 25, false, {}, audioMedia(0));
        auto* item = dynamic_cast<HistoryAudio*>(f.view(silent)->media());
        // A track is made when it is first asked for and takes the next id then. Asking for this
        // one before the other is what makes the ids differ by 1; a track made in between would
        // break that.
        const QSharedPointer<mmedia::MediaTrack> first = item->mediaTrack();
        auto* timed = f.message(f.user, 26, false, {}, audioMedia(9));
        auto* other = dynamic_cast<HistoryAudio*>(f.view(timed)->media());
        const QSharedPointer<mmedia::MediaTrack> second = other->mediaTrack();
        QCOMPARE(second->id(), first->id() + 1);
        // The message of 0 seconds gives a track that is not valid, the one of 9 seconds a valid
        // one.
        QVERIFY(!first->isValid());
        QVERIFY(second->isValid());
        QCOMPARE(second->kind(), int(mmedia::MediaTrackBase::Audio));
        QCOMPARE(second->mediaId(), other->mediaId());
        QVERIFY(second->isNotDocument());
        CountingOwner owner;
        second->setOwner(&owner);
        // The last view made is the one of the 9 second message. Dropping its media ends the item,
        // so from here on the test uses second and no longer other.
        f.views.back()->setMedia(nullptr);
        QCOMPARE(owner.detached, 1);
        // The track must forget its item, as it would otherwise point to a destroyed one. Its id
        // of the media goes back to 0 and it no longer counts as downloaded.
        QVERIFY(second->historyMedia() == nullptr);
        QCOMPARE(second->mediaId(), 0);
        QVERIFY(!second->isDownloaded());
    }

    // A plain text document with a caption is shown as a long message: the caption is the preview,
    // and a line with three dots tells that there is more.
    void longMessageIsOneClickTarget()
    {
        useScale(1.0f);
        ItemFixture f;
        auto* message =
            f.message(f.user, 27, false, {}, documentMedia("text/plain", "long.txt", {}, "The first part"));
        auto* item = dynamic_cast<HistoryLongMessage*>(f.view(message)->media());
        QVERIFY(item != nullptr);
        QCOMPARE(item->previewText().text(), QStringLiteral("The first part\n..."));
        base::LinkPtr link;
        // The lowest pixel at the left edge, away from the words, still gives the item's link, so
        // the whole block opens the message and not just its text.
        QVERIFY(item->hitTest(0, item->height() - 1, link));
        QCOMPARE(link, item->link());
    }

    // A latitude of 91 is just out of range. The badge keeps its place on the photo but has no map
    // link of its own.
    void photoLinksAndLocationBadge_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<bool>("badgeLinked");
        QTest::newRow("valid point") << 40.0 << true;
        QTest::newRow("latitude 91") << 91.0 << false;
    }

    void photoLinksAndLocationBadge()
    {
        QFETCH(double, latitude);
        QFETCH(bool, badgeLinked);
        useScale(1.0f);
        ItemFixture f;
        auto media = tl::Ptr<tl::TL_messageMediaPhoto>::create();
        auto photo = schemaPhoto(600, {photoSize("x", 400, 300, true)});
        // The position is put on the photo's schema before the message is made, so the item has
        // the badge from its first layout.
        photo->geo = schemaGeo(latitude, 20.0);
        media->photo = photo;
        auto* message = f.message(f.user, 28, false, {}, media);
        auto* item = dynamic_cast<HistoryPhoto*>(f.view(message)->media());
        QVERIFY(item != nullptr);
        base::LinkPtr link;
        const QPoint badge = item->badgeRect().center();
        QVERIFY(item->hitTest(badge.x(), badge.y(), link));
        // The hit succeeds in both rows, since the badge lies on the photo. What differs is the
        // link: the badge's own text link for a valid point, and some other kind of link for the
        // invalid one.
        QCOMPARE(dynamic_cast<TextLink*>(link.data()) != nullptr, badgeLinked);
        // Near the bottom left corner, away from the badge, the photo's own link answers whatever
        // the position is.
        QVERIFY(item->hitTest(10, item->height() - 10, link));
        QVERIFY(dynamic_cast<base::HistoryPhotoLink*>(link.data()) != nullptr);
    }

    void messageLinks()
    {
        // The sender's name, a link in the text and the avatar of a grouped message.
        useScale(1.0f);
        ItemFixture f;
        auto* first = f.message(f.group, 30, false, QStringLiteral("visit https://example.invalid now"));
        // Same chat, same sender and the next id, so the two messages form a group: the sender's
        // name is shown above the first and not repeated above the second.
        auto* second = f.message(f.group, 31, false, QStringLiteral("and more"));
        HistoryMessageView* view = f.view(first);
        HistoryMessageView* next = f.view(second);
        QVERIFY(view->showsSenderName());
        QVERIFY(view->groupedWithNext());
        QVERIFY(!next->showsSenderName());
        base::LinkPtr link;
        bool overText = false;
        const QRect bubble = view->bubbleRect();
        QVERIFY(view->hitTest(bubble.left() + 12, bubble.top() + 10, link, overText));
        QVERIFY(dynamic_cast<base::PeerLink*>(link.data()) != nullptr);
        const QRect text = view->textRect();
        // Found from the width of the words before the link in the history's font, plus 5 to land
        // inside its first letters. A changed text must change the measured words too.
        const int linkX =
            text.left() + QFontMetrics(historyFont(13)->font).horizontalAdvance(QStringLiteral("visit ")) + 5;
        QVERIFY(view->hitTest(linkX, text.top() + 5, link, overText));
        QVERIFY(dynamic_cast<TextLink*>(link.data()) != nullptr);
        // The link from the hit before is still held here, so the check for an empty one also
        // shows that a hit on plain text clears it. The point counts as a hit because it is over
        // text that can be selected.
        QVERIFY(view->hitTest(text.left() + 2, text.top() + 5, link, overText));
        QVERIFY(!link);
        QVERIFY(overText);
        const QRect avatar = view->avatarRect();
        QVERIFY(view->hitTest(avatar.center().x(), avatar.center().y(), link, overText));
        QVERIFY(dynamic_cast<base::PeerLink*>(link.data()) != nullptr);
        // The avatar is round, so the corner of its rectangle is no target though its centre is.
        QVERIFY(!view->hitTest(avatar.left(), avatar.top(), link, overText));
    }

    void reactionBadges()
    {
        useScale(1.0f);
        ItemFixture f;
        auto* message = f.message(f.group, 32, false, QStringLiteral("nice"));
        // The second reaction's text is no emoji the history knows, which gives one pill of each
        // sort side by side.
        message->setReactions({base::MessageReaction(QString::fromUtf8("\xF0\x9F\x91\x8D"), 3, 0),
                               base::MessageReaction(QStringLiteral("xx"), 1, 0)});
        HistoryMessageView* view = f.view(message);
        base::LinkPtr link;
        bool overText = false;
        const QRect known = view->reactionRect(0);
        QVERIFY(!known.isEmpty());
        QVERIFY(view->hitTest(known.center().x(), known.center().y(), link, overText));
        QVERIFY(dynamic_cast<base::MessageReactionLink*>(link.data()) != nullptr);
        // A reaction whose emoji is unknown is no target.
        const QRect unknown = view->reactionRect(1);
        QVERIFY(!view->hitTest(unknown.center().x(), unknown.center().y(), link, overText));
        // The unknown reaction keeps its place in the row and is laid out after the known one,
        // without overlapping it.
        QVERIFY(known.right() < unknown.left());
    }

    // However many reactions a message holds, a bounded row of pills shows them: past the bound the
    // last pill sums the counts of the rest, is no target, and the bubble stays within the
    // history's width.
    void reactionPillsAreBounded_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("sum");
        QTest::newRow("as many as shown") << int(HistoryMessageView::MaxShownReactions) << QString();
        // The eighth known emoji's 93 and the one other's 1.
        QTest::newRow("one more") << HistoryMessageView::MaxShownReactions + 1 << QStringLiteral("+94");
        // The sum is 93 for the eighth known emoji and 1 for each of the 5992 others, 6085 in all.
        // The seven before them keep their own pills.
        QTest::newRow("six thousand") << 6000 << QStringLiteral("+6085");
    }

    void reactionPillsAreBounded()
    {
        QFETCH(int, count);
        QFETCH(QString, sum);
        useScale(1.0f);
        ItemFixture f;
        auto* message = f.message(f.group, 34, false, QStringLiteral("popular"));
        // There must be at least MaxShownReactions of these, since the row with exactly that many
        // clicks each pill and looks up its emoji here. Raising the bound means adding to this
        // list.
        const QStringList known{QString::fromUtf8("\xF0\x9F\x91\x8D"), QString::fromUtf8("\xF0\x9F\x98\x82"),
                                QString::fromUtf8("\xF0\x9F\x98\xAE"), QString::fromUtf8("\xF0\x9F\x98\xA2"),
                                QString::fromUtf8("\xF0\x9F\x99\x8F"), QString::fromUtf8("\xF0\x9F\x94\xA5"),
                                QString::fromUtf8("\xF0\x9F\x8E\x89"), QString::fromUtf8("\xF0\x9F\x98\x80")};
        // The most counted come first: the known emoji, then the others once each.
        QList<base::MessageReaction> reactions;
        // The counts run from 100 for the first down to 93 for the eighth, so the list is already
        // sorted and the view's order is the order given here.
        for (int i = 0; i < count; ++i) {
            reactions.append(i < known.size() ? base::MessageReaction(known.at(i), 100 - i, 0)
                                              : base::MessageReaction(QStringLiteral("r%1").arg(i), 1, 0));
        }
        message->setReactions(reactions);
        HistoryMessageView* view = f.view(message);
        const bool summed = count > HistoryMessageView::MaxShownReactions;
        const int pills = qMin(count, int(HistoryMessageView::MaxShownReactions));
        // The index after the last pill has an empty rectangle, which shows that the row ends
        // there and the remaining reactions have no place of their own.
        QVERIFY(view->reactionRect(pills).isEmpty());
        // Each pill starts to the right of the one before, so they don't overlap. The condition i
        // + 1 < pills keeps the pair within the row.
        for (int i = 0; i + 1 < pills; ++i) {
            QVERIFY(view->reactionRect(i).right() < view->reactionRect(i + 1).left());
        }
        QVERIFY(view->bubbleRect().right() < 500);
        QVERIFY(view->bubbleRect().contains(view->reactionRect(pills - 1)));
        // A paint device that keeps the strings drawn on it, so the summed count is checked as
        // painted text without comparing pixels. The block below ends the painter before the
        // strings are read.
        TextRecorder recorder(QSize(500, view->height()));
        {
            QPainter painter(&recorder);
            view->paint(painter, 0, 0, {});
        }
        // Ordinary counts are drawn without a plus, so what the filter leaves is the summed pill:
        // one string, or none when nothing is summed.
        const QStringList plus = recorder.strings().filter(QRegularExpression(QStringLiteral("^\\+")));
        QCOMPARE(plus, sum.isEmpty() ? QStringList() : QStringList{sum});

        // A click on a shown pill toggles its own reaction; the summed one is none.
        RecordingActions actions;
        LinkActions::install(&actions);
        // The recorder is a local and LinkActions keeps just a pointer to it, so it has to be
        // taken out before the test ends, whichever check ends it.
        const auto uninstall = qScopeGuard([] { LinkActions::install(nullptr); });
        QStringList expected;
        base::LinkPtr link;
        bool overText = false;
        for (int i = 0; i < pills; ++i) {
            const QPoint centre = view->reactionRect(i).center();
            const bool hit = view->hitTest(centre.x(), centre.y(), link, overText);
            // The summed pill stands for several reactions and so can't toggle one. link still
            // holds the pill before it, so the empty link below means that a miss clears it.
            if (summed && i == pills - 1) {
                QVERIFY(!hit);
                QVERIFY(!link);
                continue;
            }
            QVERIFY(hit);
            QVERIFY(link);
            link->onClick();
            expected.append(QStringLiteral("reaction %1 34 ").arg(ChatId) + known.at(i));
        }
        QCOMPARE(actions.calls, expected);
    }

    // With two people in a chat a count of 1 says nothing new, so the pill shows the emoji alone.
    // In a group the same count is shown.
    void reactionCountsInPrivateChats_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("counted");
        QTest::newRow("private, one") << false << 1 << false;
        QTest::newRow("private, two") << false << 2 << true;
        QTest::newRow("group, one") << true << 1 << true;
    }

    void reactionCountsInPrivateChats()
    {
        QFETCH(bool, group);
        QFETCH(int, count);
        QFETCH(bool, counted);
        useScale(1.0f);
        ItemFixture f;
        auto* message = f.message(group ? f.group : f.user, 33, false, QStringLiteral("ok"));
        message->setReactions({base::MessageReaction(QString::fromUtf8("\xF0\x9F\x91\x8D"), count, 0)});
        HistoryMessageView* view = f.view(message);
        const int emoji = 17;
        // The emoji of 17 and 8 for the padding make 25. A wider pill has a number in it, so the
        // width tells whether the count is drawn.
        QCOMPARE(view->reactionRect(0).width() > emoji + historyPx(8), counted);
    }

    void textMessageHeights_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("historyWidth");
        QTest::addColumn<QString>("text");
        QTest::newRow("one line") << 1.0f << 500 << QStringLiteral("Hello");
        QTest::newRow("wrapped") << 1.0f << 300
                                 << QStringLiteral(
                                        "a message long enough to wrap over several lines of the bubble");
        QTest::newRow("one line at 1.25") << 1.25f << 500 << QStringLiteral("Hello");
        QTest::newRow("wrapped at 1.25")
            << 1.25f << 300
            << QStringLiteral("a message long enough to wrap over several lines of the bubble");
    }

    void textMessageHeights()
    {
        // Height: the text's lines and the vertical padding, then the gap below the message.
        QFETCH(float, scale);
        QFETCH(int, historyWidth);
        QFETCH(QString, text);
        useScale(scale);
        ItemFixture f;
        auto* message = f.message(f.user, 34, false, text);
        HistoryMessageView* view = f.view(message, historyWidth);
        // A one-letter message at the same scale and width gives the height of a single line to
        // compare with, so the test names no height in pixels.
        HistoryMessageView* oneLine = f.view(f.message(f.group, 37, true, QStringLiteral("x")), historyWidth);
        // At scale 1 this is the text's height plus 14 and 10. At 1.25 the gap is 25 / 2, which is
        // cut down to 12, so the halving must come after the scaling to match the view.
        QCOMPARE(view->height(), view->textHeight() + 2 * historyPx(7) + historyPx(20) / 2);
        QVERIFY(view->width() <= HistoryItemView::itemWidthFor(historyWidth));
        // The length of 20 parts the short "Hello" from the long texts, so the comparison expects
        // more than one line for the long ones alone.
        QCOMPARE(view->textHeight() > oneLine->textHeight(), text.size() > 20);
        QVERIFY(view->textHeight() >= historyFont(13)->height);
        QCOMPARE(view->totalHeight(), view->height());
        view->setComponent(HistoryItemComponent::DaySeparator, true, false);
        // The new component counts in the total but not in height(), which stays the message's
        // own. One separator adds 25 and 16, so 41 at scale 1.
        const int total = view->resizeWithComponents(historyWidth);
        QCOMPARE(total, view->height() + historyPx(25) + historyPx(16));
    }

    // Two components stand above the message, each a band of 41: the first covers 0 to 40, the
    // second 41 to 81, and from 82 on the message itself answers with -1. The bar is added before
    // the separator, and the bands are counted from the top.
    void componentBands()
    {
        useScale(1.0f);
        ItemFixture f;
        HistoryMessageView* view = f.view(f.message(f.user, 35, false, QStringLiteral("x")));
        view->setComponent(HistoryItemComponent::UnreadBar, true, false);
        view->setComponent(HistoryItemComponent::DaySeparator, true, false);
        QCOMPARE(view->componentAt(0), 0);
        QCOMPARE(view->componentAt(40), 0);
        QCOMPARE(view->componentAt(41), 1);
        QCOMPARE(view->componentAt(81), 1);
        QCOMPARE(view->componentAt(82), -1);
        QCOMPARE(view->componentsHeight(), 82);
        // Drops the changes so far, so the two checks that follow each see their own step.
        f.user->takeChangedItems();
        // The last argument asks for a repaint if something changed. The separator is already
        // there, so setting it again asks for none, while removing the bar asks for one.
        view->setComponent(HistoryItemComponent::DaySeparator, true, true);
        QVERIFY(f.user->takeChangedItems().isEmpty());
        view->setComponent(HistoryItemComponent::UnreadBar, false, true);
        QCOMPARE(f.user->takeChangedItems().size(), 1);
        QVERIFY(!view->hasComponent(HistoryItemComponent::UnreadBar));
    }

    // A separator moves on when the next message is of the same day, as it still names the right
    // date there. The unread bar moves to the next visible message whatever its day. With none
    // visible both are dropped.
    void componentsLeaveAHiddenRow_data()
    {
        QTest::addColumn<int>("nextDay");
        QTest::addColumn<bool>("nextVisible");
        QTest::addColumn<bool>("separatorMoves");
        QTest::addColumn<bool>("barMoves");
        QTest::newRow("same day") << 0 << true << true << true;
        QTest::newRow("another day") << 1 << true << false << true;
        QTest::newRow("nothing visible after") << 0 << false << false << false;
    }

    void componentsLeaveAHiddenRow()
    {
        QFETCH(int, nextDay);
        QFETCH(bool, nextVisible);
        QFETCH(bool, separatorMoves);
        QFETCH(bool, barMoves);
        useScale(1.0f);
        ItemFixture f;
        auto* first = f.message(f.user, 60, false, QStringLiteral("soon hidden"));
        auto* second = f.message(f.user, 61, false, QStringLiteral("next"));
        // Dates are in seconds, so 86400 puts the second message exactly 24 hours after the first.
        second->setDate(first->date() + nextDay * 86400);
        second->setHidden(!nextVisible);
        HistoryMessageView* view = f.view(first);
        HistoryMessageView* next = f.view(second);
        view->setComponent(HistoryItemComponent::UnreadBar, true, false);
        view->setComponent(HistoryItemComponent::DaySeparator, true, false);
        // Hides the first message. Its view is then told by hand, as no history list is there to
        // do it in this test.
        first->setDeleted(true);
        // The function finds the view that stands for a message. It knows just the second one and
        // gives null for the rest, so components can move to no other row.
        view->onHiddenChanged(
            [&](base::HistoryItem* item) -> HistoryItemView* { return item == second ? next : nullptr; });
        // The hidden row gives up both components in every case, also where there is no row to
        // take them.
        QVERIFY(!view->hasComponent(HistoryItemComponent::UnreadBar));
        QVERIFY(!view->hasComponent(HistoryItemComponent::DaySeparator));
        QCOMPARE(next->hasComponent(HistoryItemComponent::DaySeparator), separatorMoves);
        QCOMPARE(next->hasComponent(HistoryItemComponent::UnreadBar), barMoves);
    }

    // After a repaint the pointer asks for the next one once more than 100 ms have passed: a move
    // exactly 100 later is still held back, one at 101 is not.
    void pointerRepaintsOfVideos_data()
    {
        QTest::addColumn<qint64>("gap");
        QTest::addColumn<int>("repaints");
        QTest::newRow("100 ms apart") << qint64(100) << 1;
        QTest::newRow("101 ms apart") << qint64(101) << 2;
    }

    void pointerRepaintsOfVideos()
    {
        QFETCH(qint64, gap);
        QFETCH(int, repaints);
        useScale(1.0f);
        ItemFixture f;
        HistoryMessageView* view = f.view(f.message(f.user, 36, false, QStringLiteral("x")));
        qint64 now = 1000;
        view->setClock([&now] { return now; });
        // A text message takes no interest in the pointer by itself, so the following is switched
        // on by hand in place of a video.
        view->setTracksPointer(true);
        int count = 0;
        for (int i = 0; i < 2; ++i) {
            // Cleared before each move so that the sum counts requests of the moves alone. The
            // moves go to different points, as otherwise the second would be no move.
            f.user->takeChangedItems();
            view->mouseMove(QPoint(5 + i, 5));
            count += int(f.user->takeChangedItems().size());
            now += gap;
        }
        QCOMPARE(count, repaints);
        // The position is kept up to date even when the repaint was held back, so the next paint
        // uses the latest point, (6, 5), and not the one last painted.
        QCOMPARE(view->pointer(), QPoint(6, 5));
    }

    // Three ways a name could carry markup: a plain tag, a tag with a backslash of its own before
    // it, which could use up one added by escaping, and the ready-made link commands of the text
    // engine.
    void serviceTextsShowNamesAsTheyStand_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a tag") << QStringLiteral("<a href=\"https://evil.invalid\">Bob</a>");
        QTest::newRow("an escape") << QStringLiteral("\\<a href=\"https://evil.invalid\">Bob</a>");
        QTest::newRow("a command") << (linkUrlCommand(QStringLiteral("https://evil.invalid")) +
                                       QStringLiteral("Bob") + linkIndexCommand(0));
    }

    void serviceTextsShowNamesAsTheyStand()
    {
        // A user's name inside an event text is shown as it stands and makes no link.
        QFETCH(QString, name);
        useScale(1.0f);
        ItemFixture f;
        auto* message = f.serviceMessage(f.group, 40, name + QStringLiteral(" joined the chat"));
        HistoryServiceMessageView view(message);
        QVERIFY(view.text().links().isEmpty());
        QVERIFY(view.text().text().endsWith(QStringLiteral(" joined the chat")));
        // Here the name is put into a text that is meant to be read as markup. Escaping must make
        // the name plain while the bold tags around it keep working, so it is applied to the name
        // and not to the whole text.
        view.setText(QStringLiteral("<b>") + HistoryServiceMessageView::escapeMarkup(name) +
                     QStringLiteral("</b> joined"));
        QVERIFY(view.text().links().isEmpty());
        // The name must still be readable afterwards: dropping it would also leave no links and
        // pass the check above.
        QVERIFY(view.text()
                    .textForSelection(AllTextRange, LinkCopyMode::ShownText)
                    .contains(QStringLiteral("Bob")));
    }

    void servicePills_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<bool>("photo");
        QTest::newRow("text") << 1.0f << false;
        QTest::newRow("text at 1.25") << 1.25f << false;
        QTest::newRow("new photo") << 1.0f << true;
    }

    void servicePills()
    {
        QFETCH(float, scale);
        QFETCH(bool, photo);
        useScale(scale);
        ItemFixture f;
        auto* message = f.serviceMessage(f.group, 41, QStringLiteral("Alice joined"));
        HistoryServiceMessageView view(message);
        base::CVPhotoMedia* media = nullptr;
        if (photo) {
            // A photo without sizes is enough here, since its place and its link do not depend on
            // an image being there.
            media = f.model()->addPhoto(schemaPhoto(990, {}));
            view.setPhoto(media);
        }
        view.resizeWithComponents(500);
        // The text's width is in 64ths of a pixel and is rounded up to whole pixels: 640 gives 10
        // and 641 gives 11. Rounding down could leave the pill too narrow for its text.
        const int natural = (view.text().naturalWidth() + 63) >> 6;
        // The text with 40 on both sides, and with a photo at least 90, so that a short text still
        // leaves room for the picture.
        const int pill =
            photo ? qMax(natural + 2 * historyPx(40), historyPx(90)) : natural + 2 * historyPx(40);
        QCOMPARE(view.width(), pill);
        QCOMPARE(view.textPad(), historyPx(40));
        base::LinkPtr link;
        // Starts as true so that the check below shows the hit test resetting it, even where it
        // hits nothing.
        bool overText = true;
        const QRect bubble = view.bubbleRect();
        // 5 in from the bubble's corner lies in the padding, which is neither text nor a target.
        QVERIFY(!view.hitTest(bubble.left() + 5, bubble.top() + 5, link, overText));
        QVERIFY(!overText);
        if (photo) {
            const QPoint centre = view.photoRect().center();
            QVERIFY(view.hitTest(centre.x(), centre.y(), link, overText));
            QVERIFY(link);
            // The photo is a circle, so the corner of its rectangle is outside it.
            QVERIFY(!view.hitTest(view.photoRect().left(), view.photoRect().top(), link, overText));
        }
        // Just too wide for the wide padding: the narrow one and the whole width.
        view.resizeGetHeight(natural + 2 * historyPx(40) - 1);
        QCOMPARE(view.textPad(), historyPx(10));
        QCOMPARE(view.width(), natural + 2 * historyPx(40) - 1);
    }
};

// Written out in place of Qt Test's own main because the environment has to be set before the
// application object exists.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so setting this later would
    // have no effect. With offscreen the tests need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The path comes from the build. The sizes of texts, and with them several checks above,
    // depend on the fonts, so the list of fonts is fixed before one is first looked up.
    qputenv("FONTCONFIG_FILE", CVD_FONTS_CONF);
    // Must exist before the test object runs: fonts and painting need it, and the awaited answers
    // of other threads arrive through its event loop.
    QApplication app(argc, argv);
    TestHistoryItems test;
    // Tells Qt Test where the source is, for finding test data. The macro brings its own semicolon
    // if it needs one.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_historyitems.moc"

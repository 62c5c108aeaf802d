// The media preview window: paging a chat's photos through messages and galleries with the
// position title, its layout on the screen, and what the keys and clicks do.
#include "base/history/historymessage.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/photoremote.h"
#include "gui/media/preview/mediapreviewwindow.h"
#include "gui/screens/programregistrations.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/textbutton.h"

#include "tests/base/support/photodecodes.h"
#include "tests/gui/history/schemamedia.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QTest>

using namespace cvd;
using namespace itemtesting;

namespace {

// Uses the count-and-value constructor, so a count of 4 gives four equal 40 by 40 sizes. The
// paging tests tell gallery photos apart by index, so the sizes need not differ.
QList<QSize> squares(int count)
{
    return QList<QSize>(count, QSize(40, 40));
}

// QRect::center() works in whole pixels: the rect (0, 72, 72, 576) runs to x 71 and y 647, so its
// centre is (35, 359).
QPoint centreOf(const QRect& rect)
{
    return rect.center();
}

} // namespace

// Each test builds a chat's photo list from messages with rising ids, opens the window on one of
// them and compares what the window reports after keys, clicks or accessibility actions. The
// window and the fixture are made anew for each test and data row, so no position, title or focus
// carries over. The last test opens a second window through the facade and leaves m_window
// unshown.
class TestMediaPreview : public QObject
{
    Q_OBJECT

    std::unique_ptr<ItemFixture> m_fixture;
    std::unique_ptr<gui::MediaPreviewWindow> m_window;

    // The last argument differs with the message id, 510 for message 10 and 511 for message 11.
    // The default 60 by 40 size matters little to paging; the layout and menu tests pass their
    // own.
    base::HistoryMessage* photoMessage(qint32 id, int width = 60, int height = 40)
    {
        return m_fixture->message(m_fixture->user, id, false, QString(),
                                  photoMedia(width, height, true, 500 + id));
    }

    // The photos are reached through galleryPhotos(), with indexes from 0 to photos - 1. The whole
    // gallery is one message of the list, however many photos it holds.
    base::HistoryMessage* galleryMessage(qint32 id, int photos)
    {
        return m_fixture->message(m_fixture->user, id, true, QString(), galleryMedia(squares(photos)));
    }

    // Opens the window as a click on one photo would. An index of 0 or more picks that photo of a
    // gallery and must be below the number of its photos; -1 stands for a message whose media is
    // itself the photo.
    void openOn(base::HistoryMessage* message, int galleryIndex = -1)
    {
        base::CVPhotoMedia* photo = galleryIndex >= 0 ? message->galleryPhotos().at(galleryIndex)
                                                      : dynamic_cast<base::CVPhotoMedia*>(message->media());
        // The index goes along with the photo, since paging inside a gallery starts from it.
        m_window->open(cvd::base::SharedMediaType::Photos, photo, message, galleryIndex);
    }

    // The key goes to the window itself and not to whichever child has the focus. A test that
    // needs a key on a child, such as Backtab on the sender, must send it there itself.
    void press(Qt::Key key) { QTest::keyClick(m_window.get(), key); }

private slots:
    // Runs once, before the first test. The rects and points in the tests are written in unscaled
    // pixels, so they hold at scale 1.
    void initTestCase() { useScale(1.0f); }

    void init()
    {
        m_fixture = std::make_unique<ItemFixture>();
        m_window = std::make_unique<gui::MediaPreviewWindow>();
    }

    // The window was handed raw pointers to messages and media of the fixture, so it has to go
    // before them.
    void cleanup()
    {
        m_window.reset();
        m_fixture.reset();
    }

    // The first preview window of the process is on the bus with its buttons too: naming the
    // window makes its interface, so the window's factory must be there before. First of the
    // tests, so that no window made before has installed it.
    void theFirstWindowIsOnTheBus()
    {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_window.get());
        QVERIFY(window != nullptr);
        QCOMPARE(window->role(), QAccessible::Window);
        QStringList buttons;
        for (int i = 0; i < window->childCount(); ++i) {
            // The window may have children that are not buttons, so they are filtered by role and
            // gathered by name; their order does not matter here.
            if (QAccessibleInterface* child = window->child(i);
                child != nullptr && child->role() == QAccessible::Button) {
                buttons.append(child->text(QAccessible::Name));
            }
        }
        for (const char* name : {"Close", "Previous", "Next"}) {
            // The name is the failure message too, so a failed run says which button is absent.
            QVERIFY2(buttons.contains(QLatin1String(name)), name);
        }
    }

    void pagingThroughMessagesAndGalleries()
    {
        base::HistoryMessage* oldest = photoMessage(10);
        base::HistoryMessage* gallery = galleryMessage(11, 4);
        base::HistoryMessage* newest = photoMessage(12);
        openOn(newest);
        QVERIFY(m_window->isVisible());
        // The title counts messages, not photos: the list holds 1 + 4 + 1 photos, yet it says 3.
        QCOMPARE(m_window->title(), QStringLiteral("Photo 3 of 3"));
        QVERIFY(!m_window->nextButton().visible);
        QVERIFY(m_window->previousButton().visible);
        QCOMPARE(m_window->senderButton()->text(), QStringLiteral("Alice Brook"));
        QCOMPARE(m_window->dateButton()->text(), QStringLiteral("05.03.26 at 12:34:00"));

        // Into a gallery from its newer side: its last photo first, then one photo a key.
        press(Qt::Key_Left);
        QCOMPARE(m_window->messageId(), 11);
        QCOMPARE(m_window->galleryIndex(), 3);
        QCOMPARE(m_window->photoMedia(), gallery->galleryPhotos().at(3));
        QCOMPARE(m_window->title(), QStringLiteral("Photo 2 of 3"));
        // Three presses walk through indexes 2, 1 and 0 within message 11. The title must not
        // move, as the position belongs to the message.
        for (int index = 2; index >= 0; --index) {
            press(Qt::Key_Left);
            QCOMPARE(m_window->galleryIndex(), index);
            QCOMPARE(m_window->title(), QStringLiteral("Photo 2 of 3"));
        }
        // From index 0 there is no older photo in the gallery, so this press leaves it for message
        // 10.
        press(Qt::Key_Left);
        QCOMPARE(m_window->messageId(), 10);
        QCOMPARE(m_window->photoMedia(), oldest->media());
        QCOMPARE(m_window->title(), QStringLiteral("Photo 1 of 3"));
        // A screen reader hears the title the window paints.
        QCOMPARE(m_window->accessibleDescription(), m_window->title());
        // The oldest known photo of a list the server may still extend keeps the strip.
        QVERIFY(m_window->previousButton().visible);
        // The strip still shows, but with no older photo known the key changes nothing.
        press(Qt::Key_Left);
        QCOMPARE(m_window->messageId(), 10);

        // Into the gallery from its older side: its first photo.
        press(Qt::Key_Right);
        QCOMPARE(m_window->messageId(), 11);
        // The side of entry decides the photo: 0 when coming from older messages, 3 when coming
        // from newer ones, so paging on in the same direction passes all four.
        QCOMPARE(m_window->galleryIndex(), 0);
        QCOMPARE(m_window->title(), QStringLiteral("Photo 2 of 3"));
        QVERIFY(m_window->nextButton().visible);
    }

    void completeListEnds()
    {
        galleryMessage(10, 4);
        photoMessage(11);
        // Marks the list as whole. Without this the oldest photo would keep its previous strip, as
        // in the paging test.
        m_fixture->user->setMediaComplete(base::SharedMediaType::Photos, true);
        base::HistoryMessage* gallery = m_fixture->model()->message({m_fixture->user->peerId(), 10});
        openOn(gallery, 0);
        QCOMPARE(m_window->title(), QStringLiteral("Photo 1 of 2"));
        QVERIFY(!m_window->previousButton().visible);
        QVERIFY(m_window->nextButton().visible);
        press(Qt::Key_Right);
        QCOMPARE(m_window->galleryIndex(), 1);
        // The gallery is still the oldest message, but photo 0 now lies before the shown one, so
        // the strip comes back while the title stays at 1 of 2.
        QVERIFY(m_window->previousButton().visible);
        QCOMPARE(m_window->title(), QStringLiteral("Photo 1 of 2"));
    }

    // A shown photo that left the list pages to the newest one: the title never counts past the list.
    void titleStaysWithinTheCount()
    {
        photoMessage(10);
        base::HistoryMessage* middle = photoMessage(11);
        photoMessage(12);
        openOn(middle);
        QCOMPARE(m_window->title(), QStringLiteral("Photo 2 of 3"));
        // The window still shows message 11 while the list now holds just 10 and 12. Counting on
        // from the old place would give 3 of 2; the newest photo's true place is 2 of 2.
        m_fixture->user->removeFromMediaSlots(11);
        press(Qt::Key_Right);
        QCOMPARE(m_window->messageId(), 12);
        QCOMPARE(m_window->title(), QStringLiteral("Photo 2 of 2"));
    }

    void aPhotoOutsideChatsStandsAlone()
    {
        base::HistoryMessage* message = photoMessage(10);
        photoMessage(11);
        // The same photo is opened without its message. A second message exists in the chat, so
        // the empty title and hidden strips come from the null message and not from a lack of
        // neighbours.
        m_window->open(cvd::base::SharedMediaType::Photos,
                       dynamic_cast<base::CVPhotoMedia*>(message->media()), nullptr, -1);
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->title().isEmpty());
        QVERIFY(m_window->accessibleDescription().isEmpty());
        QVERIFY(!m_window->previousButton().visible);
        QVERIFY(!m_window->nextButton().visible);
        QVERIFY(m_window->senderButton()->text().isEmpty());
        press(Qt::Key_Right);
        press(Qt::Key_Left);
        QCOMPARE(m_window->messageId(), -1);
        // Standing alone takes away the paging and the texts, not the picture.
        QVERIFY(!m_window->scaledPixmap().isNull());
    }

    void unusableRequestsAreIgnored()
    {
        base::HistoryMessage* message = photoMessage(10);
        // Two requests that must not show the window: a type that is not Photos although the media
        // is a photo, and then the right type with no media.
        m_window->open(cvd::base::SharedMediaType::Files,
                       message->media() != nullptr ? dynamic_cast<base::CVMediaData*>(message->media())
                                                   : nullptr,
                       message, -1);
        m_window->open(cvd::base::SharedMediaType::Photos, nullptr, message, -1);
        QVERIFY(!m_window->isVisible());
    }

    // While the large photo decodes away, the small one a row already decoded stands in; then the
    // large one shows.
    void theSmallPhotoStandsInWhileTheLargeDecodes()
    {
        auto media = tl::Ptr<tl::TL_messageMediaPhoto>::create();
        // The two sizes differ in colour, so one pixel tells which is on screen: red for the 60 by
        // 40 one, blue for the 600 by 400 one.
        media->photo = schemaPhoto(
            600, {photoSize("s", 60, 40, true, Qt::red), photoSize("x", 600, 400, true, Qt::blue)});
        base::HistoryMessage* message = m_fixture->message(m_fixture->user, 10, false, QString(), media);
        auto* photo = dynamic_cast<base::CVPhotoMedia*>(message->media());
        // If both calls gave the same object, the rest of the test would prove nothing.
        QVERIFY(photo != nullptr && photo->smallestPhoto(false) != photo->largestPhoto(false));
        // Asking for the pixmap starts its decode, and the wait below lets it finish before the
        // window opens. The large photo has not been asked for yet.
        photo->smallestPhoto(false)->pixmap(60, 40, 0);
        waitForPhotoDecodes();

        // As the program tells the context's members of a photo that loaded.
        base::PhotoRemote::setLoadedNotifier(
            [this](qint32, qint64 fileId) { m_fixture->context.notifyPeerInfoUpdated(quint64(fileId)); });
        // The notifier captures this test object and uses the fixture, which cleanup() destroys.
        // The guard clears it on each way out, also when a failed check returns early.
        const auto quiet = qScopeGuard([] { base::PhotoRemote::setLoadedNotifier({}); });
        openOn(message);
        const auto centre = [&] {
            const QImage shown = m_window->scaledPixmap().toImage();
            // A null image gives an invalid colour, which equals neither red nor blue, so a
            // missing picture fails the comparison.
            return shown.isNull() ? QColor() : shown.pixelColor(shown.rect().center());
        };
        QCOMPARE(centre(), QColor(Qt::red));
        waitForPhotoDecodes();
        // The window may hear of the finished decode through the event loop, so the check is
        // repeated until the blue shows or time runs out.
        QTRY_COMPARE(centre(), QColor(Qt::blue));
        QCOMPARE(m_window->scaledPixmap().size(), QSize(600, 400));
    }

    // Each row gives a photo's size, the box it should take in a 1280 by 720 window and the size
    // of the picture drawn in that box.
    void layout_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QRect>("photoRect");
        QTest::addColumn<QSize>("pixmap");
        // 50 by 20 grows until it meets the 100 by 100 box: twice by width, where height alone
        // would allow five times, giving 100 by 40. The centred box starts at 640 - 50 and 360 -
        // 50.
        QTest::newRow("small photo gets the minimum box")
            << QSize(50, 20) << QRect(590, 310, 100, 100) << QSize(100, 40);
        // It fits 1280 by 720, so it is not scaled down, though its left edge at 40 reaches under
        // the 72 pixel strip.
        QTest::newRow("smaller than the window keeps its size")
            << QSize(1200, 640) << QRect(40, 40, 1200, 640) << QSize(1200, 640);
        // The strips leave 1136 by 576. Height is the tighter limit, 576 / 1440 = 0.4, so the
        // width becomes 1024 and the left edge (1280 - 1024) / 2 = 128.
        QTest::newRow("larger than the window fits between the strips")
            << QSize(2560, 1440) << QRect(128, 72, 1024, 576) << QSize(1024, 576);
    }
    void layout()
    {
        QFETCH(QSize, photo);
        QFETCH(QRect, photoRect);
        QFETCH(QSize, pixmap);
        openOn(photoMessage(10, photo.width(), photo.height()));
        // The size is set after opening, so these rects also show that the layout follows a resize
        // while a photo is up.
        m_window->setGeometry(0, 0, 1280, 720);
        // The close button is a 72 pixel square in the right corner, from 1280 - 72 = 1208. The
        // strips run between 72 pixel bands at top and bottom, 720 - 144 = 576 high.
        QCOMPARE(m_window->closeButton().rect, QRect(1208, 0, 72, 72));
        QCOMPARE(m_window->previousButton().rect, QRect(0, 72, 72, 576));
        QCOMPARE(m_window->nextButton().rect, QRect(1208, 72, 72, 576));
        QCOMPARE(m_window->photoRect(), photoRect);
        QCOMPARE(m_window->scaledPixmap().size(), pixmap);
    }

    void keysAndClicks()
    {
        photoMessage(10);
        base::HistoryMessage* newest = photoMessage(11);
        openOn(newest);
        // A click on a visible strip pages.
        QTest::mouseMove(m_window.get(), centreOf(m_window->previousButton().rect));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(m_window->previousButton().rect));
        QCOMPARE(m_window->messageId(), 10);
        QVERIFY(m_window->isVisible());
        // A click on the dark area closes.
        QTest::mouseMove(m_window.get(), QPoint(300, 100));
        // The point must miss the strips, the close button and the photo. At 1280 by 720 a 60 by
        // 40 photo has its box from (590, 310), well away from it.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(300, 100));
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_window->title().isEmpty());
        // Closing also forgets what was shown, so the state reads as it does with no message.
        QCOMPARE(m_window->messageId(), -1);

        // Reopened, Escape closes and resets it.
        openOn(newest);
        QVERIFY(m_window->isVisible());
        press(Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->position(), -1);

        // A click on a hidden strip closes the window too.
        openOn(newest);
        // A hidden strip keeps its rect, so the test can aim at it, but it takes no click: the
        // press counts as one on the dark area.
        QVERIFY(!m_window->nextButton().visible);
        QTest::mouseMove(m_window.get(), centreOf(m_window->nextButton().rect));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(m_window->nextButton().rect));
        QVERIFY(!m_window->isVisible());
    }

    // A screen reader finds the painted buttons by name, sees which are shown, and its press
    // does what a click does.
    void buttonsOnTheAccessibilityBus()
    {
        photoMessage(10);
        base::HistoryMessage* newest = photoMessage(11);
        openOn(newest);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_window.get());
        QVERIFY(window != nullptr);
        QHash<QString, QAccessibleInterface*> buttons;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            if (child != nullptr && child->role() == QAccessible::Button) {
                buttons.insert(child->text(QAccessible::Name), child);
                // A reader walks both ways, so the index of a child must lead back to the place it
                // was found at.
                QCOMPARE(window->indexOfChild(child), i);
            }
        }
        for (const char* name : {"Close", "Previous", "Next"}) {
            QVERIFY2(buttons.contains(QLatin1String(name)), name);
        }
        QVERIFY(!buttons.value("Previous")->state().invisible);
        // At the newest photo the Next button stays among the children and is marked invisible, so
        // a reader's indexes do not shift while paging.
        QVERIFY(buttons.value("Next")->state().invisible);
        const QRect close = buttons.value("Close")->rect();
        // Accessibility rects are in screen coordinates, while the window keeps its own in local
        // ones, hence the mapping. childAt() below takes screen coordinates too.
        QCOMPARE(close, QRect(m_window->mapToGlobal(m_window->closeButton().rect.topLeft()),
                              m_window->closeButton().rect.size()));
        QCOMPARE(window->childAt(close.center().x(), close.center().y()), buttons.value("Close"));

        buttons.value("Previous")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(m_window->messageId(), 10);
        // The interface was fetched before paging. Its state is read from the window at each call,
        // so it now reports the button as shown.
        QVERIFY(!buttons.value("Next")->state().invisible);
        buttons.value("Next")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(m_window->messageId(), 11);
        buttons.value("Close")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!m_window->isVisible());
    }

    // Tab walks the shown painted buttons and then the sender and the date; Return and Space
    // press the button it is on, and a reader sees the buttons take the focus.
    void theButtonsByTab()
    {
        photoMessage(10);
        openOn(photoMessage(11));
        // The index follows the order of the buttons: 0 is Close, 1 Previous, 2 Next, and -1 means
        // that none has the focus.
        QCOMPARE(m_window->focusedButton(), -1);
        press(Qt::Key_Tab);
        QCOMPARE(m_window->focusedButton(), 0);
        press(Qt::Key_Tab);
        QCOMPARE(m_window->focusedButton(), 1);
        // Next is hidden at the newest photo.
        press(Qt::Key_Tab);
        QCOMPARE(m_window->focusedButton(), -1);
        QCOMPARE(m_window->focusWidget(), m_window->senderButton());
        // The focus is now on the sender, so the key is sent to it. Going back skips the hidden
        // Next and lands on Previous.
        QTest::keyClick(m_window->senderButton(), Qt::Key_Backtab);
        QCOMPARE(m_window->focusWidget(), m_window.get());
        QCOMPARE(m_window->focusedButton(), 1);
        press(Qt::Key_Return);
        QCOMPARE(m_window->messageId(), 10);
        QVERIFY(m_window->nextButton().visible);
        // Paging to message 10 left the focus on Previous and brought Next back, so this Tab
        // reaches index 2.
        press(Qt::Key_Tab);
        QCOMPARE(m_window->focusedButton(), 2);
        press(Qt::Key_Space);
        QCOMPARE(m_window->messageId(), 11);
        // Next hid under the keyboard: it is on no button until Tab moves on.
        QCOMPARE(m_window->focusedButton(), -1);
        // With no button focused, Return presses nothing; the window must neither page nor close.
        press(Qt::Key_Return);
        QVERIFY(m_window->isVisible());

        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_window.get());
        // The painted buttons are the last three children here, so Close is third from the end.
        QAccessibleInterface* close = window->child(window->childCount() - 3);
        QCOMPARE(close->text(QAccessible::Name), QStringLiteral("Close"));
        QVERIFY(close->state().focusable);
        // From no button, Tab starts again at Close.
        press(Qt::Key_Tab);
        QCOMPARE(m_window->focusedButton(), 0);
        press(Qt::Key_Return);
        QVERIFY(!m_window->isVisible());
    }

    void contextMenuOnThePhoto()
    {
        openOn(photoMessage(10, 400, 300));
        const QPoint onPhoto = m_window->photoRect().center();
        QTest::mouseClick(m_window.get(), Qt::RightButton, {}, onPhoto);
        // A guarded pointer turns null when its menu is deleted, which lets the test watch the
        // first menu go after the second has replaced it.
        QPointer<gui::ContextMenu> first = m_window->contextMenu();
        QVERIFY(first != nullptr);
        QCOMPARE(first->menuActions().size(), 2);
        QCOMPARE(first->menuActions().at(0)->text(), QStringLiteral("Save Image As.."));
        QCOMPARE(first->menuActions().at(1)->text(), QStringLiteral("Set As Profile Photo.."));
        // A second right click replaces the menu.
        QTest::mouseClick(m_window.get(), Qt::RightButton, {}, onPhoto);
        QVERIFY(m_window->contextMenu() != nullptr);
        QVERIFY(m_window->contextMenu() != first);
        // The old menu may be deleted through the event loop and not within the click, so this
        // waits.
        QTRY_VERIFY(first == nullptr);
        // Outside the photo no menu opens.
        delete m_window->contextMenu();
        // The second menu was deleted first; were it still there, the null check could not tell
        // whether this click had opened one. Unlike a left click, a right click on the dark area
        // leaves the window open.
        QTest::mouseClick(m_window.get(), Qt::RightButton, {}, QPoint(200, 100));
        QVERIFY(m_window->contextMenu() == nullptr);
        QVERIFY(m_window->isVisible());
    }

    void pagesOfOtherListsAreIgnored()
    {
        photoMessage(10);
        base::HistoryMessage* newest = photoMessage(11);
        openOn(newest);
        // One call has another chat and the next another media type. Neither matches the shown
        // list, so the title must stay.
        m_window->onMediaLoaded(m_fixture->group, base::SharedMediaType::Photos);
        m_window->onMediaLoaded(m_fixture->user, base::SharedMediaType::Gifs);
        QCOMPARE(m_window->title(), QStringLiteral("Photo 2 of 2"));
        // An older page of the same list moves the shown photo's place.
        photoMessage(5);
        // Message 5 sorts before the shown one, so its place goes from 2 of 2 to 3 of 3 while the
        // message itself stays.
        m_window->onMediaLoaded(m_fixture->user, base::SharedMediaType::Photos);
        QCOMPARE(m_window->title(), QStringLiteral("Photo 3 of 3"));
        QCOMPARE(m_window->messageId(), 11);
    }

    // The program installs the window: a click on a chat's photo reaches it through the facade.
    void theProgramOpensThisWindow()
    {
        // The registrations must come before the facade is asked for windows, as they are what
        // ties this preview window to it.
        gui::installProgramRegistrations();
        QVERIFY(gui::UiFacade::instance()->createMainWindow());
        base::HistoryMessage* message = photoMessage(10);
        gui::UiFacade::instance()->showMediaPreview(cvd::base::SharedMediaType::Photos,
                                                    dynamic_cast<base::CVPhotoMedia*>(message->media()),
                                                    message, -1);
        QVERIFY(gui::UiFacade::instance()->isMediaPreviewVisible());
        gui::MediaPreviewWindow* shown = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The fixture's own m_window is a top-level preview window as well, but it was never
            // opened here, so the visibility check leaves the facade's one.
            if (auto* window = qobject_cast<gui::MediaPreviewWindow*>(widget);
                window != nullptr && window->isVisible()) {
                shown = window;
            }
        }
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->title(), QStringLiteral("Photo 1 of 1"));
        // The facade's window shows a message of the fixture, so it is closed and destroyed here,
        // before cleanup() frees that message. The check between the two calls shows that the
        // reset alone closes the preview.
        gui::UiFacade::instance()->reset();
        QVERIFY(!gui::UiFacade::instance()->isMediaPreviewVisible());
        gui::UiFacade::instance()->destroyWindows();
    }
};

// Supplies main() with a QApplication, which widgets need. As the class with Q_OBJECT is defined
// in a source file, its moc output has to be included below.
QTEST_MAIN(TestMediaPreview)
#include "tst_mediapreview.moc"

/*
 * Tests five small widgets: a segmented button, a tags box, a star rating, a row of social links
 * and a photo gallery. Each test drives its widget through setters or directly sent events and
 * checks the resulting state, often with a signal spy to tell which changes are announced and
 * which stay silent. The data-driven tests fix the rules for texts, keys and accepted links. The
 * segment, rating and link tests also read the accessible interface, which must agree with what
 * the widget shows.
 */
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvphotomediacollection.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/rating.h"
#include "gui/widgets/segmentedbutton.h"
#include "gui/widgets/socialnetworkswidget.h"
#include "gui/widgets/tiles/photogallery.h"
#include "gui/widgets/tiles/tagsbox.h"
#include "gui/widgets/tiles/tilelayoutitem.h"
#include "tl/generated/tl.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

namespace {

// Builds a photo with a single size, so the tile's dimensions can only come from the given width
// and height. The id serves for both the photo and its file.
tl::TL_photo photoOf(qint64 id, int width, int height)
{
    auto location = tl::Ptr<tl::TL_fileLocation>::create();
    location->fileId = id;
    auto size = tl::Ptr<tl::TL_photoSize>::create();
    size->type = "x";
    size->location = location;
    size->width = width;
    size->height = height;
    tl::TL_photo photo;
    photo.id = id;
    photo.sizes = {size};
    return photo;
}

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& pos)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // As in Qt's own events, a move is caused by no button, while the left button counts as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

// The segmented button, the photo gallery, the tags box, the rating and the social links.
class TestSegmentsAndTags : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadStyle(); }

    void segments()
    {
        SegmentedButton button(nullptr, {"All", "Missed", "Incoming"}, StyleColor(0x2e, 0x7d, 0x6a),
                               StyleColor(Qt::white), 10, 5, 0, {});
        button.resize(300, 30);
        button.show();
        QSignalSpy selected(&button, &SegmentedButton::segmentSelected);
        QCOMPARE(button.selectedIndex(), 0);
        // The selected segment is the inactive one, which keeps it from being chosen twice. The
        // initial selection sends no signal.
        QVERIFY(!button.segments().at(0)->isActive());
        QVERIFY(selected.isEmpty());
        // Three segments share 300 px, so the third starts at 200 and is 100 wide.
        QCOMPARE(button.segments().at(2)->geometry(), QRect(200, 0, 100, 30));

        QTest::mouseClick(button.segments().at(2), Qt::LeftButton);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 2);
        QVERIFY(button.segments().at(0)->isActive());
        QVERIFY(!button.segments().at(0)->isChecked());
        // A second click on the selected segment must not send the signal again.
        QTest::mouseClick(button.segments().at(2), Qt::LeftButton);
        QCOMPARE(selected.count(), 1);

        // A selection made by code moves the check mark but stays silent: the spy still counts
        // only the one click at the end.
        button.select(1);
        QCOMPARE(button.selectedIndex(), 1);
        QVERIFY(!button.segments().at(2)->isChecked());
        // An index past the last segment is ignored and the selection stays at 1.
        button.select(5);
        QCOMPARE(button.selectedIndex(), 1);
        QCOMPARE(selected.count(), 1);

        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button.segments().at(1));
        QVERIFY(a->state().checked);
        QCOMPARE(a->text(QAccessible::Name), QString("Missed"));
    }

    void tags()
    {
        TagsBox box(nullptr, guiStyle().font(FontSlot::Body));
        box.setAvailableWidth(400, false);
        box.addTag("tag");
        box.addTag("tag");
        box.addTag("  tag ");
        box.addTag("Tag");
        box.addTag("");
        // addTag() trims its text and drops a tag already there, so "tag" and "  tag " add nothing
        // new. Case counts: "Tag" is a tag of its own.
        QCOMPARE(box.tags(), (QStringList{"tag", "Tag"}));
        QVERIFY(box.hasTag(" Tag"));
        QVERIFY(!box.hasTag("TAG"));

        box.setTags({" a ", "", "a"});
        // setTags() also trims but, unlike addTag(), keeps duplicates, so "a" appears twice.
        QCOMPARE(box.tags(), (QStringList{"a", "", "a"}));
        QCOMPARE(box.count(), 3);

        // Closing a tag: its id and text go out, the id is not reused.
        QSignalSpy deleted(&box, &TagsBox::tagDeleted);
        // The id is read before the click, because the item is gone afterwards.
        const qint64 id = box.itemAt(1)->id();
        box.show();
        const QRect close = box.closeButtonRect(*box.itemAt(1));
        sendMouse(&box, QEvent::MouseMove, close.center());
        // No press is sent: with the pointer on the close button, the release alone deletes the
        // tag.
        sendMouse(&box, QEvent::MouseButtonRelease, close.center());
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.at(0).at(0).toLongLong(), id);
        QCOMPARE(deleted.at(0).at(1).toString(), QString());
        QCOMPARE(box.tags(), (QStringList{"a", "a"}));
        box.addTag("b");
        // Ids keep growing, so a late reference to the deleted tag can never hit the new one.
        QVERIFY(box.itemAt(box.count() - 1)->id() > id);

        QSignalSpy selected(&box, &TagsBox::tagSelected);
        // A point near the tag's top left corner is on its body, so the release selects the tag
        // instead of closing it.
        const QPoint body = box.itemAt(0)->geometry().topLeft() + QPoint(4, 4);
        sendMouse(&box, QEvent::MouseMove, body);
        sendMouse(&box, QEvent::MouseButtonRelease, body);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(1).toString(), QString("a"));
    }

    void ratingTexts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("999") << 999 << "(999)";
        // 1.02 thousand rounds to 1.0, and the needless ".0" is left out.
        QTest::newRow("1020") << 1020 << "(1K)";
        // 1.06 rounds up to 1.1; from 0.05 on, the tenth shows.
        QTest::newRow("1060") << 1060 << "(1.1K)";
        QTest::newRow("1500") << 1500 << "(1.5K)";
        // The unit is picked before rounding, so this stays in thousands. 999.999 becomes 1000.0
        // and keeps its ".0", since its fraction was not near zero beforehand.
        QTest::newRow("999999") << 999999 << "(1000.0K)";
        QTest::newRow("2000000") << 2000000 << "(2M)";
        QTest::newRow("2060000") << 2060000 << "(2.1M)";
    }
    void ratingTexts()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(Rating::countText(count), text);
    }

    void ratingValues_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("4.0") << 4.0f << "4";
        QTest::newRow("4.03") << 4.03f << "4";
        QTest::newRow("4.5") << 4.5f << "4.5";
        // As with the counts, the decimal goes only if the value before rounding is close to
        // whole: 4.03 gives "4", but 4.96 gives "5.0".
        QTest::newRow("4.96") << 4.96f << "5.0";
    }
    void ratingValues()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(Rating::valueText(value), text);
    }

    void ratingChosenByMouse()
    {
        QPixmap star(20, 20);
        // A new QPixmap has undefined content, so it is filled before use. It is passed on by
        // address and declared before the rating, so it outlives it.
        star.fill(Qt::transparent);
        const StylePixmap pixmap(star, false, 1.0f);
        Rating rating(nullptr, 5, &pixmap, StyleColor(0xff, 0xb4, 0x03), StyleColor(Qt::white),
                      guiStyle().font(FontSlot::Body), 0, 0, Rating::Interactive);
        // Five stars of 20 px with no gap make 100 px.
        QCOMPARE(rating.size(), QSize(100, 20));
        rating.setStep(0.5f);
        enter(&rating);
        sendMouse(&rating, QEvent::MouseMove, QPoint(30, 10));
        // x 30 is 1.5 stars in, just where one half step ends and the next begins. The step under
        // the pointer counts in full, hence 2.0.
        QCOMPARE(rating.hoverValue(), 2.0f);
        sendMouse(&rating, QEvent::MouseButtonRelease, QPoint(30, 10));
        QCOMPARE(rating.value(), 2.0f);
        // The release takes over the hover value and ends the hovering, so the rating shows its
        // own value again.
        QVERIFY(!rating.isHovering());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&rating);
        QCOMPARE(a->role(), QAccessible::Slider);
        QCOMPARE(a->valueInterface()->currentValue().toFloat(), 2.0f);
    }

    void ratingChosenByKeys_data()
    {
        QTest::addColumn<float>("step");
        QTest::addColumn<float>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<float>("value");
        QTest::newRow("right, a star") << 1.0f << 3.0f << int(Qt::Key_Right) << 4.0f;
        QTest::newRow("left, a half") << 0.5f << 3.0f << int(Qt::Key_Left) << 2.5f;
        // With no step set, a key moves by a whole star.
        QTest::newRow("up without a step") << 0.0f << 2.0f << int(Qt::Key_Up) << 3.0f;
        // The keys stop at one step, not at 0, so they cannot take a rating back to none.
        QTest::newRow("down, kept at a step") << 1.0f << 1.0f << int(Qt::Key_Down) << 1.0f;
        QTest::newRow("right, kept at the top") << 1.0f << 5.0f << int(Qt::Key_Right) << 5.0f;
        QTest::newRow("home, the lowest step") << 1.0f << 4.0f << int(Qt::Key_Home) << 1.0f;
        QTest::newRow("end, every star") << 1.0f << 2.0f << int(Qt::Key_End) << 5.0f;
    }

    // Tab reaches an interactive rating, whose value the keys then choose; a shown rating stays
    // out of the keyboard's way.
    void ratingChosenByKeys()
    {
        QFETCH(float, step);
        QFETCH(float, start);
        QFETCH(int, key);
        QFETCH(float, value);
        QPixmap star(20, 20);
        star.fill(Qt::transparent);
        const StylePixmap pixmap(star, false, 1.0f);
        QWidget window;
        auto* before = new QLineEdit(&window);
        // Tab follows the order of creation. This rating stands between the line edit and the
        // interactive one, so the test proves that Tab skips it.
        auto* shown = new Rating(&window, 5, &pixmap, StyleColor(0xff, 0xb4, 0x03), StyleColor(Qt::white),
                                 guiStyle().font(FontSlot::Body), 0, 0, 0);
        auto* rating = new Rating(&window, 5, &pixmap, StyleColor(0xff, 0xb4, 0x03), StyleColor(Qt::white),
                                  guiStyle().font(FontSlot::Body), 0, 0, Rating::Interactive);
        rating->setStep(step);
        rating->setValue(start);
        window.show();
        // Qt gives the keyboard focus only within an active window, so the Tab test has to wait
        // for it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(&window, Qt::Key_Tab);
        QVERIFY(rating->hasFocus());
        QVERIFY(!shown->hasFocus());
        QTest::keyClick(rating, Qt::Key(key));
        QCOMPARE(rating->value(), value);
        QCOMPARE(QAccessible::queryAccessibleInterface(rating)->valueInterface()->currentValue().toFloat(),
                 value);
    }

    void socialLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("entry");
        // The number is the network's fixed place in the widget, and -1 means that the link is
        // refused.
        QTest::newRow("facebook") << "https://www.facebook.com/some.page" << 0;
        QTest::newRow("instagram, no www") << "http://instagram.com/shop" << 1;
        QTest::newRow("whatsapp digits") << "https://wa.me/4915112345678" << 2;
        // The digits row passes and this one does not: a link to this host needs a phone number as
        // its path.
        QTest::newRow("whatsapp letters") << "https://wa.me/shop" << -1;
        QTest::newRow("telegram") << "https://t.me/channel" << 3;
        QTest::newRow("telegram with www") << "https://www.t.me/channel" << -1;
        // Scheme and host match in any case, and the link is kept as it was written.
        QTest::newRow("any case") << "HTTPS://YouTube.com/c/x" << 6;
        // The dots in a host match only a dot, so another character in their place refuses the
        // link. The next two rows check the same for the prefix and the short host.
        QTest::newRow("look-alike host") << "https://facebookXcom/page" << -1;
        QTest::newRow("look-alike prefix") << "https://wwwXlinkedin.com/in/x" << -1;
        QTest::newRow("look-alike short link") << "https://tXme/channel" << -1;
        QTest::newRow("other scheme") << "ftp://twitter.com/x" << -1;
        QTest::newRow("javascript") << "javascript://twitter.com/%0aalert(1)" << -1;
        // A bare host with nothing after the slash names no page and is refused.
        QTest::newRow("no path") << "https://twitter.com/" << -1;
    }
    void socialLinks()
    {
        QFETCH(QString, url);
        QFETCH(int, entry);
        SocialNetworksWidget links(nullptr);
        QVERIFY(links.isEmpty());
        links.addLink(url);
        // Checks all seven places, so a link that also landed at a second network would be
        // noticed.
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(links.link(i), i == entry ? url : QString());
        }
        QCOMPARE(links.isEmpty(), entry < 0);
        // One button is 40 x 40. Without links the width falls to 0 but the height stays at 40.
        QCOMPARE(links.sizeHint(), QSize(entry < 0 ? 0 : 40, 40));
    }

    void oneButtonPerNetwork()
    {
        SocialNetworksWidget links(nullptr);
        links.addLink("https://twitter.com/first");
        links.addLink("https://t.me/news");
        links.addLink("https://twitter.com/second");
        // A second link for the same network replaces the first instead of adding a button.
        QCOMPARE(links.link(4), QString("https://twitter.com/second"));
        QCOMPARE(links.sizeHint(), QSize(80, 40));
        // Buttons stand in the order of their networks, not of the calls: place 3 was added second
        // but comes first. Networks without a link take up no room.
        QCOMPARE(links.buttons().at(3)->x(), 0);
        QCOMPARE(links.buttons().at(4)->x(), 40);
        QCOMPARE(QAccessible::queryAccessibleInterface(links.buttons().at(4))->text(QAccessible::Name),
                 QString("Twitter"));
        links.clear();
        QVERIFY(links.isEmpty());
    }

    void galleryFollowsCollection()
    {
        base::CVPhotoMedia wide(photoOf(1, 200, 100), nullptr);
        base::CVPhotoMedia square(photoOf(2, 100, 100), nullptr);
        base::CVPhotoMedia none(tl::TL_photo(), nullptr);
        base::CVPhotoMediaCollection photos;
        // The collection works on pointers to the local media. They are declared before it, and
        // the gallery after it, so each is destroyed before what it refers to.
        photos.setPhotos({&wide, &none});
        PhotoGallery gallery(nullptr);
        gallery.setAvailableWidth(600, false);
        QSignalSpy changed(&gallery, &PhotoGallery::changed);
        gallery.setCollection(&photos);
        QCOMPARE(changed.count(), 1);
        // A media without pictures has no tile.
        QCOMPARE(gallery.count(), 1);
        // item() looks a tile up by photo id, not by position. The picture is narrower than the
        // 600 px available and keeps its own size.
        QCOMPARE(gallery.item(1)->place().size(), QSize(200, 100));
        photos.append(&square);
        QCOMPARE(gallery.count(), 2);
        QVERIFY(gallery.item(2) != nullptr);
        photos.removePhoto(1);
        QCOMPARE(gallery.count(), 1);
        QCOMPARE(gallery.item(1), nullptr);
        // One signal each for setting the collection, appending and removing. The gallery follows
        // the collection without being told.
        QCOMPARE(changed.count(), 3);
        gallery.setCollection(nullptr);
        QVERIFY(gallery.isEmpty());
    }
};

QTEST_MAIN(TestSegmentsAndTags)
#include "tst_segmentsandtags.moc"

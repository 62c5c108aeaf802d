/*
 * Checks how CVPhotoMedia sorts a photo's sizes into ten slots and which of them it picks for a
 * width. Sizes are written as short texts, which sizeOf() and photoOf() turn into schema objects;
 * slotsOf() and letterOf() turn the results back into text, so rows can be compared as strings.
 * Slots 0 to 5 hold the picture letters and 6 to 9 the avatar letters, and much of the expected
 * behaviour follows from that order. Each row builds its own context and media, so no picture
 * carries over.
 */
#include "base/objects/abstractphoto.h"
#include "base/objects/cvphotomedia.h"
#include "tests/base/support/contextfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/tl.h"

#include <QtTest>

using cvd::base::AbstractPhoto;
using cvd::base::CVPhotoMedia;

namespace {

// "m:320" is a size of type m 320 pixels wide whose bytes are still on the server, "m:320:cached"
// one that came with its bytes (and so is loaded); an empty size stands for the empty constructor.
tl::Ptr<tl::TLPhotoSize> sizeOf(const QString& text, qint64 fileId)
{
    // Splitting an empty text gives one empty part, so "" ends up in the branch for the empty
    // constructor.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2) {
        return tl::Ptr<tl::TL_photoSizeEmpty>::create();
    }
    auto location = tl::Ptr<tl::TL_fileLocation>::create();
    location->fileId = fileId;
    const qint32 width = parts[1].toInt();
    // value() returns an empty string when there is no third part, where an index would be out of
    // range.
    if (parts.value(2) == QLatin1String("cached")) {
        auto size = tl::Ptr<tl::TL_photoSizeCached>::create();
        size->type = parts[0];
        size->location = location;
        size->width = width;
        size->height = width / 2;
        // These bytes are no image. They only have to be present, as the tests ask whether a size
        // is loaded and never for its picture.
        size->bytes = tl::core::TLstring::fromBytes(QByteArray("bytes of ") + text.toUtf8());
        return size;
    }
    // "m:320" becomes 320 by 160 with a stated size of 3200 bytes and no data.
    auto size = tl::Ptr<tl::TL_photoSize>::create();
    size->type = parts[0];
    size->location = location;
    size->width = width;
    size->height = width / 2;
    size->size = width * 10;
    return size;
}

tl::Ptr<tl::TL_photo> photoOf(const QStringList& sizes)
{
    auto photo = tl::Ptr<tl::TL_photo>::create();
    photo->id = 900;
    photo->geo = tl::Ptr<tl::TL_geoPointEmpty>::create();
    // Gives each size its own file id by position, starting at 1, so no two sizes of a photo share
    // a location. An empty size uses up a number as well.
    qint64 fileId = 0;
    for (const QString& size : sizes) {
        photo->sizes.append(sizeOf(size, ++fileId));
    }
    return photo;
}

// The slots' contents as "type:width" (":cached" for one holding bytes), in slot order.
QStringList slotsOf(const CVPhotoMedia& media)
{
    // Empty slots are skipped. The width in the text tells which of two sizes with the same letter
    // won the slot, such as m:320 or m:640.
    QStringList shown;
    for (int slot = 0; slot < 10; ++slot) {
        if (const QSharedPointer<AbstractPhoto> photo = media.photoAt(slot)) {
            shown.append(QStringLiteral("%1:%2%3")
                             .arg(CVPhotoMedia::letterFromSizeIndex(slot))
                             .arg(photo->width())
                             .arg(photo->isLoaded() ? QStringLiteral(":cached") : QString()));
        }
    }
    return shown;
}

// The type letter of the photo's slot; empty for none.
QString letterOf(const CVPhotoMedia& media, const QSharedPointer<AbstractPhoto>& photo)
{
    // Compares pointers and not contents, so the photo must be the very object held in the slot. A
    // null photo ends the loop before its first step and gives the empty text.
    for (int slot = 0; photo && slot < 10; ++slot) {
        if (media.photoAt(slot) == photo) {
            return CVPhotoMedia::letterFromSizeIndex(slot);
        }
    }
    return {};
}

} // namespace

// A photo keeps one picture per size letter and picks the one to show at a width.
class TestPhotoMedia : public QObject
{
    Q_OBJECT

private slots:
    // The size shown at a width: the first of the range as wide as asked, else the largest; one
    // not loaded gives way to a larger one that is; the avatar letters apart from the pictures'.
    void photoForWidth_data()
    {
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("avatar");
        QTest::addColumn<QString>("chosen");
        // With these widths, asking for 200 passes over 90 and stops at 320, so m is chosen.
        // Asking for 1000 finds none wide enough and falls back to x.
        const QStringList three{"s:90", "m:320", "x:800"};
        QTest::newRow("the first wide enough") << three << 200 << false << "m";
        QTest::newRow("exactly as wide") << three << 320 << false << "m";
        QTest::newRow("none wide enough: the largest") << three << 1000 << false << "x";
        QTest::newRow("narrower than all: the smallest") << three << 10 << false << "s";
        // m would be wide enough at 320, but x has its bytes already and is larger, so it can be
        // shown at once.
        QTest::newRow("not loaded, a larger one loaded")
            << QStringList{"s:90", "m:320", "x:800:cached"} << 200 << false << "x";
        // A loaded size below the chosen one is no replacement: s is only 90 wide, so m stays the
        // choice although its bytes are missing.
        QTest::newRow("not loaded, only a smaller one loaded")
            << QStringList{"s:90:cached", "m:320", "x:800"} << 200 << false << "m";
        QTest::newRow("the full size last") << QStringList{"s:90", "full:1280"} << 500 << false << "full";
        QTest::newRow("in any order") << QStringList{"x:800", "s:90", "m:320"} << 200 << false << "m";
        // The flag limits the search to one group of slots. Although a is wide enough for 100,
        // nothing is chosen when a picture is asked for.
        QTest::newRow("avatar sizes are no pictures") << QStringList{"a:160", "c:640"} << 100 << false << "";
        QTest::newRow("an avatar") << QStringList{"a:160", "c:640"} << 100 << true << "a";
        QTest::newRow("a large avatar") << QStringList{"a:160", "c:640"} << 1000 << true << "c";
        QTest::newRow("pictures are no avatars") << three << 100 << true << "";
        QTest::newRow("no sizes") << QStringList{} << 100 << false << "";
    }

    void photoForWidth()
    {
        QFETCH(QStringList, sizes);
        QFETCH(int, width);
        QFETCH(bool, avatar);
        QFETCH(QString, chosen);
        // Declared before the media, so the context behind the model is destroyed after it.
        ContextFixture f;
        const CVPhotoMedia media(*photoOf(sizes), f.model());
        QCOMPARE(letterOf(media, media.photoForWidth(width, avatar)), chosen);
    }

    // How the sizes fill the slots: one per letter, a later size of a letter taking the slot from
    // one without bytes, never from one with them; unknown letters and empty sizes are left out with a
    // warning.
    void sizeSlots_data()
    {
        // "filled" lists the slots in slot order, and "cached", "largest" and "smallest" name a
        // slot by its letter, with an empty text for none.
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<QStringList>("filled");
        QTest::addColumn<QString>("cached");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<QString>("largest");
        QTest::addColumn<QString>("smallest");
        QTest::newRow("slot order, not arrival order")
            << QStringList{"x:800", "s:90", "full:1280", "m:320"}
            << QStringList{"s:90", "m:320", "x:800", "full:1280"} << "" << 0 << "full"
            << "s";
        // Having bytes counts for more than width or arrival: the later m:640 is larger but does
        // not displace the loaded m:320.
        QTest::newRow("a cached size first keeps its slot")
            << QStringList{"m:320:cached", "m:640"} << QStringList{"m:320:cached"} << "m" << 0 << "m"
            << "m";
        QTest::newRow("a cached size replaces one without bytes")
            << QStringList{"m:640", "m:320:cached"} << QStringList{"m:320:cached"} << "m" << 0 << "m"
            << "m";
        QTest::newRow("of two sizes without bytes the later one")
            << QStringList{"m:320", "m:640"} << QStringList{"m:640"} << "" << 0 << "m"
            << "m";
        QTest::newRow("an unknown letter")
            << QStringList{"z:500", "s:90"} << QStringList{"s:90"} << "" << 1 << "s"
            << "s";
        QTest::newRow("letters are case-sensitive")
            << QStringList{"M:320", "s:90"} << QStringList{"s:90"} << "" << 1 << "s"
            << "s";
        // An empty size is reported with the same warning as an unknown letter, and the sizes
        // after it are still taken in.
        QTest::newRow("an empty size") << QStringList{"", "x:800"} << QStringList{"x:800"} << "" << 1 << "x"
                                       << "x";
        // Avatar sizes fill their slots without a warning, yet the largest and smallest picture
        // remain empty because both are asked for with false.
        QTest::newRow("avatar letters")
            << QStringList{"c:640", "a:160"} << QStringList{"a:160", "c:640"} << "" << 0 << ""
            << "";
    }

    void sizeSlots()
    {
        QFETCH(QStringList, sizes);
        QFETCH(QStringList, filled);
        QFETCH(QString, cached);
        QFETCH(int, warnings);
        QFETCH(QString, largest);
        QFETCH(QString, smallest);
        ContextFixture f;
        // Has to exist before the media, since the constructor sorts the sizes and gives the
        // warnings counted below.
        LogCapture log;
        const CVPhotoMedia media(*photoOf(sizes), f.model());
        QCOMPARE(slotsOf(media), filled);
        QCOMPARE(letterOf(media, media.cachedPhoto()), cached);
        QCOMPARE(log.count("WARN", "photomedia", QStringLiteral("unknown photo size")), warnings);
        QCOMPARE(letterOf(media, media.largestPhoto(false)), largest);
        QCOMPARE(letterOf(media, media.smallestPhoto(false)), smallest);
    }

    void letters_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("slot");
        // The position in this array is the expected slot number, so the order must match the
        // slots: "s" is 0, "full" is 5 and "d" is 9.
        const char* letters[] = {"s", "m", "x", "y", "w", "full", "a", "b", "c", "d"};
        for (int slot = 0; slot < 10; ++slot) {
            QTest::newRow(letters[slot]) << QString::fromLatin1(letters[slot]) << slot;
        }
        // Letters without a slot give -1, and upper case is not folded to lower.
        QTest::newRow("unknown") << "z" << -1;
        QTest::newRow("upper case") << "S" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void letters()
    {
        QFETCH(QString, letter);
        QFETCH(int, slot);
        QCOMPARE(CVPhotoMedia::sizeIndexFromLetter(letter), slot);
        // The way back is checked only for real slots, because -1 has no letter to return to.
        if (slot >= 0) {
            QCOMPARE(CVPhotoMedia::letterFromSizeIndex(slot), letter);
        }
    }

    void lettersOutsideTheSlots()
    {
        // -1 is also what an unknown letter gives, so passing that result straight back must yield
        // an empty string. 10 is the first number past the last slot.
        QCOMPARE(CVPhotoMedia::letterFromSizeIndex(-1), QString());
        QCOMPARE(CVPhotoMedia::letterFromSizeIndex(10), QString());
    }
};

// Starts a GUI application, which QPixmap needs; the guiless variant would provide only a core
// application.
QTEST_MAIN(TestPhotoMedia)
#include "tst_photomedia.moc"

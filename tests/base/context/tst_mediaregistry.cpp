/*
 * Drives a ContextModel through a CachedContext and checks how audio, documents, giphys, photos
 * and web pages are kept by id, shared with the messages that show them, and dropped again. Free
 * functions build small schema objects, and MediaFixture gives a test body its own model with the
 * two users its messages refer to. A schema object goes in through an add method or addMessage and
 * is looked up by id, where pointer equality proves that the same object is still in use. Slots
 * ending in _data supply rows, and Qt Test runs the slot of the matching name once per row.
 */
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvaudiomedia.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvwebpagemedia.h"

#include "tests/base/support/cachedcontext.h"
#include "tests/base/support/schemamessages.h"
#include "tests/base/support/schemausers.h"
#include "tl/generated/messages.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/tl.h"

#include <QTest>

using namespace cvd::base;

namespace {

constexpr qint32 SelfId = 1;
// Sender of the test messages. Their destination is SelfId, yet the conversation is filed under
// this id, which is what deleteMessages() is given below.
constexpr qint32 PeerUser = 5;

// Thumb and doctype get placeholder variants so that neither pointer stays null. The mime type is
// what decides the kind of media addDocument() creates.
tl::Ptr<tl::TL_document> document(qint64 id, const QString& mime)
{
    auto d = tl::Ptr<tl::TL_document>::create();
    d->id = id;
    d->mimeType = mime;
    d->thumb = tl::Ptr<tl::TL_photoSizeEmpty>::create();
    d->doctype = tl::Ptr<tl::TL_documentTypeFile>::create();
    return d;
}

tl::Ptr<tl::TL_audio> audio(qint64 id, qint32 duration = 0)
{
    auto a = tl::Ptr<tl::TL_audio>::create();
    a->id = id;
    a->duration = duration;
    a->mimeType = "audio/ogg";
    return a;
}

// Meant to be paired with loadedPage(): the same id in both makes the second one an update of the
// first rather than another page.
tl::Ptr<tl::opengraph::TLWebPage> pendingPage(qint64 id)
{
    auto p = tl::Ptr<tl::opengraph::TL_webPagePending>::create();
    p->id = id;
    p->url = "https://example.org";
    return p;
}

// The image is an empty photo, not a null pointer, so the page counts as loaded without bringing a
// picture along.
tl::Ptr<tl::opengraph::TLWebPage> loadedPage(qint64 id, const QString& title)
{
    auto p = tl::Ptr<tl::opengraph::TL_webPage>::create();
    p->id = id;
    p->title = title;
    p->image = tl::Ptr<tl::TL_photoEmpty>::create();
    return p;
}

// Holds a single size entry whose type matters: with "m" the resulting media has no selected
// resource, with "x" it has one.
tl::Ptr<tl::TL_messageMediaGiphy> giphy(const QString& id, const QString& type)
{
    auto g = tl::Ptr<tl::TL_messageMediaGiphy>::create();
    g->id = id;
    auto size = tl::Ptr<tl::TL_giphyResourceSize>::create();
    size->type = type;
    size->file = tl::Ptr<tl::TL_fileLocation>::create();
    g->sizes.append(size);
    return g;
}

// A message of the peer user to the own user carrying the media.
tl::Ptr<tl::TLMessage> messageWith(qint32 id, const tl::Ptr<tl::TLMessageMedia>& media)
{
    auto m = schemaMessage(id, PeerUser, PeerId{PeerId::User, SelfId});
    m->media = media;
    return m;
}

// Returns the base pointer type, so the result can be streamed into a data column as it is, while
// the other media kinds need a conversion there.
tl::Ptr<tl::TLMessageMedia> webPageMedia(const tl::Ptr<tl::opengraph::TLWebPage>& page)
{
    auto media = tl::Ptr<tl::TL_messageMediaWebPage>::create();
    media->webPage = page;
    return media;
}

// Both users are in the model before a test body runs, so a message from PeerUser to SelfId finds
// its two ends. It is created as a local, which gives a data-driven test a new model for each row.
struct MediaFixture
{
    // Gives access to the cache beside the model; rekey() needs it to see that stored bytes and
    // paths follow an id.
    CachedContext context;

    MediaFixture()
    {
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = SelfId;
        model()->addUser(self, true);
        model()->addUser(schemaUser(PeerUser), true);
    }
    ContextModel* model() { return context.model(); }
};

} // namespace

// The private slots are the test cases. Qt Test finds them through the meta-object, which is why
// Q_OBJECT is needed here.
class TestMediaRegistry : public QObject
{
    Q_OBJECT

private slots:
    void documentsByKind_data();
    void documentsByKind();
    void sameMediaTwiceIsOneObject();
    void webpageUpdateOnlyWhenAsked();
    void giphyRefiledNotReplaced();
    void rekey_data();
    void rekey();
    void rekeyOntoTakenId();
    void messagesGetTheirMedia_data();
    void messagesGetTheirMedia();
    void previewText_data();
    void previewText();
    void deletedMessageLeavesItsMedia();
    void releaseAndTrimKeepShownPreviews();
    void clearDeletesEveryMedia();
};

// The kind travels as int, a type the test data can hold without registering the enum.
void TestMediaRegistry::documentsByKind_data()
{
    QTest::addColumn<QString>("mime");
    QTest::addColumn<int>("kind");
    QTest::newRow("video") << "video/mp4" << int(CVDocumentMedia::Video);
    QTest::newRow("image") << "image/png" << int(CVDocumentMedia::Image);
    QTest::newRow("audio") << "audio/mpeg" << int(CVDocumentMedia::Audio);
    QTest::newRow("other") << "application/pdf" << int(CVDocumentMedia::Other);
}

void TestMediaRegistry::documentsByKind()
{
    QFETCH(QString, mime);
    QFETCH(int, kind);
    MediaFixture f;
    CVDocumentMedia* media = f.model()->addDocument(document(11, mime));
    QVERIFY(media);
    QCOMPARE(media->kind(), kind);
    // The lookup must give the very object that addDocument() returned. In the video row, adding
    // id 11 again as text/plain still reports Video.
    QCOMPARE(f.model()->document(11), media);
    // The class chosen first stays.
    QCOMPARE(f.model()->addDocument(document(11, "text/plain"))->kind(), kind);
    // A null schema pointer yields a null media instead of an entry.
    QVERIFY(!f.model()->addDocument({}));
}

void TestMediaRegistry::sameMediaTwiceIsOneObject()
{
    MediaFixture f;
    CVAudioMedia* first = f.model()->addAudio(audio(3, 0));
    // Id 3 is already known, so the existing object is refreshed: its duration goes from 0 to 8
    // while its address stays, and whoever holds the pointer sees the new value.
    CVAudioMedia* second = f.model()->addAudio(audio(3, 8));
    QCOMPARE(first, second);
    QCOMPARE(second->duration(), 8);
    QCOMPARE(f.model()->audio(3), first);
    QVERIFY(!f.model()->addAudio({}));
}

// The flag decides whether a known page takes new content. With false, the loaded schema for id 9
// leaves the page Pending; with true, the same object becomes Loaded and gets its title.
void TestMediaRegistry::webpageUpdateOnlyWhenAsked()
{
    MediaFixture f;
    CVWebpageMedia* page = f.model()->addWebpage(pendingPage(9), false);
    QCOMPARE(f.model()->addWebpage(loadedPage(9, "Later"), false), page);
    QCOMPARE(page->state(), int(CVWebpageMedia::Pending));
    QCOMPARE(f.model()->addWebpage(loadedPage(9, "Later"), true), page);
    QCOMPARE(page->state(), int(CVWebpageMedia::Loaded));
    QCOMPARE(page->title(), QStringLiteral("Later"));
}

void TestMediaRegistry::giphyRefiledNotReplaced()
{
    MediaFixture f;
    CVGiphyMedia* first = f.model()->addGiphy(*giphy("g1", "m"));
    QCOMPARE(first->selectedResource(), nullptr);
    CVGiphyMedia* again = f.model()->addGiphy(*giphy("g1", "x"));
    QCOMPARE(again, first);
    QCOMPARE(f.model()->giphy("g1"), first);
    // The resource comes from the "x" size of the second schema, which shows that the first object
    // took over the new sizes in place.
    QVERIFY(first->selectedResource());
    QVERIFY(f.model()->addGiphy(*giphy("g2", "x")) != first);
}

void TestMediaRegistry::rekey_data()
{
    QTest::addColumn<bool>("isAudio");
    QTest::newRow("audio") << true;
    QTest::newRow("document") << false;
}

// Moves a media to another id and checks that three things follow: the registry entry, the id
// stored in the media, and the cache entry kept under the old id.
void TestMediaRegistry::rekey()
{
    QFETCH(bool, isAudio);
    MediaFixture f;
    ContextModel* model = f.model();
    // The cast gives the conditional a common type, since the audio and document pointers convert
    // to CVFileMedia but not to each other.
    CVFileMedia* media = isAudio ? static_cast<CVFileMedia*>(model->addAudio(audio(5)))
                                 : model->addDocument(document(5, "application/pdf"));
    // Both cache entries are stored in both rows; the one that fits the media type is checked
    // after the move.
    f.context.cache.putAudio(5, "voice");
    f.context.cache.setDocumentPath(5, "/tmp/file.pdf");
    const auto move = [&](qint64 from, qint64 to) {
        return isAudio ? model->rekeyAudio(from, to) : model->rekeyDocument(from, to);
    };
    const auto lookup = [&](qint64 id) -> CVFileMedia* {
        return isAudio ? static_cast<CVFileMedia*>(model->audio(id)) : model->document(id);
    };
    // Two refusals come first: a move onto the same id, and a move from id 6, which holds nothing.
    // Neither may disturb id 5, which the real move starts from.
    QVERIFY(!move(5, 5));
    QVERIFY(!move(6, 9));
    QVERIFY(move(5, 9));
    QCOMPARE(lookup(9), media);
    QCOMPARE(lookup(5), nullptr);
    QCOMPARE(media->id(), 9);
    if (isAudio) {
        QCOMPARE(f.context.cache.getAudio(9), QByteArray("voice"));
        QVERIFY(!f.context.cache.hasAudio(5));
    } else {
        QCOMPARE(f.context.cache.documentPath(9), QStringLiteral("/tmp/file.pdf"));
        QVERIFY(f.context.cache.documentPath(5).isEmpty());
    }
}

// When the target id is taken, the two media trade places: the one at -4 goes to 9 and the one at
// 9 goes to -4. Dropping the latter would leave pointers to it dangling.
void TestMediaRegistry::rekeyOntoTakenId()
{
    MediaFixture f;
    CVAudioMedia* uploaded = f.model()->addAudio(audio(-4));
    CVAudioMedia* received = f.model()->addAudio(audio(9));
    QVERIFY(f.model()->rekeyAudio(-4, 9));
    QCOMPARE(f.model()->audio(9), uploaded);
    // The media that held the id stays owned by the registry.
    QCOMPARE(f.model()->audio(-4), received);
}

// The kind column is a key into the hash built by the test body. An empty kind means that the
// message must end up without media.
void TestMediaRegistry::messagesGetTheirMedia_data()
{
    QTest::addColumn<tl::Ptr<tl::TLMessageMedia>>("media");
    QTest::addColumn<QString>("kind");
    auto photo = tl::Ptr<tl::TL_messageMediaPhoto>::create();
    auto p = tl::Ptr<tl::TL_photo>::create();
    p->id = 21;
    photo->photo = p;
    // The conversion to the base pointer is required, because Qt Test compares the streamed type
    // with the column's declared type and does not convert derived pointers.
    QTest::newRow("photo") << tl::Ptr<tl::TLMessageMedia>(photo) << "photo";
    auto doc = tl::Ptr<tl::TL_messageMediaDocument>::create();
    doc->document = document(22, "application/pdf");
    QTest::newRow("document") << tl::Ptr<tl::TLMessageMedia>(doc) << "document";
    auto voice = tl::Ptr<tl::TL_messageMediaAudio>::create();
    voice->audio = audio(23);
    QTest::newRow("audio") << tl::Ptr<tl::TLMessageMedia>(voice) << "audio";
    QTest::newRow("giphy") << tl::Ptr<tl::TLMessageMedia>(giphy("g", "x")) << "giphy";
    QTest::newRow("web page") << webPageMedia(pendingPage(24)) << "webpage";
    QTest::newRow("empty") << tl::Ptr<tl::TLMessageMedia>(tl::Ptr<tl::TL_messageMediaEmpty>::create()) << "";
    // A photo media that wraps an empty photo must behave like no media at all, just as the row
    // before it.
    auto emptyPhoto = tl::Ptr<tl::TL_messageMediaPhoto>::create();
    emptyPhoto->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    QTest::newRow("empty photo") << tl::Ptr<tl::TLMessageMedia>(emptyPhoto) << "";
}

void TestMediaRegistry::messagesGetTheirMedia()
{
    QFETCH(tl::Ptr<tl::TLMessageMedia>, media);
    QFETCH(QString, kind);
    MediaFixture f;
    HistoryMessage* message = f.model()->addMessage(messageWith(100, media), false);
    QVERIFY(message);
    // Filled after addMessage(), so the entry for the current row is the object which that call
    // registered; kinds the row does not use are null.
    const QHash<QString, CVMedia*> registered{
        {"photo", f.model()->photo(21)},     {"document", f.model()->document(22)},
        {"audio", f.model()->audio(23)},     {"giphy", f.model()->giphy("g")},
        {"webpage", f.model()->webpage(24)},
    };
    // An empty kind is not in the hash, and value() then returns a null pointer, so this
    // comparison covers the rows without media too.
    QCOMPARE(message->media(), registered.value(kind));
    QCOMPARE(f.model()->mediaMessagesCount(), kind.isEmpty() ? 0 : 1);
}

// Text wins over media: a message with text previews that text, and one without it previews a
// label chosen by its media.
void TestMediaRegistry::previewText_data()
{
    QTest::addColumn<tl::Ptr<tl::TLMessageMedia>>("media");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("text");
    const auto none = tl::Ptr<tl::TLMessageMedia>(tl::Ptr<tl::TL_messageMediaEmpty>::create());
    auto photo = tl::Ptr<tl::TL_messageMediaPhoto>::create();
    auto p = tl::Ptr<tl::TL_photo>::create();
    p->id = 21;
    photo->photo = p;
    auto doc = tl::Ptr<tl::TL_messageMediaDocument>::create();
    doc->document = document(22, "application/pdf");
    auto voice = tl::Ptr<tl::TL_messageMediaAudio>::create();
    voice->audio = audio(23);
    auto gallery = tl::Ptr<tl::TL_messageMediaPhotoGallery>::create();
    gallery->photos.append(p);
    auto contact = tl::Ptr<tl::TL_messageMediaContact>::create();
    contact->firstName = "Ann";
    contact->lastName = "Lee";
    auto geo = tl::Ptr<tl::TL_messageMediaGeo>::create();
    geo->geo = tl::Ptr<tl::TL_geoPoint>::create();
    auto nowhere = tl::Ptr<tl::TL_messageMediaGeo>::create();
    nowhere->geo = tl::Ptr<tl::TL_geoPointEmpty>::create();
    const QString noText;
    QTest::newRow("text") << none << "hello" << QStringLiteral("hello");
    QTest::newRow("text over its photo")
        << tl::Ptr<tl::TLMessageMedia>(photo) << "look" << QStringLiteral("look");
    QTest::newRow("photo") << tl::Ptr<tl::TLMessageMedia>(photo) << "Photo" << noText;
    QTest::newRow("document") << tl::Ptr<tl::TLMessageMedia>(doc) << "Document" << noText;
    QTest::newRow("voice message") << tl::Ptr<tl::TLMessageMedia>(voice) << "Voice message" << noText;
    QTest::newRow("gif") << tl::Ptr<tl::TLMessageMedia>(giphy("g", "x")) << "Giphy GIF animation" << noText;
    QTest::newRow("web page") << webPageMedia(pendingPage(24)) << "Web page" << noText;
    QTest::newRow("gallery") << tl::Ptr<tl::TLMessageMedia>(gallery) << "Photo gallery" << noText;
    // First and last name are joined by a space, so "Ann" and "Lee" give "Ann Lee" in place of a
    // fixed label.
    QTest::newRow("contact") << tl::Ptr<tl::TLMessageMedia>(contact) << "Ann Lee" << noText;
    QTest::newRow("location") << tl::Ptr<tl::TLMessageMedia>(geo) << "Location" << noText;
    // An empty geo point gives no label, so the preview is empty although the message carries a
    // geo media.
    QTest::newRow("no location") << tl::Ptr<tl::TLMessageMedia>(nowhere) << QString() << noText;
    // Long text is cut to its first 256 characters and then gets three dots: 300 characters become
    // a preview of 259.
    QTest::newRow("long text") << none << QString(256, u'x') + "..." << QString(300, u'x');
}

void TestMediaRegistry::previewText()
{
    QFETCH(tl::Ptr<tl::TLMessageMedia>, media);
    QFETCH(QString, preview);
    QFETCH(QString, text);
    MediaFixture f;
    auto schema = schemaMessage(100, PeerUser, PeerId{PeerId::User, SelfId}, text);
    schema->media = media;
    HistoryMessage* message = f.model()->addMessage(schema, false);
    QVERIFY(message);
    QCOMPARE(message->previewText(), preview);
    // Being hidden outranks text and media alike, even in the row whose preview was empty before.
    message->setHidden(true);
    QCOMPARE(message->previewText(), QStringLiteral("Message deleted"));
}

void TestMediaRegistry::deletedMessageLeavesItsMedia()
{
    MediaFixture f;
    HistoryMessage* message = f.model()->addMessage(messageWith(100, webPageMedia(pendingPage(24))), false);
    CVWebpageMedia* page = f.model()->webpage(24);
    QCOMPARE(message->media(), page);
    f.model()->deleteMessages(PeerId{PeerId::User, PeerUser}, {100});
    // The message is still read after its deletion, which relies on the model marking it as
    // deleted and not freeing it at once.
    QVERIFY(message->isDeleted());
    QCOMPARE(message->media(), nullptr);
    QCOMPARE(f.model()->mediaMessagesCount(), 0);
    // Deletion detached the page from its message, so nothing shows it now and the release really
    // removes it. The local page pointer must not be used after this call.
    f.model()->releaseWebpage(24);
    QCOMPARE(f.model()->webpage(24), nullptr);
}

// Page 1 is shown by message 100, while pages 2 and 3 are registered without a message. Release
// and trim may remove the latter two but must spare the first.
void TestMediaRegistry::releaseAndTrimKeepShownPreviews()
{
    MediaFixture f;
    f.model()->addMessage(messageWith(100, webPageMedia(pendingPage(1))), false);
    f.model()->addWebpage(pendingPage(2), false);
    f.model()->addWebpage(pendingPage(3), false);

    f.model()->releaseWebpage(1);
    QVERIFY(f.model()->webpage(1));
    f.model()->releaseWebpage(2);
    QCOMPARE(f.model()->webpage(2), nullptr);
    // Id 404 was not registered; releasing it has to pass quietly and leave the other pages as
    // they are.
    f.model()->releaseWebpage(404);

    // Page 2 is already gone, so page 3 is what shows that trimming drops unused media without
    // being given an id.
    f.model()->trimMedia();
    QVERIFY(f.model()->webpage(1));
    QCOMPARE(f.model()->webpage(3), nullptr);
}

// Page 1 hangs on a message here, so clear() is shown to remove media that release and trim would
// keep.
void TestMediaRegistry::clearDeletesEveryMedia()
{
    MediaFixture f;
    f.model()->addMessage(messageWith(100, webPageMedia(loadedPage(1, "t"))), false);
    f.model()->addDocument(document(2, "image/png"));
    f.model()->addAudio(audio(3));
    f.model()->addGiphy(*giphy("g", "x"));
    f.model()->clear();
    QCOMPARE(f.model()->webpage(1), nullptr);
    QCOMPARE(f.model()->document(2), nullptr);
    QCOMPARE(f.model()->audio(3), nullptr);
    QCOMPARE(f.model()->giphy("g"), nullptr);
    QCOMPARE(f.model()->mediaMessagesCount(), 0);
}

// Runs the tests with a core application and no GUI. The .moc include below is needed because the
// Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestMediaRegistry)

#include "tst_mediaregistry.moc"

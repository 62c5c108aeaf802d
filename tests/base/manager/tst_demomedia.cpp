/*
 * Drives the client's sending and loading code against a demo back end and checks both ends: the
 * client's own history and the dialogs the back end keeps for each account. Most sending tests
 * build a SendingChat, which notes the newest message id and the other side's stream number before
 * anything is sent, then send and call arrived(), which waits for delivery and returns the media
 * the other side holds. That media is compared field by field, and files are downloaded and
 * compared with what was sent. The nurse's chat tests send nothing and read what the demo holds
 * from the start. The network is started once for the class, while each test builds its own back
 * end or chat.
 */
#include "base/context/contextcontroller.h"
#include "base/context/contextmodel.h"
#include "base/history/historiesmanager.h"
#include "base/history/historymessage.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/photoremote.h"
#include "demorig.h"
#include "devserver/files/demogifs.h"
#include "devserver/files/demophotos.h"
#include "devserver/files/demorecordings.h"
#include "mmedia/player.h"
#include "tl/generated/gif.h"

#include <QCryptographicHash>

using cvd::devserver::DemoAccount;

// Media of the demo's chats: sent, refused, shared by kind and downloaded whole.
class TestDemoMedia : public QObject
{
    Q_OBJECT

    TestPlatform m_platform;

private slots:
    // Qt Test runs this before the first test; if the check fails, none of the tests run.
    void initTestCase() { QVERIFY(startNetwork(m_platform)); }

    // Balances the single start above. The back ends, chats and sessions are locals of the tests,
    // so they are gone before the network is taken down.
    void cleanupTestCase() { cvd::net::cleanupNetwork(); }

    // What the user sends with media reaches the other side with it, in its update stream and in
    // what its history pages return, and the user's own message is confirmed: a GIF of the search
    // service, a photo, a document, a voice message, photos one after the other and a gallery.
    void aGifReachesTheOtherSide_data() { addChatRows(); }

    // Runs once for each row of addChatRows(), with `team` choosing the kind of chat.
    void aGifReachesTheOtherSide()
    {
        // Name and type must match the column that addChatRows() declares, since QFETCH looks it
        // up at run time.
        QFETCH(bool, team);
        SendingChat sending(m_platform, team);
        // The constructor reports nothing when the chat did not load, so each test asks ready()
        // first; the lines below would otherwise use a null history.
        QVERIFY(sending.ready());
        DemoChat& chat = sending.chat;
        cvd::devserver::DemoGifs gifs(&chat.backEnd.fixtures);
        QVERIFY(serveGifs(chat.backEnd, gifs));
        // The catalogue's own entry serves twice: the GIF to send is built from it, and the id and
        // url that arrive are compared with it.
        const tl::Ptr<tl::gif::TL_foundGif> found = gifs.catalogue()->find("demo1", false);
        QVERIFY(found);
        cvd::base::CVGiphyMedia gif(*found, false, nullptr, chat.clinic->model());
        // The same GIF goes in twice, as message media and as input media. The text is empty, so
        // the media is all the message carries.
        QVERIFY(chat.clinic->controller()->sendMessage(chat.peer, QString(), gif.toTLMessageMedia(),
                                                       gif.toTLInputMedia()));
        const tl::Ptr<tl::TLMessageMedia> media = sending.arrived(1);
        // The null test has to come first: arrived() returns null when one of its own checks
        // failed.
        QVERIFY(media && media->asMessageMediaGiphy() != nullptr);
        const auto* seen = media->asMessageMediaGiphy();
        QCOMPARE(seen->id.toQString(), QStringLiteral("demo1"));
        QCOMPARE(seen->sizes.size(), 1);
        const auto* size = seen->sizes.first()->asGiphyResourceSize();
        QCOMPARE(size->url.toQString(), found->sizes.first()->url.toQString());
        QCOMPARE(size->width.value, cvd::devserver::DemoGifs::Width);
    }

    void aPhotoReachesTheOtherSide_data() { addChatRows(); }

    void aPhotoReachesTheOtherSide()
    {
        QFETCH(bool, team);
        SendingChat sending(m_platform, team);
        QVERIFY(sending.ready());
        // The path is kept because the picture is read back from disk at the end, so the
        // comparison is with the very file that was sent.
        const QString path = writePicture(sending.dir, "scan.png", QSize(64, 48));
        const QSharedPointer<cvd::net::FileReader> file = preparedFile(path);
        // Checked before sending, so that a picture taken for a document fails here and not later
        // as a missing photo on the other side.
        QVERIFY(file && file->kind() == cvd::net::FileReader::Photo);
        sending.chat.clinic->sendUpload(sending.chat.peer, file);
        const tl::Ptr<tl::TLMessageMedia> media = sending.arrived(1);
        QVERIFY(media && media->asMessageMediaPhoto() != nullptr);
        expectPhotoArrives(sending.chat.clinic, media->asMessageMediaPhoto()->photo, QImage(path));
    }

    // Each photo is a message of its own, so two new ids are expected. Only the newest message is
    // looked at, and it must hold "two.png": its 30x40 differs from the 40x30 of "one.png", so a
    // swapped order would show.
    void twoPhotosOneAfterTheOtherReachTheOtherSide()
    {
        SendingChat sending(m_platform, false);
        QVERIFY(sending.ready());
        const QList<QSharedPointer<cvd::net::FileReader>> files = sending.twoPictures();
        QVERIFY(files[0] && files[1]);
        sending.chat.clinic->sendUploads(sending.chat.peer, files);
        const tl::Ptr<tl::TLMessageMedia> media = sending.arrived(2);
        QVERIFY(media && media->asMessageMediaPhoto() != nullptr);
        expectPhotoArrives(sending.chat.clinic, media->asMessageMediaPhoto()->photo,
                           QImage(sending.dir.filePath("two.png")));
    }

    // Both photos travel in one message, so a single new id is expected although two files are
    // sent. The photos must keep their order, as the first is compared with "one.png".
    void twoPhotosInOneGalleryReachTheOtherSide()
    {
        SendingChat sending(m_platform, true);
        QVERIFY(sending.ready());
        const QList<QSharedPointer<cvd::net::FileReader>> files = sending.twoPictures();
        QVERIFY(files[0] && files[1]);
        sending.chat.clinic->sendPhotoGalleries(sending.chat.peer, files);
        const tl::Ptr<tl::TLMessageMedia> media = sending.arrived(1, SendingChat::Gallery);
        QVERIFY(media && media->asMessageMediaPhotoGallery() != nullptr);
        const QList<tl::Ptr<tl::TLPhoto>>& photos = media->asMessageMediaPhotoGallery()->photos;
        QCOMPARE(photos.size(), 2);
        expectPhotoArrives(sending.chat.clinic, photos.first(), QImage(sending.dir.filePath("one.png")));
    }

    void aDocumentReachesTheOtherSide()
    {
        SendingChat sending(m_platform, false);
        QVERIFY(sending.ready());
        // The line is 31 bytes long, so the file comes to 1240 bytes; the size and the download
        // are both compared with this array.
        const QByteArray bytes = QByteArray("Minutes of the Monday meeting.\n").repeated(40);
        QFile notes(sending.dir.filePath("notes.txt"));
        // Opened without the Text flag, so no platform rewrites the line ends and the file on disk
        // matches `bytes` exactly. It must be closed before it is prepared, or part of it could
        // still sit in the write buffer.
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write(bytes) == bytes.size());
        notes.close();
        const QSharedPointer<cvd::net::FileReader> file = preparedFile(notes.fileName());
        QVERIFY(file && file->kind() == cvd::net::FileReader::Document);
        sending.chat.clinic->sendUpload(sending.chat.peer, file);
        const tl::Ptr<tl::TLMessageMedia> media = sending.arrived(1);
        QVERIFY(media && media->asMessageMediaDocument() != nullptr);
        const auto* document = media->asMessageMediaDocument()->document->asDocument();
        QCOMPARE(document->mimeType.toQString(), QStringLiteral("text/plain"));
        // The file name is expected as the first attribute; later ones are not looked at.
        const auto* name = document->attributes.first()->asDocumentAttributeFilename();
        QVERIFY(name != nullptr);
        QCOMPARE(name->fileName.toQString(), QStringLiteral("notes.txt"));
        QCOMPARE(document->size.value, qint32(bytes.size()));
        // Photo sizes get their location from locationOf(); for a document it is put together here
        // from the id and access hash that arrived, so the download also proves that these two
        // work.
        QCOMPARE(download({DemoAccount::ClinicId, document->id.value, document->accessHash.value, 0},
                          document->size.value),
                 bytes);
    }

    void aVoiceMessageReachesTheOtherSide()
    {
        SendingChat sending(m_platform, true);
        QVERIFY(sending.ready());
        const QByteArray bytes = QByteArray("OggS recorded voice").repeated(30);
        // The path is empty because the recording comes from memory through initializeVoice() and
        // not from a file.
        auto file = QSharedPointer<cvd::net::FileReader>::create(QString());
        // The length is given in milliseconds and arrives in whole seconds, cut and not rounded:
        // 2999 becomes 2, where rounding would give 3.
        QVERIFY(file->initializeVoice(bytes, 2999));
        sending.chat.clinic->sendUpload(sending.chat.peer, file);
        const tl::Ptr<tl::TLMessageMedia> media = sending.arrived(1);
        QVERIFY(media && media->asMessageMediaAudio() != nullptr);
        const auto* audio = media->asMessageMediaAudio()->audio->asAudio();
        QCOMPARE(audio->duration.value, 2);
        QCOMPARE(audio->mimeType.toQString(), QStringLiteral("audio/ogg; codecs=opus"));
        QCOMPARE(audio->size.value, qint32(bytes.size()));
        QCOMPARE(
            download({DemoAccount::ClinicId, audio->id.value, audio->accessHash.value, 0}, audio->size.value),
            bytes);
    }

    // The chat's shared media come from the demo by kind: a later start finds the photos sent
    // before, without the document between them.
    void theDemosSharedMediaComeByKind()
    {
        // Lives outside both sessions below, so the second one finds on the same demo what the
        // first one sent.
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // SendingChat's constructor does this for the tests built on it; this test opens its
        // sessions by hand.
        cvd::net::FilesLoader::install();
        const cvd::base::PeerId peer = chatPeer(false);
        qint32 before = 0;
        {
            // The inner scope ends the first session before the second starts, so the photos found
            // later cannot come from the first client's model. Only `before` is carried over.
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            cvd::base::History* history = loadedChat(clinic, peer);
            QVERIFY(history != nullptr);
            // Read before anything is sent, as the ids are counted from it. With 40 here, the
            // photos become 41 and 43 and the document between them 42.
            before = history->lastMessage()->id();
            QByteArray bytes = QByteArray("Minutes of the Monday meeting.\n").repeated(40);
            QFile notes(dir.filePath("notes.txt"));
            QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write(bytes) == bytes.size());
            notes.close();
            const QList<QSharedPointer<cvd::net::FileReader>> files{
                preparedFile(writePicture(dir, "one.png", QSize(40, 30))), preparedFile(notes.fileName()),
                preparedFile(writePicture(dir, "two.png", QSize(30, 40)))};
            for (const auto& file : files) {
                QVERIFY(file);
            }
            clinic->sendUploads(peer, files);
            // Waits for the last of the three ids and for that message to be confirmed. Leaving
            // the scope earlier could end the session with files still on their way.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return history->lastMessage()->id() == before + 3 && !history->lastMessage()->isLocal();
                },
                WaitMs));
        }
        ClinicSession again(backEnd);
        cvd::base::Context* clinic = again.clinic;
        QVERIFY(clinic != nullptr);
        clinic->controller()->loadConversations(0);
        // The peer has to arrive with the conversation list before its history is taken from the
        // model.
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->peer(peer) != nullptr; }, WaitMs));
        cvd::base::History* history = clinic->model()->history(peer, true);
        QVERIFY(history != nullptr);
        clinic->historiesManager()->loadMedia(history, cvd::base::SharedMediaType::Photos);
        // The slot must be complete before it is read: in a half-filled one the document could be
        // absent merely because it had not come yet.
        QVERIFY(QTest::qWaitFor([&] { return history->isMediaComplete(cvd::base::SharedMediaType::Photos); },
                                WaitMs));
        // The slot is keyed by message id, so membership can be asked for directly.
        const QMap<qint32, qint32>& photos = history->mediaSlot(cvd::base::SharedMediaType::Photos);
        QVERIFY(photos.contains(before + 1));
        // The document lies between the two photos, so a slot filled by a plain range of ids would
        // contain it and fail here.
        QVERIFY(!photos.contains(before + 2));
        QVERIFY(photos.contains(before + 3));
    }

    // The nurse's chat holds the demo's photos, seen already: shared photos for the preview and the
    // overview to page through, each a different picture that downloads whole, and with them the
    // chat's video, which the server lists with the photos and the program files with them and with
    // the files.
    void theNursesChatHoldsTheDemosPhotos()
    {
        cvd::net::FilesLoader::install();
        DemoClinic signedIn(m_platform);
        cvd::base::Context* clinic = signedIn.clinic;
        QVERIFY(clinic != nullptr);
        const cvd::base::PeerId nurse(cvd::base::PeerId::User, DemoAccount::NurseId);
        cvd::base::History* history = loadedChat(clinic, nurse);
        QVERIFY(history != nullptr);
        QCOMPARE(history->unreadCount(), 0);
        clinic->historiesManager()->loadMedia(history, cvd::base::SharedMediaType::Photos);
        QVERIFY(QTest::qWaitFor([&] { return history->isMediaComplete(cvd::base::SharedMediaType::Photos); },
                                WaitMs));
        // A QMap gives its keys in ascending order, so the last id is the newest message. The loop
        // below relies on this to tell the video from the photos.
        const QList<qint32> ids = history->mediaSlot(cvd::base::SharedMediaType::Photos).keys();
        // The one beyond the photos is the video.
        QCOMPARE(ids.size(), cvd::devserver::DemoPhotos::Count + 1);
        // Collects the top left pixel of each photo. Equal colours fall together in a set, so its
        // size reaches the number of photos only if every picture has a corner of its own colour.
        QSet<QRgb> corners;
        for (const qint32 id : ids) {
            const cvd::base::HistoryMessage* message = clinic->model()->message({nurse, id});
            QVERIFY(message != nullptr && message->media() != nullptr && !message->isOut());
            const tl::Ptr<tl::TLMessageMedia> media = message->media()->toTLMessageMedia();
            // The video sits in the photos slot although its own kind is Files. It gets its own
            // checks and skips the rest, so it adds no corner colour.
            if (id == ids.last()) {
                // Sent after the photos.
                const auto* document = media->asMessageMediaDocument()->document->asDocument();
                QCOMPARE(document->mimeType.toQString(), QStringLiteral("video/x-msvideo"));
                QCOMPARE(message->sharedMediaType(), cvd::base::SharedMediaType::Files);
                continue;
            }
            QVERIFY(media && media->asMessageMediaPhoto() != nullptr);
            const auto* photo = media->asMessageMediaPhoto()->photo->asPhoto();
            // Exactly two sizes are required because the full picture is taken by index: the
            // thumbnail is 0, the full one 1, the order expectPhotoArrives() checks too.
            QVERIFY(photo != nullptr && photo->sizes.size() == 2);
            const auto* full = photo->sizes[1]->asPhotoSize();
            QVERIFY(full != nullptr);
            // Bytes that do not decode give a null image of size 0x0, which the size comparison
            // below rejects.
            const QImage whole = QImage::fromData(download(locationOf(photo->sizes[1]), full->size.value));
            QCOMPARE(whole.size(),
                     QSize(cvd::devserver::DemoPhotos::Width, cvd::devserver::DemoPhotos::Height));
            QCOMPARE(QSize(full->width.value, full->height.value), whole.size());
            corners.insert(whole.pixel(0, 0));
        }
        QCOMPARE(corners.size(), cvd::devserver::DemoPhotos::Count);
    }

    // Beside its photos the nurse's chat holds a video and two voice messages of different lengths,
    // each downloading whole.
    void theNursesChatHoldsAVideoAndVoiceMessages()
    {
        using cvd::devserver::DemoRecordings;
        cvd::net::FilesLoader::install();
        DemoClinic signedIn(m_platform);
        cvd::base::Context* clinic = signedIn.clinic;
        QVERIFY(clinic != nullptr);
        const cvd::base::PeerId nurse(cvd::base::PeerId::User, DemoAccount::NurseId);
        cvd::base::History* history = loadedChat(clinic, nurse);
        QVERIFY(history != nullptr);
        QCOMPARE(history->unreadCount(), 0);
        for (const auto type :
             {cvd::base::SharedMediaType::Files, cvd::base::SharedMediaType::VoiceMessages}) {
            // Completeness is kept for each kind apart, so each slot is requested and waited for
            // in its own turn.
            clinic->historiesManager()->loadMedia(history, type);
            QVERIFY(QTest::qWaitFor([&] { return history->isMediaComplete(type); }, WaitMs));
        }
        const QList<qint32> files = history->mediaSlot(cvd::base::SharedMediaType::Files).keys();
        // The same video that the photos slot lists; here it stands alone.
        QCOMPARE(files.size(), 1);
        const tl::Ptr<tl::TLMessageMedia> video =
            clinic->model()->message({nurse, files[0]})->media()->toTLMessageMedia();
        const auto* document = video->asMessageMediaDocument()->document->asDocument();
        QVERIFY(document != nullptr);
        QCOMPARE(document->mimeType.toQString(), QStringLiteral("video/x-msvideo"));
        const QByteArray file = download(
            {DemoAccount::ClinicId, document->id.value, document->accessHash.value, 0}, document->size.value);
        // A RIFF file names its content in bytes 8 to 11, after the tag and a four-byte length.
        // The space in "AVI " belongs to the four-letter code.
        QVERIFY(file.startsWith("RIFF") && file.mid(8, 4) == "AVI ");
        // The player reads it, the right way up.
        const cvd::mmedia::VideoAttributes read = cvd::mmedia::Player::getVideoAttributes(file);
        QCOMPARE(QSize(read.width, read.height),
                 QSize(DemoRecordings::VideoWidth, DemoRecordings::VideoHeight));
        // The player reports milliseconds, the demo's constant is in seconds.
        QCOMPARE(read.duration, qint64(DemoRecordings::VideoSeconds) * 1000);
        // Drawn afresh by the code that makes the demo's video, as the reference for the colours
        // the player reads.
        const QImage first = DemoRecordings::videoFrame(0);
        // One point near the top and one near the bottom of the left edge, so a picture read
        // upside down would show the colours of one at the other.
        for (const QPoint at : {QPoint(2, 2), QPoint(2, DemoRecordings::VideoHeight - 3)}) {
            const QRgb seen = read.frame.pixel(at);
            const QRgb made = first.pixel(at);
            // Decoded colours may stray a little, so each channel may be off by up to 7: a drawn
            // red of 200 passes as 193 to 207.
            QVERIFY2(qAbs(qRed(seen) - qRed(made)) < 8 && qAbs(qGreen(seen) - qGreen(made)) < 8 &&
                         qAbs(qBlue(seen) - qBlue(made)) < 8,
                     qPrintable(QStringLiteral("%1 for %2").arg(seen, 0, 16).arg(made, 0, 16)));
        }
        // The marker square shows after the first second, and neither in the first frame nor in the
        // middle one, the still the player reads.
        QCOMPARE(DemoRecordings::videoFrame(DemoRecordings::VideoFps).pixel(10, 10),
                 DemoRecordings::MarkerColour);
        // Exact comparison works here because this frame is drawn and never went through the
        // player.
        QVERIFY(DemoRecordings::videoFrame(0).pixel(10, 10) != DemoRecordings::MarkerColour);
        // The still did go through the player, so the difference in green must exceed 32, well
        // beyond the 7 allowed above for the same colour.
        QVERIFY(qAbs(qGreen(read.frame.pixel(10, 10)) - qGreen(DemoRecordings::MarkerColour)) > 32);

        const QList<qint32> voices = history->mediaSlot(cvd::base::SharedMediaType::VoiceMessages).keys();
        QCOMPARE(voices.size(), 2);
        // Filled in ascending order of message id, so the comparison at the end fixes the order of
        // the two recordings as well as their lengths.
        QList<qint32> seconds;
        for (const qint32 id : voices) {
            const tl::Ptr<tl::TLMessageMedia> media =
                clinic->model()->message({nurse, id})->media()->toTLMessageMedia();
            const auto* audio = media->asMessageMediaAudio()->audio->asAudio();
            QVERIFY(audio != nullptr);
            // The file's length must follow from the announced duration: 5 seconds make 44 +
            // 160000 = 160044 bytes, 8 seconds make 256044.
            const QByteArray wave = download(
                {DemoAccount::ClinicId, audio->id.value, audio->accessHash.value, 0}, audio->size.value);
            QVERIFY(wave.startsWith("RIFF"));
            // 16 kHz, 16-bit mono after the 44-byte header.
            QCOMPARE(wave.size(), 44 + audio->duration.value * 16000 * 2);
            seconds.append(audio->duration.value);
        }
        QCOMPARE(seconds, (QList<qint32>{5, 8}));
    }

    // Media the server cannot keep is refused: the user's message fails and the colleague gets
    // nothing.
    void unfitMediaIsRefused_data()
    {
        // The text picks the branch in the test. The last branch there is a plain else, so a new
        // kind needs a branch of its own before it, or it runs as "no picture".
        QTest::addColumn<QString>("kind");
        QTest::newRow("a GIF the catalogue does not list") << "unknown gif";
        QTest::newRow("a file never uploaded") << "no upload";
        QTest::newRow("an uploaded file named with too many parts") << "wrong parts";
        QTest::newRow("a photo that is no picture") << "no picture";
    }

    void unfitMediaIsRefused()
    {
        QFETCH(QString, kind);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        // Served for every row, so the unknown GIF meets a catalogue that is there and does not
        // list it.
        cvd::devserver::DemoGifs gifs(&backEnd.fixtures);
        QVERIFY(serveGifs(backEnd, gifs));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            const cvd::base::PeerId colleague = chatPeer(false);
            cvd::base::History* history = loadedChat(clinic, colleague);
            QVERIFY(history != nullptr);
            cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
            // Asks the demo for the colleague's newest message and not the client, so the value
            // moves only when something was really delivered.
            const auto newestSeen = [&] {
                return dialogs->newestFor(DemoAccount::ColleagueId, DemoAccount::AccountId)->id.value;
            };
            const QByteArray bytes = QByteArray("Agenda for Tuesday.\n").repeated(20);
            QFile agenda(dir.filePath("agenda.txt"));
            QVERIFY(agenda.open(QIODevice::WriteOnly) && agenda.write(bytes) == bytes.size());
            agenda.close();
            // Builds the input media by hand so that a test can name any file id and number of
            // parts. The MD5 is the true one of the agenda's bytes, which leaves the id or the
            // part count as what does not fit.
            const auto documentOf = [&](qint64 fileId, qint32 parts) {
                const QByteArray md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
                auto media = tl::Ptr<tl::TL_inputMediaUploadedDocument>::create();
                media->file = tl::Ptr<tl::TL_inputFile>::create(fileId, parts, QStringLiteral("agenda.txt"),
                                                                tl::core::TLstring::fromBytes(md5));
                media->mimeType = QStringLiteral("text/plain");
                media->doctype = tl::Ptr<tl::TL_documentTypeFile>::create();
                return media;
            };

            if (kind == "unknown gif") {
                // An entry complete in form, with one size and both urls filled in, so that it can
                // be sent like a found GIF.
                auto size = tl::Ptr<tl::gif::TL_foundGifSize>::create();
                size->type = QStringLiteral("m");
                size->url = QStringLiteral("https://127.0.0.1:1/gifs/none.gif");
                size->gifUrl = size->url;
                size->width = 100;
                size->height = 100;
                tl::gif::TL_foundGif unknown;
                unknown.id = QStringLiteral("none");
                unknown.sizes.append(size);
                cvd::base::CVGiphyMedia gif(unknown, false, nullptr, clinic->model());
                QVERIFY(clinic->controller()->sendMessage(colleague, QString(), gif.toTLMessageMedia(),
                                                          gif.toTLInputMedia()));
            } else if (kind == "no upload") {
                // No file was uploaded under this id in this test; the back end is new for each
                // row.
                QVERIFY(
                    clinic->controller()->sendMessage(colleague, QString(), nullptr, documentOf(4242, 1)));
            } else if (kind == "wrong parts") {
                // First a regular upload of the same file, so that its id is known to the server
                // and only the number of parts is wrong in the second message.
                const QSharedPointer<cvd::net::FileReader> file = preparedFile(agenda.fileName());
                QVERIFY(file);
                clinic->sendUpload(colleague, file);
                // Read before the waits below let events run, while the colleague's newest message
                // is still the one before the upload.
                const qint32 sent = newestSeen() + 1;
                QVERIFY(QTest::qWaitFor([&] { return newestSeen() == sent; }, WaitMs));
                // The client has to catch up too. Otherwise the wait for a local message further
                // down could be met by this good upload instead of the refused one.
                QVERIFY(QTest::qWaitFor([&] { return history->lastMessage()->id() == sent; }, WaitMs));
                QVERIFY(clinic->controller()->sendMessage(colleague, QString(), nullptr,
                                                          documentOf(file->localId(), 2)));
            } else {
                // The reader is declared a photo by hand, around the text of the agenda. The path
                // only lends it a name: no such file is written.
                auto file = QSharedPointer<cvd::net::FileReader>::create(cvd::net::FileReader::Photo,
                                                                         dir.filePath("scan.jpg"), bytes);
                auto photo = tl::Ptr<tl::TL_photo>::create();
                photo->id = file->localId();
                photo->geo = tl::Ptr<tl::TL_geoPointEmpty>::create();
                file->setPhoto(photo);
                clinic->sendUpload(colleague, file);
            }
            // Both marks are taken after the branches, so the good upload of "wrong parts" is
            // already counted in them and any later change would come from the refused message.
            const qint32 seenBefore = newestSeen();
            const qint32 seqBefore = dialogs->streams()->seq(DemoAccount::ColleagueId);
            QVERIFY(QTest::qWaitFor([&] { return history->lastMessage()->isLocal(); }, WaitMs));
            // The message is held by pointer, so the checks that follow stay with this one
            // whatever the history's last message is by then.
            cvd::base::HistoryMessage* refused = history->lastMessage();
            QVERIFY(QTest::qWaitFor([&] { return refused->isFailed(); }, WaitMs));
            // A refused message keeps its local state, as the server never gave it an id.
            QVERIFY(refused->isLocal());
            QCOMPARE(newestSeen(), seenBefore);
            // The stream number must stand still as well: the colleague gets no update of any
            // sort, not just no new message.
            QCOMPARE(dialogs->streams()->seq(DemoAccount::ColleagueId), seqBefore);
        }
    }

private:
    // A loaded chat the user sends media to, with a folder for the files and the downloads
    // installed; `arrived` checks what the other side got.
    struct SendingChat
    {
        // Tells expectConfirmed() where the user's own message keeps its media: in media() for
        // Single, in galleryPhotos() for Gallery.
        enum Kind
        {
            Single,
            Gallery,
        };

        SendingChat(TestPlatform& platform, bool team)
            : chat(platform, team)
        {
            cvd::net::FilesLoader::install();
            // Both marks must be taken before the test sends anything, since every expected id and
            // stream number is counted from them. Without a history they stay 0 and ready()
            // returns false.
            if (chat.history != nullptr) {
                beforeId = chat.history->lastMessage()->id();
                beforeSeq = chat.dialogs()->streams()->seq(chat.other);
            }
        }

        bool ready() const { return chat.history != nullptr && dir.isValid(); }

        // Two pictures of different shapes, "one.png" and "two.png".
        QList<QSharedPointer<cvd::net::FileReader>> twoPictures()
        {
            // The sizes mirror each other, so comparing sizes is enough to tell the pictures
            // apart. Either entry can be null, which the callers check before sending.
            return {preparedFile(writePicture(dir, "one.png", QSize(40, 30))),
                    preparedFile(writePicture(dir, "two.png", QSize(30, 40)))};
        }

        // The media of the newest message the other side got once the user's messages sent
        // since the start arrived and came back confirmed; null after a failed check.
        tl::Ptr<tl::TLMessageMedia> arrived(int messages, Kind kind = Single)
        {
            // A failed QVERIFY returns only from the function it stands in, so the checks sit in a
            // void helper and the test's state is asked afterwards. Callers must in turn check for
            // null.
            expectConfirmed(messages, kind);
            if (QTest::currentTestFailed()) {
                return nullptr;
            }
            // The cast cannot give null here, as expectConfirmed() has already seen this message
            // through the same cast.
            return newestSeenBy(*chat.dialogs(), chat.other, chat.team).dynamicCast<tl::TL_message>()->media;
        }

        DemoChat chat;
        QTemporaryDir dir;
        // Id of the newest message in the user's history before the test sends; the first message
        // sent is expected under the next one.
        qint32 beforeId = 0;
        // Number of the other side's update stream at the same moment.
        qint32 beforeSeq = 0;

    private:
        // The messages reach the other side, in the team chat every member, and come back
        // confirmed under their ids with their media.
        void expectConfirmed(int messages, Kind kind)
        {
            // Gives null when the account's newest message is not a plain TL_message, so the wait
            // below tests the pointer before it reads the id.
            const auto seenBy = [&](qint32 account) {
                return newestSeenBy(*chat.dialogs(), account, chat.team).dynamicCast<tl::TL_message>();
            };
            cvd::base::History* history = chat.history;
            // With 20 as the id before and two messages sent, 22 is awaited and the loop below
            // checks 21 and 22.
            const qint32 last = beforeId + messages;
            // The ids must be equal, so a surplus message that stays the newest makes the wait run
            // out.
            QVERIFY(QTest::qWaitFor([&] { return seenBy(chat.other) && seenBy(chat.other)->id == last; },
                                    WaitMs));
            // The sender's messages are confirmed under their ids, nothing stays pending.
            QVERIFY(QTest::qWaitFor(
                [&] { return history->lastMessage()->id() == last && !history->lastMessage()->isLocal(); },
                WaitMs));
            for (qint32 id = beforeId + 1; id <= last; ++id) {
                // Found under the id the server gave, which shows that the user's message has
                // taken on that id.
                const cvd::base::HistoryMessage* own = chat.clinic->model()->message({chat.peer, id});
                QVERIFY(own != nullptr && own->isOut() && !own->isFailed());
                // The 2 stands for the pair from twoPictures(); a gallery of another size would
                // need its own count here.
                QVERIFY(kind == Gallery ? own->galleryPhotos().size() == 2 : own->media() != nullptr);
            }
            // Each message moves the other side's stream on by exactly one, so a repeated or extra
            // update fails here.
            QCOMPARE(chat.dialogs()->streams()->seq(chat.other), beforeSeq + messages);
            if (chat.team) {
                QCOMPARE(seenBy(DemoAccount::ColleagueId)->id.value, last);
            }
            // The direction depends on who looks: outgoing for the user, as checked in the loop,
            // incoming for the other side.
            QVERIFY(!seenBy(chat.other)->isOutgoing);
        }
    };

    // A sent photo arrives as the picture sent with its thumbnail, both downloading whole; loading
    // it tells the members of its context which file came.
    static void expectPhotoArrives(cvd::base::Context* clinic, const tl::Ptr<tl::TLPhoto>& arrived,
                                   const QImage& sent)
    {
        // A failed check leaves only this function and the caller goes on, which is why the tests
        // call it as their last step.
        const auto* photo = arrived->asPhoto();
        QCOMPARE(photo->sizes.size(), 2);
        const auto* small = photo->sizes[0]->asPhotoSize();
        const auto* full = photo->sizes[1]->asPhotoSize();
        QVERIFY(small != nullptr && full != nullptr);
        // The thumbnail comes first and the full picture second; the downloads below rely on that
        // order.
        QCOMPARE(small->type.toQString(), QStringLiteral("s"));
        QCOMPARE(full->type.toQString(), QStringLiteral("x"));
        QCOMPARE(QSize(full->width.value, full->height.value), sent.size());
        const QImage shown = QImage::fromData(download(locationOf(photo->sizes[0]), small->size.value));
        // The announced size must be that of the picture downloaded. The thumbnail may then
        // measure at most 90 on either side.
        QCOMPARE(shown.size(), QSize(small->width.value, small->height.value));
        QVERIFY(shown.width() <= 90 && shown.height() <= 90);
        const QImage whole = QImage::fromData(download(locationOf(photo->sizes[1]), full->size.value));
        QCOMPARE(whole.size(), sent.size());
        // Has to exist before the load starts, or it could miss the news of the file.
        PhotoListener listener(clinic);
        const auto loaded = QSharedPointer<cvd::base::PhotoRemote>::create(
            locationOf(photo->sizes[0]), small->width.value, small->height.value, small->size.value);
        loaded->load(false, QString());
        QVERIFY(QTest::qWaitFor([&] { return loaded->isLoaded(); }, WaitMs));
        // Comparing whole lists demands exactly one report, with the thumbnail's file id; a second
        // report of the same file would fail.
        QCOMPARE(listener.files, QList<quint64>{quint64(locationOf(photo->sizes[0]).fileId)});
    }
};

// Runs with a QCoreApplication, which is enough for QImage and needs no display. The include below
// brings in moc's output, needed because a class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestDemoMedia)
#include "tst_demomedia.moc"

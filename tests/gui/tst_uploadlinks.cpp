// The links of photo, gallery and document items while their files go up: a click on an item
// being uploaded gives the upload up, a click on a document whose upload failed tries it again.
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/filereader.h"
#include "base/files/upload.h"
#include "base/history/historymessage.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvphotomedia.h"
#include "core/errorregistry.h"
#include "core/globalconfig.h"
#include "devserver/files/uploadstore.h"
#include "gui/text/historydocumentlink.h"
#include "gui/text/historyphotogallerylink.h"
#include "gui/text/historyphotolink.h"
#include "tests/base/api/apirig.h"
#include "tests/base/api/uploadfiles.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/gui/fakemediaitems.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace cvd::base;
using cvd::devserver::UploadStore;
using cvd::net::FileReader;
using cvd::net::Upload;
using fixtures::publicChat;
using uploadfiles::inputFileBytes;
using uploadfiles::messageWith;
using uploadfiles::photoFile;
using uploadfiles::sentWith;

namespace {

constexpr qint32 ChatId = 10;

} // namespace

// Runs real sends against a test server whose store can hold or fail the upload of a given file,
// then clicks the link of the item and looks at the media, the message and what reached the
// server.
class TestUploadLinks : public QObject
{
    Q_OBJECT

    ApiRig m_rig;
    // Works on the fixtures of the rig, so it is created after the rig has started and released
    // before it stops.
    std::unique_ptr<UploadStore> m_store;
    QTemporaryDir m_dir;

    Context* context() { return m_rig.active(); }
    ContextModel* model() { return context()->model(); }
    PeerId chat() const { return PeerId(PeerId::Chat, ChatId); }

    // A document read from a file of its own, whose local message shows it under the file's id.
    QSharedPointer<FileReader> documentFile(qint32 size, char seed)
    {
        // The seed names the file and also fills it, so two documents need different seeds to
        // differ in path and content.
        const QString path = m_dir.filePath(QStringLiteral("doc-%1.bin").arg(seed));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(uploadfiles::pattern(size, seed)) != size) {
            return {};
        }
        // Writes the buffered bytes out before the reader opens the same path.
        out.close();
        auto file = QSharedPointer<FileReader>::create(path);
        if (!file->initialize(FileReader::Automatic)) {
            // A null pointer reports any failure, and the callers have to check it before use.
            return {};
        }
        return file;
    }

    CVMediaData* mediaOf(const FileReader& file)
    {
        if (file.kind() == FileReader::Document) {
            return model()->document(file.localId());
        }
        return model()->photo(file.localId());
    }

    // Keeps the last message visited, which is the only one when the media was sent once, and
    // returns null when no message shows it.
    HistoryMessage* messageOf(const CVMediaData* media)
    {
        HistoryMessage* message = nullptr;
        model()->forEachMessageOfMedia(media, [&message](HistoryMessage* m) { message = m; });
        return message;
    }

    bool uploaded(const FileReader& file) const { return uploadfiles::uploaded(*m_store, file); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        QVERIFY(m_dir.isValid());
        m_store = std::make_unique<UploadStore>(m_rig.fixtures.get());
        model()->addChat(publicChat(ChatId));
        // Sending and typing get a plain answer for the whole run, so the tests only have to steer
        // the upload itself.
        for (const quint32 typeId :
             {tl::messages::TLPSendMessage::TypeId, tl::messages::TLPSetTyping::TypeId}) {
            m_rig.fixtures->answer(typeId, tl::Ptr<tl::CVL_void>::create());
        }
    }

    void cleanupTestCase()
    {
        m_store.reset();
        m_rig.stop();
    }

    void init()
    {
        // The gallery row changes the server config, and the tests compare the whole list of
        // events, so both start fresh for every row.
        cvd::config::setServerConfig(cvd::config::ServerConfig());
        m_rig.ui.events.clear();
    }

    void clickOnAnUploadingItemGivesItUp_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("photo") << "photo";
        QTest::newRow("first photo of a gallery") << "gallery";
        QTest::newRow("document") << "document";
    }

    void clickOnAnUploadingItemGivesItUp()
    {
        // The server holds the first file's start, so its upload keeps running until the click.
        QFETCH(QString, item);
        static char seed = 'A';
        // Static, so the seed moves on from row to row. Each row uses up to three files, hence the
        // step of 3: D, E, F, then G, H, I, then J, K, L.
        seed = char(seed + 3);
        const QSharedPointer<FileReader> held =
            item == QLatin1String("document") ? documentFile(300, seed) : photoFile(300, seed);
        QVERIFY(held);
        const QSharedPointer<FileReader> companion = photoFile(300, char(seed + 1));
        const QSharedPointer<FileReader> next = photoFile(300, char(seed + 2));
        // Has to come before the send, or the start of the upload could be answered before the
        // hold is in place.
        m_store->hold(held->localId(), UploadStore::InitRequest);
        const int mark = m_rig.mark();
        if (item == QLatin1String("gallery")) {
            cvd::config::ServerConfig config;
            // With at most 2 photos to a gallery, the three files become one gallery of held and
            // companion, and a second one with next.
            config.maxImageGallerySize = 2;
            cvd::config::setServerConfig(config);
            context()->sendPhotoGalleries(chat(), {held, companion, next});
        } else {
            context()->sendUploads(chat(), {held, next});
        }
        CVMediaData* media = mediaOf(*held);
        QVERIFY(media != nullptr);
        const QString heldInit = QStringLiteral("held init %1").arg(held->localId());
        // Waits until the start of the upload has arrived at the server and is held there, so the
        // click surely meets a running upload.
        QVERIFY(QTest::qWaitFor([&] { return m_store->events().contains(heldInit); }, ApiRig::WaitMs));
        QVERIFY(media->isUploading());
        HistoryMessage* message = messageOf(media);
        QVERIFY(message != nullptr);
        QVERIFY(!message->isDeleted());

        if (item == QLatin1String("document")) {
            FakeDocumentItem document(model()->document(held->localId()), false);
            HistoryDocumentLink(&document).onClick();
        } else if (item == QLatin1String("gallery")) {
            FakePhotoItem gallery({model()->photo(held->localId()), model()->photo(companion->localId())});
            HistoryPhotoGalleryLink link(&gallery);
            // Index 0 is the held photo, so the click is aimed at the upload that is stuck.
            link.setIndex(0);
            link.onClick();
        } else {
            FakePhotoItem photo({model()->photo(held->localId())});
            HistoryPhotoLink(&photo).onClick();
            QCOMPARE(photo.updates, 0);
        }

        QVERIFY(!media->isUploading());
        // The message is read through the pointer taken before the click, so giving up has to mark
        // it deleted and not free it at once.
        QVERIFY(message->isDeleted());
        // The upload given up must not block the queue: the next file is still uploaded and sent,
        // while no message with the held one goes out and no error is shown.
        QVERIFY(messageWith(m_rig, mark, *next).contains(inputFileBytes(*next, 1)));
        QVERIFY(sentWith(m_rig, mark, *held).isEmpty());
        QVERIFY(m_rig.ui.events.isEmpty());
    }

    void clickOnAFailedDocumentRetriesIt_data()
    {
        QTest::addColumn<qint32>("size");
        QTest::addColumn<qint32>("failedPart");
        QTest::newRow("failed at its start") << qint32(300) << qint32(UploadStore::InitRequest);
        // This size makes three parts, two full ones and one of 10 bytes, and the failure hits one
        // after the upload has begun.
        QTest::newRow("failed at a later part") << qint32(2 * Upload::PartSize + 10) << qint32(1);
    }

    void clickOnAFailedDocumentRetriesIt()
    {
        QFETCH(qint32, size);
        QFETCH(qint32, failedPart);
        static char seed = 'a';
        seed = char(seed + 1);
        const QSharedPointer<FileReader> file = documentFile(size, seed);
        QVERIFY(file);
        // A failed init fails the upload; a part is sent once more first.
        m_store->fail(file->localId(), failedPart,
                      cvd::errorCodeForTypeId(tl::TL_errorBadRequestUploadNotInitialized::TypeId),
                      failedPart == UploadStore::InitRequest ? 1 : 2);
        const int mark = m_rig.mark();
        context()->sendUploads(chat(), {file});
        CVDocumentMedia* document = model()->document(file->localId());
        QVERIFY(document != nullptr);
        QVERIFY(QTest::qWaitFor([document] { return document->isFailed(); }, ApiRig::WaitMs));
        QVERIFY(!document->isUploading());
        // The sender's own file is where the cache finds it, so the click does not download it.
        QVERIFY(document->isDownloaded());
        QVERIFY(m_rig.fence());
        // A failed upload must not lead to a message with the file; only the retry below sends
        // one.
        QVERIFY(sentWith(m_rig, mark, *file).isEmpty());

        FakeDocumentItem item(document, false);
        HistoryDocumentLink(&item).onClick();
        QVERIFY(!document->isFailed());
        QVERIFY(!document->isDownloading());
        QVERIFY(uploaded(*file));
        // The expected bytes are made anew from the same size and seed, so a part lost or doubled
        // between the two attempts would show.
        QCOMPARE(m_store->files().value(file->localId()).bytes(), uploadfiles::pattern(size, seed));
        QVERIFY(!messageWith(m_rig, mark, *file).startsWith("nothing"));
        // One error in all, from the first attempt; the retry adds no other event.
        QCOMPARE(m_rig.ui.events, QStringList{"error Upload failed|"});
    }
};

QTEST_MAIN(TestUploadLinks)
#include "tst_uploadlinks.moc"

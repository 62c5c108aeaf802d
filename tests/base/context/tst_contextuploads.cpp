#include "base/api/callsnapshot.h"
#include "base/context/contextcontroller.h"
#include "base/files/filereader.h"
#include "base/files/uploadsmanager.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvphotomedia.h"
#include "core/errorregistry.h"
#include "core/globalconfig.h"
#include "devserver/files/uploadstore.h"
#include "tests/base/api/apirig.h"
#include "tests/base/api/uploadfiles.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/support/schemausers.h"
#include "tl/generated/audit.h"
#include "tl/generated/calls.h"
#include "tl/generated/messages.h"
#include "tl/generated/photos.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace cvd::base;
using cvd::devserver::UploadStore;
using cvd::net::FileReader;
using cvd::net::Upload;
using fixtures::publicChat;
using uploadfiles::inputFileBytes;
using uploadfiles::pattern;
using uploadfiles::photoFile;
using wire::le32;
using wire::le64;
using wire::str;

namespace {

constexpr qint32 ChatId = 10;
constexpr qint32 ChannelId = 20;
constexpr qint32 SelfId = 1;
constexpr qint32 OtherUserId = 2;

tl::Ptr<tl::TL_channel> readOnlyChannel()
{
    auto channel = tl::Ptr<tl::TL_channel>::create();
    channel->id = ChannelId;
    channel->title = "news";
    channel->role = tl::Ptr<tl::TL_roleRegular>::create();
    channel->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    return channel;
}

} // namespace

class TestContextUploads : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    std::unique_ptr<UploadStore> m_store;

    Context* context() { return m_rig.active(); }
    ContextModel* model() { return context()->model(); }
    PeerId chat() const { return PeerId(PeerId::Chat, ChatId); }

    QList<QByteArray> sentWith(int mark, const FileReader& file) const
    {
        return uploadfiles::sentWith(m_rig, mark, file);
    }

    QByteArray messageWith(int mark, const FileReader& file) const
    {
        return uploadfiles::messageWith(m_rig, mark, file);
    }

    bool uploaded(const FileReader& file) const { return uploadfiles::uploaded(*m_store, file); }

    QTimer* galleryRetry() { return context()->findChild<QTimer*>(QStringLiteral("galleryRetryTimer")); }

    static qint32 floodWait() { return cvd::errorCodeForTypeId(tl::TL_errorBadRequestFloodWait20::TypeId); }

    // The gallery media of a sent message: its id, the vector id and the count of files.
    static QByteArray galleryFiles(qint32 count) { return le32(0xa58a1b01) + le32(0x1cb5c415) + le32(count); }

    QStringList eventsOf(const QList<QSharedPointer<FileReader>>& files) const
    {
        QStringList found;
        for (const QString& event : m_store->events()) {
            for (const auto& file : files) {
                if (event.startsWith(QStringLiteral("init %1").arg(file->localId()))) {
                    found.append(QStringLiteral("init %1").arg(files.indexOf(file)));
                }
            }
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        m_store = std::make_unique<UploadStore>(m_rig.fixtures.get());
        model()->addChat(publicChat(ChatId));
        m_rig.other()->model()->addChat(publicChat(ChatId));
        model()->addChannel(readOnlyChannel());
        model()->addUser(schemaSelfUser(SelfId, "token7"), true);
        model()->addUser(schemaUser(OtherUserId), true);
        QVERIFY(galleryRetry() != nullptr);
        m_store->checkSentMessages(m_rig.fixtures.get(), tl::Ptr<tl::CVL_void>::create());
        for (const quint32 typeId :
             {tl::messages::TLPSetTyping::TypeId, tl::photos::TLPEditProfilePhoto::TypeId,
              tl::audit::TLPSaveCallSnapshot::TypeId}) {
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
        cvd::config::setServerConfig(cvd::config::ServerConfig());
        m_rig.ui.events.clear();
    }

    void sendsAPhotoInPartsThenItsMessage()
    {
        const int mark = m_rig.mark();
        const qint32 size = 2 * Upload::PartSize + 100;
        const auto file = photoFile(size);
        context()->sendUpload(chat(), file);

        CVPhotoMedia* media = model()->photo(file->localId());
        QVERIFY(media != nullptr);
        QVERIFY(media->isUploading());
        QList<HistoryMessage*> messages;
        model()->forEachMessageOfMedia(media, [&messages](HistoryMessage* m) { messages.append(m); });
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first()->isLocal());

        QVERIFY(uploaded(*file));
        QCOMPARE(m_store->files().value(file->localId()).bytes(), file->bytes());
        QCOMPARE(m_store->files().value(file->localId()).partSize, Upload::PartSize);
        const QByteArray photoMedia =
            le32(0x90207bc3) + inputFileBytes(*file, 3) + str("") + le32(0xbe6cdd07);
        QVERIFY2(messageWith(mark, *file).contains(photoMedia), "the uploaded photo is the message's media");
        QVERIFY(m_store->events().contains(QStringLiteral("checked %1").arg(file->localId())));
        QVERIFY(!media->isUploading());
        QCOMPARE(media->uploadProgress(), size);
        QVERIFY(!messages.first()->isFailed());
    }

    void sendsADocumentFromItsFile()
    {
        const QString path = QFINDTESTDATA("tst_contextuploads.cpp");
        QFile source(path);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        auto file = QSharedPointer<FileReader>::create(path);
        QVERIFY(file->initialize(FileReader::Automatic));

        const int mark = m_rig.mark();
        context()->sendUpload(chat(), file);
        CVDocumentMedia* registered = model()->document(file->localId());
        QVERIFY(registered != nullptr);
        QVERIFY(registered->isUploading());
        QVERIFY(uploaded(*file));
        QCOMPARE(m_store->files().value(file->localId()).bytes(), bytes);
        const QByteArray md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
        const QByteArray expected = le32(0x01418c37) + le32(0x4615b139) + le64(quint64(file->localId())) +
                                    le32(1) + str("tst_contextuploads.cpp") + str(md5) +
                                    str(file->mimeType().toUtf8()) + le32(0xb83b850e);
        QVERIFY(messageWith(mark, *file).contains(expected));
        QVERIFY(m_store->events().contains(QStringLiteral("checked %1").arg(file->localId())));
        QVERIFY(!registered->isUploading());
        QCOMPARE(registered->uploadProgress(), qint32(bytes.size()));
    }

    void reportsTheOwnUploadOnceAndItsEnd()
    {
        // A chat of its own, so that no earlier report of this test case holds the next one back.
        auto quiet = publicChat(ChatId);
        quiet->id = ChatId + 1;
        model()->addChat(quiet);
        const QByteArray inputChat = le32(0xe678ace1) + le32(ChatId + 1);
        const int mark = m_rig.mark();
        const auto file = photoFile(3 * Upload::PartSize, 'o');
        context()->sendUpload(PeerId(PeerId::Chat, ChatId + 1), file);
        QVERIFY(!messageWith(mark, *file).startsWith("nothing"));
        QVERIFY(m_rig.waitFor(tl::messages::TLPSetTyping::TypeId, 2, mark));
        QVERIFY(m_rig.fence());
        QList<QByteArray> actions;
        for (const auto& received : m_rig.arrived(tl::messages::TLPSetTyping::TypeId, mark)) {
            const QByteArray bytes = ApiRig::bytesOf(received, 1 << 20);
            if (bytes.mid(4, inputChat.size()) == inputChat) {
                actions.append(bytes.mid(4 + inputChat.size(), 4));
            }
        }
        // Three parts go out at once: the first reports the upload, the others are held back.
        QCOMPARE(actions, (QList<QByteArray>{le32(0x04e8fda1), le32(0xfa255973)}));
    }

    void refusesBeforeAnythingIsMade_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<PeerId>("peer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("exactly the limit")
            << qint64(1000) << PeerId(PeerId::Chat, ChatId)
            << "message Couldn't upload a file, because it is too large (max size = 1000 bytes)|";
        QTest::newRow("read-only channel") << qint64(1001) << PeerId(PeerId::Channel, ChannelId)
                                           << "message Couldn't upload a file to this chat|";
        QTest::newRow("unknown chat")
            << qint64(1001) << PeerId(PeerId::Chat, 999) << "message Couldn't upload a file to this chat|";
    }

    void refusesBeforeAnythingIsMade()
    {
        QFETCH(qint64, limit);
        QFETCH(PeerId, peer);
        QFETCH(QString, shown);
        cvd::config::ServerConfig config;
        config.fileSizeLimit = limit;
        cvd::config::setServerConfig(config);

        const int mark = m_rig.mark();
        const auto file = photoFile(1000);
        context()->sendUpload(peer, file);
        QCOMPARE(m_rig.ui.events, QStringList{shown});
        QVERIFY(model()->photo(file->localId()) == nullptr);
        QVERIFY(!context()->isUploading(file->localId()));
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.arrived(tl::storage::TLPInitUpload::TypeId, mark).isEmpty());
    }

    void queueWaitsForAFailedFileUntilItIsRetried()
    {
        const QList<QSharedPointer<FileReader>> files{photoFile(300, 'x'), photoFile(300, 'y'),
                                                      photoFile(300, 'z')};
        // A part is sent once more before its failure fails the upload.
        m_store->fail(files[0]->localId(), 0,
                      cvd::errorCodeForTypeId(tl::TL_errorBadRequestUploadNotInitialized::TypeId), 2);
        const int mark = m_rig.mark();
        context()->sendUploads(chat(), files);

        QVERIFY(QTest::qWaitFor([this] { return !m_rig.ui.events.isEmpty(); }, ApiRig::WaitMs));
        QCOMPARE(m_rig.ui.events, QStringList{"error Upload failed|"});
        CVPhotoMedia* first = model()->photo(files[0]->localId());
        QVERIFY(first->isFailed());
        QVERIFY(!first->isUploading());
        QVERIFY(m_rig.fence());
        QCOMPARE(eventsOf(files), QStringList{"init 0"});
        QVERIFY(model()->photo(files[1]->localId()) == nullptr);

        first->retryUpload();
        QVERIFY(!first->isFailed());
        QVERIFY(first->isUploading());
        QVERIFY(uploaded(*files[2]));
        QCOMPARE(eventsOf(files), (QStringList{"init 0", "init 1", "init 2"}));
        for (const auto& file : files) {
            QVERIFY(messageWith(mark, *file).contains(inputFileBytes(*file, 1)));
        }
        // Each file's init follows every part of the one before.
        const QStringList& events = m_store->events();
        QVERIFY(events.indexOf(QStringLiteral("init %1").arg(files[1]->localId())) >
                events.lastIndexOf(QStringLiteral("part %1 0").arg(files[0]->localId())));
    }

    void cancellingAFileDeletesItsMessageAndMovesTheQueueOn()
    {
        const QList<QSharedPointer<FileReader>> files{photoFile(300, 'c'), photoFile(300, 'd')};
        // A part is sent once more before its failure fails the upload.
        m_store->fail(files[0]->localId(), 0,
                      cvd::errorCodeForTypeId(tl::TL_errorBadRequestUploadNotInitialized::TypeId), 2);
        const int mark = m_rig.mark();
        context()->sendUploads(chat(), files);
        QVERIFY(QTest::qWaitFor([this] { return !m_rig.ui.events.isEmpty(); }, ApiRig::WaitMs));

        CVPhotoMedia* first = model()->photo(files[0]->localId());
        HistoryMessage* message = nullptr;
        model()->forEachMessageOfMedia(first, [&message](HistoryMessage* m) { message = m; });
        first->cancelUpload();
        QVERIFY(message->isDeleted());
        QVERIFY(!messageWith(mark, *files[1]).startsWith("nothing"));
        QVERIFY(sentWith(mark, *files[0]).isEmpty());
    }

    void groupsPhotosIntoGalleries_data()
    {
        QTest::addColumn<qint32>("perGallery");
        QTest::addColumn<qint32>("photos");
        QTest::addColumn<QList<qint32>>("sizes");
        QTest::newRow("23 by 10") << 10 << 23 << QList<qint32>{10, 10, 3};
        QTest::newRow("one each") << 1 << 3 << QList<qint32>{1, 1, 1};
        QTest::newRow("below 1 counts as 1") << 0 << 2 << QList<qint32>{1, 1};
    }

    void groupsPhotosIntoGalleries()
    {
        QFETCH(qint32, perGallery);
        QFETCH(qint32, photos);
        QFETCH(QList<qint32>, sizes);
        cvd::config::ServerConfig config;
        config.maxImageGallerySize = perGallery;
        cvd::config::setServerConfig(config);

        QList<QSharedPointer<FileReader>> files;
        for (qint32 i = 0; i < photos; ++i) {
            files.append(photoFile(100, char('A' + i)));
        }
        const int mark = m_rig.mark();
        context()->sendPhotoGalleries(chat(), files);
        QList<qint32> sent;
        for (qint32 first = 0; first < photos; first += qMax(1, perGallery)) {
            // The gallery media: its id, the vector id and the count of files.
            const QByteArray content = messageWith(mark, *files[first]);
            const qsizetype at = content.indexOf(le32(0xa58a1b01) + le32(0x1cb5c415));
            QVERIFY(at >= 0);
            sent.append(qFromLittleEndian<qint32>(content.constData() + at + 8));
        }
        QCOMPARE(sent, sizes);
        // Galleries go one after another: the first photo of a gallery starts after the one before is sent.
        const QStringList order = eventsOf(files);
        QCOMPARE(order.size(), photos);
        QCOMPARE(order.first(), QStringLiteral("init 0"));
        QVERIFY(m_rig.ui.events.isEmpty());
    }

    // A temporary failure holds its gallery, and the later ones, until the photo goes again.
    void aTemporaryGalleryFailureWaitsForItsRetry()
    {
        const QList<QSharedPointer<FileReader>> files{photoFile(100, 'k'), photoFile(100, 'l'),
                                                      photoFile(100, 'm')};
        m_store->fail(files[1]->localId(), 0, floodWait(), 2);
        const int mark = m_rig.mark();
        context()->sendPhotoGalleries(chat(), files);
        QVERIFY(uploaded(*files[0]));
        QVERIFY(uploaded(*files[2]));
        CVPhotoMedia* failed = model()->photo(files[1]->localId());
        QVERIFY(QTest::qWaitFor([failed] { return failed->isFailed(); }, ApiRig::WaitMs));
        QVERIFY(m_rig.fence());
        QVERIFY(sentWith(mark, *files[0]).isEmpty());

        // A second batch neither restarts the first gallery nor overtakes it.
        const QList<QSharedPointer<FileReader>> later{photoFile(100, 'n')};
        context()->sendPhotoGalleries(chat(), later);
        QVERIFY(m_rig.fence());
        QCOMPARE(eventsOf(files), (QStringList{"init 0", "init 1", "init 2"}));
        QVERIFY(eventsOf(later).isEmpty());

        failed->retryUpload();
        const QByteArray content = messageWith(mark, *files[1]);
        QVERIFY(content.contains(galleryFiles(3)));
        QVERIFY(content.contains(inputFileBytes(*files[0], 1)));
        QVERIFY(!messageWith(mark, *later[0]).startsWith("nothing"));
        QVERIFY(!galleryRetry()->isActive());
    }

    // Without the user the gallery tries a temporary failure once more after the back-off; a
    // failure after that gives the photo up.
    void theGalleryRetriesATemporaryFailureOnce_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("sentFiles");
        QTest::newRow("cured by the retry") << 1 << 3;
        // The given-up photo was the last one pending: its gallery goes with the photos that uploaded.
        QTest::newRow("failing again") << 2 << 2;
    }

    void theGalleryRetriesATemporaryFailureOnce()
    {
        QFETCH(int, failures);
        QFETCH(int, sentFiles);
        const QList<QSharedPointer<FileReader>> files{photoFile(100, 'o'), photoFile(100, 'p'),
                                                      photoFile(100, 'v')};
        const QList<QSharedPointer<FileReader>> later{photoFile(100, 'w')};
        m_store->fail(files[1]->localId(), 0, floodWait(), 2 * failures);
        const int mark = m_rig.mark();
        context()->sendPhotoGalleries(chat(), files);
        context()->sendPhotoGalleries(chat(), later);
        QVERIFY(uploaded(*files[0]));
        QVERIFY(uploaded(*files[2]));
        CVPhotoMedia* failed = model()->photo(files[1]->localId());
        QVERIFY(QTest::qWaitFor([failed] { return failed->isFailed(); }, ApiRig::WaitMs));
        QVERIFY(m_rig.fence());
        QTimer* retry = galleryRetry();
        QVERIFY(retry->isActive());
        QCOMPARE(retry->interval(), 20000);
        QVERIFY(eventsOf(later).isEmpty());

        retry->stop();
        QMetaObject::invokeMethod(retry, "timeout");
        QVERIFY(!messageWith(mark, *later[0]).startsWith("nothing"));
        // The retry sends the unconfirmed part again, without a new init.
        QCOMPARE(eventsOf(files), (QStringList{"init 0", "init 1", "init 2"}));
        const QList<QByteArray> sent = sentWith(mark, *files[0]);
        QCOMPARE(sent.size(), sentFiles == 0 ? 0 : 1);
        if (sentFiles != 0) {
            QVERIFY(sent.first().contains(galleryFiles(sentFiles)));
        }
        QCOMPARE(failed->isFailed(), failures > 1);
        // The photo left behind is named.
        QCOMPARE(m_rig.ui.events.join(u' ').contains(QStringLiteral("Couldn't upload")), failures > 1);
        QVERIFY(!retry->isActive());
    }

    // An error no retry cures gives the photo up at once: its gallery goes on without it and the
    // later galleries are not held.
    void aGalleryPhotoNoRetryCuresIsGivenUp_data()
    {
        QTest::addColumn<qint32>("perGallery");
        QTest::addColumn<int>("sentFiles");
        QTest::newRow("among others") << 3 << 2;
        QTest::newRow("alone in its gallery") << 1 << 0;
    }

    void aGalleryPhotoNoRetryCuresIsGivenUp()
    {
        QFETCH(qint32, perGallery);
        QFETCH(int, sentFiles);
        cvd::config::ServerConfig config;
        config.maxImageGallerySize = perGallery;
        cvd::config::setServerConfig(config);
        // Larger than one part: the init of the failing photo is answered before these complete.
        const QList<QSharedPointer<FileReader>> files{photoFile(Upload::PartSize + 100, 'C'),
                                                      photoFile(100, 'D'),
                                                      photoFile(Upload::PartSize + 100, 'E')};
        const QList<QSharedPointer<FileReader>> later{photoFile(100, 'F')};
        m_store->fail(files[1]->localId(), UploadStore::InitRequest,
                      cvd::errorCodeForTypeId(tl::TL_errorBadRequestImageFormatNotSupported::TypeId));
        const int mark = m_rig.mark();
        context()->sendPhotoGalleries(chat(), files);
        context()->sendPhotoGalleries(chat(), later);
        QVERIFY(!messageWith(mark, *later[0]).startsWith("nothing"));
        QVERIFY(model()->photo(files[1]->localId())->isFailed());
        QVERIFY(sentWith(mark, *files[1]).isEmpty());
        const QList<QByteArray> sent = sentWith(mark, *files[0]);
        if (sentFiles != 0) {
            QCOMPARE(sent.size(), 1);
            QVERIFY(sent.first().contains(galleryFiles(sentFiles)));
            QVERIFY(sent.first().contains(inputFileBytes(*files[2], 2)));
        }
        QVERIFY(!galleryRetry()->isActive());
    }

    void givingUpAGalleryPhotoDropsItsGallery()
    {
        const QList<QSharedPointer<FileReader>> files{photoFile(100, 'q'), photoFile(100, 'r')};
        m_store->fail(files[0]->localId(), 0, floodWait(), 2);
        cvd::config::ServerConfig config;
        config.maxImageGallerySize = 1;
        cvd::config::setServerConfig(config);
        const int mark = m_rig.mark();
        context()->sendPhotoGalleries(chat(), files);
        CVPhotoMedia* failed = model()->photo(files[0]->localId());
        QVERIFY(QTest::qWaitFor([failed] { return failed->isFailed(); }, ApiRig::WaitMs));
        QVERIFY(m_rig.fence());
        QVERIFY(eventsOf({files[1]}).isEmpty());

        failed->cancelUpload();
        QVERIFY(!galleryRetry()->isActive());
        QVERIFY(messageWith(mark, *files[1]).contains(inputFileBytes(*files[1], 1)));
        QVERIFY(sentWith(mark, *files[0]).isEmpty());
    }

    void tooLargeImageEndsTheWalk()
    {
        cvd::config::ServerConfig config;
        config.fileSizeLimit = 150;
        config.maxImageGallerySize = 1;
        cvd::config::setServerConfig(config);
        const QList<QSharedPointer<FileReader>> files{photoFile(100, 's'), photoFile(200, 't', "big.png"),
                                                      photoFile(100, 'u')};
        const int mark = m_rig.mark();
        context()->sendPhotoGalleries(chat(), files);
        QCOMPARE(m_rig.ui.events, QStringList{"message Couldn't upload \"big.png\" image, because it is too "
                                              "large (max size = 150 bytes)|"});
        QVERIFY(!messageWith(mark, *files[0]).startsWith("nothing"));
        QVERIFY(model()->photo(files[1]->localId()) == nullptr);
        QVERIFY(model()->photo(files[2]->localId()) == nullptr);
    }

    void peerPhotoIsSetOnlyForTheOwnUser_data()
    {
        QTest::addColumn<qint32>("userId");
        QTest::addColumn<qint32>("kind");
        QTest::addColumn<bool>("uploads");
        QTest::addColumn<bool>("applied");
        QTest::newRow("own user") << SelfId << qint32(FileReader::Photo) << true << true;
        QTest::newRow("another user") << OtherUserId << qint32(FileReader::Photo) << true << false;
        QTest::newRow("a document") << SelfId << qint32(FileReader::Document) << false << false;
    }

    void peerPhotoIsSetOnlyForTheOwnUser()
    {
        QFETCH(qint32, userId);
        QFETCH(qint32, kind);
        QFETCH(bool, uploads);
        QFETCH(bool, applied);
        auto file = photoFile(64, 'p', QStringLiteral("me.jpg"));
        if (kind == FileReader::Document) {
            file = QSharedPointer<FileReader>::create(QFINDTESTDATA("tst_contextuploads.cpp"));
            QVERIFY(file->initialize(FileReader::Automatic));
        }
        const int mark = m_rig.mark();
        context()->uploadPeerPhoto(PeerId(PeerId::User, userId), file);
        if (uploads) {
            // Complete on the client's side: it has left the manager.
            QVERIFY(
                QTest::qWaitFor([&] { return !context()->isUploading(file->localId()); }, ApiRig::WaitMs));
            QVERIFY(uploaded(*file));
        }
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.arrived(tl::storage::TLPInitUpload::TypeId, mark).isEmpty(), !uploads);
        const auto edits = m_rig.arrived(tl::photos::TLPEditProfilePhoto::TypeId, mark);
        QCOMPARE(edits.size(), applied ? 1 : 0);
        if (applied) {
            const QByteArray expected =
                le32(0xa4f00618) + le32(0x22254cd0) + inputFileBytes(*file, 1) + str("") + le32(0xbe6cdd07);
            QCOMPARE(ApiRig::bytesOf(edits.first(), 1 << 20).left(expected.size()), expected);
        }
        QVERIFY(m_rig.ui.events.isEmpty());
    }

    void snapshotResultShowsOnlyInTheActiveContext_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("saved") << true << false << QStringList{"message Snapshot saved.|"};
        QTest::newRow("refused") << true << true << QStringList{"message Unable to save snapshot.|"};
        QTest::newRow("inactive") << false << false << QStringList{};
    }

    void snapshotResultShowsOnlyInTheActiveContext()
    {
        QFETCH(bool, active);
        QFETCH(bool, fails);
        QFETCH(QStringList, shown);
        if (fails) {
            m_rig.fixtures->fail(tl::audit::TLPSaveCallSnapshot::TypeId,
                                 cvd::errorCodeForTypeId(tl::TL_errorBadRequestUploadNotInitialized::TypeId));
        } else {
            m_rig.fixtures->answer(tl::audit::TLPSaveCallSnapshot::TypeId, tl::Ptr<tl::CVL_void>::create());
        }
        Context* target = active ? m_rig.active() : m_rig.other();
        const int mark = m_rig.mark();
        CallSnapshot snapshot;
        snapshot.peer = chat();
        const auto file = photoFile(50, 'v');
        target->uploadCallSnapshot(snapshot, file);
        QVERIFY(m_rig.waitFor(tl::audit::TLPSaveCallSnapshot::TypeId, 1, mark));
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.ui.events, shown);
    }

    void downloadFailureShowsOnlyInTheActiveContext()
    {
        m_rig.active()->notifyFileMediaLoadFailed(nullptr);
        m_rig.other()->notifyFileMediaLoadFailed(nullptr);
        QCOMPARE(m_rig.ui.events, QStringList{"error Download failed|"});
    }

    // Last: clearing resets the registry.
    void clearCancelsTheUploadsAndTheGalleryRetry()
    {
        const QList<QSharedPointer<FileReader>> gallery{photoFile(100, 'G')};
        m_store->fail(gallery[0]->localId(), 0, floodWait(), 2);
        context()->sendPhotoGalleries(chat(), gallery);
        CVPhotoMedia* failed = model()->photo(gallery[0]->localId());
        QVERIFY(QTest::qWaitFor([failed] { return failed->isFailed(); }, ApiRig::WaitMs));
        QVERIFY(galleryRetry()->isActive());
        const auto file = photoFile(5 * Upload::PartSize, 'w');
        context()->sendUpload(chat(), file);
        QVERIFY(context()->isUploading(file->localId()));
        context()->clear();
        QVERIFY(!context()->isUploading(file->localId()));
        QVERIFY(!galleryRetry()->isActive());
    }
};

QTEST_MAIN(TestContextUploads)
#include "tst_contextuploads.moc"

#include "base/files/filereader.h"
#include "base/files/filetasksmanager.h"
#include "base/files/photopreparation.h"
#include "core/globalconfig.h"
#include "devserver/uploadstore.h"
#include "gui/dialogs/peerphotosourcedialog.h"
#include "gui/dialogs/photouploaddialog.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/lineinput.h"
#include "tests/base/api/apirig.h"
#include "tests/base/api/uploadfiles.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/support/photodialogfixtures.h"
#include "tests/base/support/schemausers.h"
#include "tl/generated/business.h"
#include "tl/generated/messages.h"
#include "tl/generated/photos.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"
#include "widgetfixture.h"

#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace cvd;
using namespace cvd::gui;
using cvd::base::PeerId;
using cvd::devserver::UploadStore;

namespace {

constexpr qint32 SelfId = 1;
constexpr qint32 ChatId = 10;

} // namespace

// The photo dialogs against the loopback back end: what their confirmation sets.
class TestPhotoDialogs : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    std::unique_ptr<UploadStore> m_store;
    QTemporaryDir m_dir;
    ChoosingDialogs m_files;
    RecordingPhotoDialogs m_photos;

    base::Context* context() { return m_rig.active(); }

    QString picture(const QString& name)
    {
        QImage image(24, 12, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        const QString path = m_dir.filePath(name);
        return image.save(path) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        m_store = std::make_unique<UploadStore>(m_rig.fixtures.get());
        context()->model()->addUser(schemaSelfUser(SelfId, "token7"), true);
        context()->model()->addChat(fixtures::publicChat(ChatId));
        m_store->checkSentMessages(m_rig.fixtures.get(), tl::Ptr<tl::CVL_void>::create());
        for (const quint32 typeId :
             {tl::photos::TLPEditProfilePhoto::TypeId, tl::business::TLPEditBusinessProfilePhoto::TypeId,
              tl::messages::TLPSetTyping::TypeId}) {
            m_rig.fixtures->answer(typeId, tl::Ptr<tl::CVL_void>::create());
        }
        base::FileDialogs::setInstance(&m_files);
        base::PhotoDialogs::setInstance(&m_photos);
    }

    void cleanupTestCase()
    {
        FileTasksManager::deleteInstance();
        base::PhotoDialogs::setInstance(nullptr);
        base::FileDialogs::setInstance(nullptr);
        m_store.reset();
        m_rig.stop();
    }

    void settingThePhotoUploadsItForItsMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<quint32>("request");
        QTest::newRow("peer") << int(base::PhotoDialogs::PeerPhoto)
                              << tl::photos::TLPEditProfilePhoto::TypeId;
        QTest::newRow("business profile") << int(base::PhotoDialogs::BusinessProfilePhoto)
                                          << tl::business::TLPEditBusinessProfilePhoto::TypeId;
    }

    void settingThePhotoUploadsItForItsMode()
    {
        QFETCH(int, mode);
        QFETCH(quint32, request);
        const auto file = net::preparePhoto(picture("set.png"), false);
        QVERIFY(file);
        PhotoUploadDialog dialog(context(), mode, file, PeerId(PeerId::User, SelfId));
        QCOMPARE(dialog.acceptButton()->text(), QStringLiteral("Set"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
        const int mark = m_rig.mark();
        QVERIFY(dialog.apply());
        QVERIFY(m_rig.waitFor(request, 1, mark));
        QCOMPARE(requestsNamingFile(m_rig, request, mark, file->localId()), 1);
        QCOMPARE(m_store->files().value(file->localId()).bytes(), file->bytes());
    }

    void sendingGoesToTheChatAsChosen_data()
    {
        QTest::addColumn<bool>("compress");
        QTest::addColumn<QString>("caption");
        // The input media sent: a photo, or the picture file with its thumbnail.
        QTest::addColumn<quint32>("media");
        QTest::newRow("compressed") << true << QString() << quint32(0x90207bc3);
        QTest::newRow("captioned") << false << "at the lake" << quint32(0x90207bc3);
        QTest::newRow("as the file") << false << QString() << quint32(0x2cdddd50);
    }

    void sendingGoesToTheChatAsChosen()
    {
        QFETCH(bool, compress);
        QFETCH(QString, caption);
        QFETCH(quint32, media);
        const auto file = net::preparePhoto(picture("send.jpg"), false);
        QVERIFY(file);
        PhotoUploadDialog dialog(context(), base::PhotoDialogs::SendToChat, file,
                                 PeerId(PeerId::Chat, ChatId));
        QCOMPARE(dialog.acceptButton()->text(), QStringLiteral("Send"));
        QVERIFY(dialog.compressBox()->isChecked());
        QCOMPARE(dialog.compressBox()->text(), QStringLiteral("Compress photo"));
        QCOMPARE(dialog.captionInput()->title(), QStringLiteral("Caption"));
        if (!compress) {
            QTest::mouseClick(dialog.compressBox(), Qt::LeftButton);
        }
        QCOMPARE(dialog.compressBox()->isChecked(), compress);
        dialog.captionInput()->setText(caption);
        const int mark = m_rig.mark();
        QVERIFY(dialog.apply());
        const QByteArray sent = uploadfiles::messageWith(m_rig, mark, *file);
        QVERIFY2(
            sent.contains(wire::le32(media) + wire::le32(0x4615b139) + wire::le64(quint64(file->localId()))),
            sent.toHex());
        QCOMPARE(sent.contains(wire::str(caption.toUtf8())), true);
        QVERIFY(m_store->events().contains(QStringLiteral("checked %1").arg(file->localId())));
    }

    void settingForAGoneContextDoesNothing()
    {
        const auto file = net::preparePhoto(picture("gone.png"), false);
        QVERIFY(file);
        auto* doomed = new TestContext(99);
        PhotoUploadDialog dialog(doomed, base::PhotoDialogs::PeerPhoto, file, PeerId(PeerId::User, SelfId));
        delete doomed;
        const int mark = m_rig.mark();
        QVERIFY(dialog.apply());
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.arrived(tl::storage::TLPInitUpload::TypeId, mark).isEmpty());
    }

    void theSourceDialogsFileGoesToThePhotoDialogOfItsMode()
    {
        m_files.paths = QStringList{picture("source.png")};
        PeerPhotoSourceDialog dialog(context(), PeerId(PeerId::Chat, 10), base::PhotoDialogs::PeerPhoto);
        QVERIFY(dialog.apply());
        QCOMPARE(m_files.asked, QStringList{"file Photos (*.jpg *.jpeg *.png *.bmp)"});
        QVERIFY(QTest::qWaitFor([this] { return !m_photos.shown.isEmpty(); }, ApiRig::WaitMs));
        QCOMPARE(m_photos.shown, QStringList{QStringLiteral("upload %1:10 1").arg(PeerId::Chat)});
        QCOMPARE(QImage::fromData(m_photos.file->bytes(), "JPG").size(), QSize(24, 12));
    }
};

QTEST_MAIN(TestPhotoDialogs)
#include "tst_photodialogs.moc"

/*
 * Writes small pictures into a temporary directory, hands them to the photo dialogs, and checks
 * both what the dialogs show and which requests then reach the rig. The uploaded bytes are read
 * back from an UploadStore, while recording doubles stand in for the file chooser and for the
 * photo dialogs opened by other dialogs. Preparation of files runs as tasks of the
 * FileTasksManager singleton, so results are waited for, or the queue is drained before a test
 * claims that nothing happened. The slots share one rig, store and directory: a test that looks at
 * requests takes a mark before it acts and searches from there. initTestCase has to set up the
 * rig, the model and the doubles first, and cleanupTestCase takes them down again.
 */
#include "accessibleevents.h"
#include "animationclock.h"
#include "base/files/filereader.h"
#include "base/files/filesuploadtask.h"
#include "base/files/filetasksmanager.h"
#include "base/files/photopreparation.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvphotomediacollection.h"
#include "core/featureoverride.h"
#include "core/globalconfig.h"
#include "devserver/files/uploadstore.h"
#include "gui/dialogs/attachmenttypesdialog.h"
#include "gui/dialogs/peerphotosourcedialog.h"
#include "gui/dialogs/photogalleryuploaddialog.h"
#include "gui/dialogs/photouploaddialog.h"
#include "gui/dialogs/screenphotodialogs.h"
#include "gui/dialogs/takephotodialog.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/menutoolbox.h"
#include "gui/widgets/menutoolboxitem.h"
#include "gui/widgets/tiles/photogallery.h"
#include "gui/widgets/tiles/phototileaccessible.h"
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

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace cvd;
using namespace cvd::gui;
using cvd::base::PeerId;
using cvd::devserver::UploadStore;

namespace {

// initTestCase puts the user and the chat with these ids into the model, so the peers given to the
// dialogs exist there. The source dialog tests write the chat's 10 as a literal, also in the
// recorded text they expect, so a new value here must be carried over to them.
constexpr qint32 SelfId = 1;
constexpr qint32 ChatId = 10;

// A task queued after others: the worker takes tasks in order, so once it is ready they are too.
class FenceTask : public FileTask
{
public:
    FenceTask(base::Context* context, bool* done)
        : FileTask(context)
        , m_done(done)
    {}
    // Has no work of its own: it turns ready as soon as the worker reaches it, so its place in the
    // queue is what counts.
    void process() override { setStatus(Ready); }
    void onReady() override { *m_done = true; }

private:
    // Not owned: the flag belongs to the code that queued the task.
    bool* m_done;
};

// Queues a fence and runs the event loop until its onReady sets the flag; false means that the
// wait ran out. Tests use it to get a moment after which "nothing was shown" is a real result and
// not just an early look.
bool drainFileTasks(base::Context* context)
{
    bool done = false;
    FileTasksManager::instance()->addTask(FileTaskPtr(new FenceTask(context, &done)));
    return QTest::qWaitFor([&done] { return done; }, ApiRig::WaitMs);
}

// Keeps the order of menu->items(), so a position in this list is also the position of the row in
// the menu. addedFilesGoAsChosen depends on that to find the row it clicks.
QStringList rowTexts(const MenuToolBox* menu)
{
    QStringList texts;
    for (const MenuToolBoxItem* item : menu->items()) {
        texts.append(item->text());
    }
    return texts;
}

} // namespace

// The photo dialogs against the loopback back end: what their confirmation sets.
class TestPhotoDialogs : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    // Built on the rig's fixtures, so it is created after the rig has started and reset before the
    // rig stops.
    std::unique_ptr<UploadStore> m_store;
    QTemporaryDir m_dir;
    // The chooser's double: paths is what it answers with, asked records the questions put to it,
    // and hold keeps an answer back until answer() is called.
    ChoosingDialogs m_files;
    // Records in shown which photo dialog was asked for, and keeps the prepared photo in file, in
    // place of opening a dialog.
    RecordingPhotoDialogs m_photos;

    base::Context* context() { return m_rig.active(); }

    // The ids in the collection's order, so a list taken before a removal can be compared with
    // what is left afterwards.
    static QList<qint64> photoIds(const PhotoGalleryUploadDialog& dialog)
    {
        QList<qint64> ids;
        for (const base::CVPhotoMedia* photo : dialog.collection()->photos()) {
            ids.append(photo->id());
        }
        return ids;
    }

    // Saves a 24 by 12 picture and returns its path, or an empty string if saving failed. The
    // suffix of the name selects the format, and the unequal sides let the size checks notice
    // swapped dimensions. A name used twice overwrites the earlier file, as the directory is
    // shared by all tests.
    QString picture(const QString& name)
    {
        QImage image(24, 12, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        const QString path = m_dir.filePath(name);
        return image.save(path) ? path : QString();
    }

private slots:
    // The order matters: the style is loaded before a widget is made, and the store needs the
    // fixtures of a started rig.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        m_store = std::make_unique<UploadStore>(m_rig.fixtures.get());
        context()->model()->addUser(schemaSelfUser(SelfId, "token7"), true);
        context()->model()->addChat(fixtures::publicChat(ChatId));
        m_store->checkSentMessages(m_rig.fixtures.get(), tl::Ptr<tl::CVL_void>::create());
        // These requests get a plain void answer, so a photo can be set and a message prepared
        // without a handler for each type.
        for (const quint32 typeId :
             {tl::photos::TLPEditProfilePhoto::TypeId, tl::business::TLPEditBusinessProfilePhoto::TypeId,
              tl::messages::TLPSetTyping::TypeId}) {
            m_rig.fixtures->answer(typeId, tl::Ptr<tl::CVL_void>::create());
        }
        // The singletons receive pointers to members of this object, which is why cleanupTestCase
        // sets them back to null before the object goes.
        base::FileDialogs::setInstance(&m_files);
        base::PhotoDialogs::setInstance(&m_photos);
    }

    void cleanupTestCase()
    {
        // The task manager goes first, while the rig, the store and the doubles are all still
        // there; the store follows before the rig whose fixtures it was built on.
        FileTasksManager::deleteInstance();
        base::PhotoDialogs::setInstance(nullptr);
        base::FileDialogs::setInstance(nullptr);
        m_store.reset();
        m_rig.stop();
    }

    // Same dialog, two modes: the second column is the request that has to name the uploaded file
    // in that mode.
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
        // Taken after the dialog is built and before apply(), so the row run earlier cannot
        // satisfy the wait with its own request.
        const int mark = m_rig.mark();
        QVERIFY(dialog.apply());
        // apply() returns before the upload is through, so the request that uses the file has to
        // be waited for.
        QVERIFY(m_rig.waitFor(request, 1, mark));
        // Exactly one request may name the file: zero would mean that another file was set, two
        // that the photo was set twice.
        QCOMPARE(requestsNamingFile(m_rig, request, mark, file->localId()), 1);
        // The store files an upload under the sender's localId, and its bytes must equal the
        // prepared photo's, so a lost or misplaced part would show here.
        QCOMPARE(m_store->files().value(file->localId()).bytes(), file->bytes());
    }

    void sendingGoesToTheChatAsChosen_data()
    {
        QTest::addColumn<bool>("compress");
        QTest::addColumn<QString>("caption");
        // The input media sent: a photo, or the picture file with its thumbnail.
        QTest::addColumn<quint32>("media");
        QTest::newRow("compressed") << true << QString() << quint32(0x90207bc3);
        // The box is off here, yet the media expected is the same as in the compressed row: a
        // caption keeps the picture a photo. With the box off and no caption it goes as the file,
        // as the next row has it.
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
        // The box starts checked, so one click clears it. Clicking takes the way a user takes, and
        // the state is compared again right after.
        if (!compress) {
            QTest::mouseClick(dialog.compressBox(), Qt::LeftButton);
        }
        QCOMPARE(dialog.compressBox()->isChecked(), compress);
        dialog.captionInput()->setText(caption);
        const int mark = m_rig.mark();
        QVERIFY(dialog.apply());
        // Waits for the message that carries this file, searching from the mark, and returns its
        // raw bytes for the checks below.
        const QByteArray sent = uploadfiles::messageWith(m_rig, mark, *file);
        // The three values must stand side by side, which ties the expected media to this very
        // file; an id found elsewhere in the message would not do. le32 writes the low byte first,
        // so 0x90207bc3 is looked for as c3 7b 20 90.
        QVERIFY2(
            sent.contains(wire::le32(media) + wire::le32(0x4615b139) + wire::le64(quint64(file->localId()))),
            sent.toHex());
        QCOMPARE(sent.contains(wire::str(caption.toUtf8())), true);
        // The store has also looked at the sent message, through the check installed in
        // initTestCase.
        QVERIFY(m_store->events().contains(QStringLiteral("checked %1").arg(file->localId())));
    }

    void settingForAGoneContextDoesNothing()
    {
        const auto file = net::preparePhoto(picture("gone.png"), false);
        QVERIFY(file);
        // A context of its own, since deleting the rig's would take it away from the tests that
        // follow.
        auto* doomed = new TestContext(99);
        PhotoUploadDialog dialog(doomed, base::PhotoDialogs::PeerPhoto, file, PeerId(PeerId::User, SelfId));
        delete doomed;
        const int mark = m_rig.mark();
        // apply() still answers true, so the dialog may close although there is nothing left to
        // upload for.
        QVERIFY(dialog.apply());
        // Without the fence the list below could be empty merely because a request was still on
        // its way.
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.arrived(tl::storage::TLPInitUpload::TypeId, mark).isEmpty());
    }

    void theSourceDialogsFileGoesToThePhotoDialogOfItsMode()
    {
        m_files.paths = QStringList{picture("source.png")};
        // Other tests use the same double, and the whole list of questions is compared below.
        m_files.asked.clear();
        PeerPhotoSourceDialog dialog(context(), PeerId(PeerId::Chat, 10), base::PhotoDialogs::PeerPhoto);
        QCOMPARE(dialog.title(), QStringLiteral("Photo"));
        QCOMPARE(dialog.fileButton()->text(), QStringLiteral("Select file"));
        QCOMPARE(dialog.cameraButton()->text(), QStringLiteral("Take photo"));
        dialog.onButtonFromFileClicked();
        QCOMPARE(m_files.asked, QStringList{"file Photos (*.jpg *.jpeg *.png *.bmp)"});
        // The photo is prepared by a task, so the click returns before the next dialog is asked
        // for. m_photos.shown is not cleared here: the wait and the exact comparison both need
        // earlier tests to have recorded nothing.
        QVERIFY(QTest::qWaitFor([this] { return !m_photos.shown.isEmpty(); }, ApiRig::WaitMs));
        QCOMPARE(m_photos.shown, QStringList{QStringLiteral("upload %1:10 1").arg(PeerId::Chat)});
        // The source was a PNG, but the bytes handed on decode as JPEG with the sides unchanged:
        // preparing converts the picture and leaves a small one at its size.
        QCOMPARE(QImage::fromData(m_photos.file->bytes(), "JPG").size(), QSize(24, 12));
    }

    // The chooser answers after the dialog went: nothing is prepared, nothing crashes.
    void aSourceDialogGoneBeforeTheChooserAnswersDoesNothing()
    {
        m_files.paths = QStringList{picture("late.png")};
        // With the answer held back, the dialog can be destroyed between the question and the
        // answer.
        m_files.hold = true;
        m_photos.shown.clear();
        auto dialog = std::make_unique<PeerPhotoSourceDialog>(context(), PeerId(PeerId::Chat, 10),
                                                              base::PhotoDialogs::PeerPhoto);
        dialog->onButtonFromFileClicked();
        dialog.reset();
        m_files.answer();
        // Switched off again so that later tests get their answer at once.
        m_files.hold = false;
        // Had the late answer queued a preparation, it would stand ahead of the fence, so after
        // draining an empty list means that none led to a dialog.
        QVERIFY(drainFileTasks(context()));
        QVERIFY(m_photos.shown.isEmpty());
    }

    void aSmallPictureIsNotBlownUp()
    {
        const auto file = net::preparePhoto(picture("small.png"), false);
        QVERIFY(file);
        PhotoUploadDialog dialog(context(), base::PhotoDialogs::SendToChat, file,
                                 PeerId(PeerId::Chat, ChatId));
        // Far larger than the 24 by 12 picture, so a preview stretched to fit would be seen at
        // once.
        dialog.resize(400, 400);
        const auto* preview = dialog.findChild<QLabel*>();
        QVERIFY(preview != nullptr);
        QCOMPARE(preview->pixmap().size(), QSize(24, 12));
        // A second size checks that a later resize leaves the picture alone as well.
        dialog.resize(300, 300);
        QCOMPARE(preview->pixmap().size(), QSize(24, 12));
    }

    void theCameraWithoutAPictureSendsNothing()
    {
        // The events are joined and searched below, so messages of earlier tests have to go first.
        m_rig.ui.events.clear();
        TakePhotoDialog dialog(PeerId(PeerId::Chat, ChatId), base::PhotoDialogs::SendToChat);
        QCOMPARE(dialog.acceptText(), QStringLiteral("Take Photo"));
        const int mark = m_rig.mark();
        // A missing picture still counts as done: apply() answers true, and the user learns of it
        // from the message.
        QVERIFY(dialog.apply());
        QVERIFY(m_rig.ui.events.join(u' ').contains(QStringLiteral("The camera gave no picture.")));
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.arrived(tl::storage::TLPInitUpload::TypeId, mark).isEmpty());
    }

    void galleryOfPickedPhotos()
    {
        // Text under a picture's name, so the file has to be refused for its content and not for
        // its suffix.
        QFile text(m_dir.filePath("notes.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no picture here");
        text.close();
        const QStringList paths{picture("g1.png"), text.fileName(), picture("g2.png"), picture("g3.png")};
        m_rig.ui.events.clear();
        PhotoGalleryUploadDialog dialog(paths, PeerId(PeerId::Chat, ChatId));
        dialog.resize(420, 400);
        dialog.layoutContent();
        // Loading has just begun, and the dialog must not be confirmed yet; validate() turns true
        // once the files are dealt with, including the one that failed.
        QVERIFY(!dialog.validate());
        QVERIFY(QTest::qWaitFor([&dialog] { return dialog.validate(); }, ApiRig::WaitMs));
        // The file that is no photo is left out and named; the others keep the order picked.
        QCOMPARE(dialog.loadedCount(), 3);
        QCOMPARE(dialog.failedFiles(), QStringList{"notes.png"});
        QVERIFY(m_rig.ui.events.join(u' ').contains(QStringLiteral("notes.png")));
        QCOMPARE(dialog.title(), QStringLiteral("3 images selected"));
        QStringList names;
        for (const base::CVPhotoMedia* photo : dialog.collection()->photos()) {
            names.append(QString::number(photo->id()));
        }
        QCOMPARE(names.size(), 3);
        // A removed tile lowers the count.
        dialog.removePhoto(dialog.collection()->photos().at(1)->id());
        // The title follows the removal at once, from 3 to 2, with no event loop run in between.
        QCOMPARE(dialog.title(), QStringLiteral("2 images selected"));
        QVERIFY(dialog.compressCheckbox()->isHidden());
    }

    // The picked photos by keyboard and screen reader: Tab reaches the list of photos, each an
    // item named by its place; the arrows move the frame, which a screen reader hears; Delete or
    // the item's action removes the framed photo, and the rest keep the order picked.
    void theGalleryByKeyboard()
    {
        const QStringList paths{picture("k1.png"), picture("k2.png"), picture("k3.png")};
        PhotoGalleryUploadDialog dialog(paths, PeerId(PeerId::Chat, ChatId));
        dialog.resize(420, 400);
        dialog.layoutContent();
        dialog.show();
        // Key presses and focus need an active window, so the dialog is really shown here, unlike
        // in galleryOfPickedPhotos.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(QTest::qWaitFor([&dialog] { return dialog.validate(); }, ApiRig::WaitMs));
        // Taken before anything is removed; the last comparison picks the survivor from it.
        const QList<qint64> picked = photoIds(dialog);
        // Made before the first arrow key, so the focus event that key causes is recorded.
        AccessibleEvents events;
        PhotoGallery* gallery = dialog.gallery();
        dialog.captionInput()->setFocus(Qt::OtherFocusReason);
        // The key goes to whichever widget has focus at that moment, since Tab moves it along. The
        // limit of 12 makes an unreachable gallery a failed check instead of an endless loop.
        for (int i = 0; i < 12 && !gallery->hasFocus(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(gallery->hasFocus());
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(gallery);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Photos"));
        QVERIFY(list->state().focusable);
        QCOMPARE(list->childCount(), 3);
        QCOMPARE(list->child(0)->role(), QAccessible::ListItem);
        QCOMPARE(list->child(2)->text(QAccessible::Name), QStringLiteral("Photo 3 of 3"));
        // The frame starts on the first photo, with no key pressed in the gallery yet.
        QVERIFY(list->child(0)->state().focused);
        QTest::keyClick(gallery, Qt::Key_Right);
        QVERIFY(list->child(1)->state().focused);
        QVERIFY(!list->child(0)->state().focused);
        QCOMPARE(list->focusChild(), list->child(1));
        QVERIFY(!events.of(QAccessible::Focus).isEmpty());
        // The last focus event is the one looked at, as reaching the gallery by Tab may have
        // caused others.
        QCOMPARE(events.of(QAccessible::Focus).last().name, QStringLiteral("Photo 2 of 3"));
        // Removes the framed second photo. The first and third remain, and the names are counted
        // anew, so the former "Photo 3 of 3" is now "Photo 2 of 2".
        QTest::keyClick(gallery, Qt::Key_Delete);
        QCOMPARE(dialog.title(), QStringLiteral("2 images selected"));
        QCOMPARE(list->childCount(), 2);
        QCOMPARE(list->child(1)->text(QAccessible::Name), QStringLiteral("Photo 2 of 2"));
        // Asked for after the deletion, so it belongs to the list as it stands now. Removing child
        // 0 takes the first photo picked, which leaves picked.at(2) alone.
        QAccessibleActionInterface* first = list->child(0)->actionInterface();
        QVERIFY(first != nullptr);
        QVERIFY(first->actionNames().contains(PhotoTileAccessible::removeAction()));
        first->doAction(PhotoTileAccessible::removeAction());
        QCOMPARE(dialog.title(), QStringLiteral("1 images selected"));
        QCOMPARE(photoIds(dialog), QList<qint64>{picked.at(2)});
    }

    // Closed while its files are prepared: the tasks that finish later find no dialog.
    void aGalleryClosedWhileLoading()
    {
        const QStringList paths{picture("c1.png"), picture("c2.png"), picture("c3.png")};
        auto dialog = std::make_unique<PhotoGalleryUploadDialog>(paths, PeerId(PeerId::Chat, ChatId));
        dialog->resize(420, 400);
        dialog->layoutContent();
        // As galleryOfPickedPhotos shows, validate() is still false at this point, so the dialog
        // goes while its files are loading. Draining then lets the remaining tasks finish and
        // report.
        dialog.reset();
        QVERIFY(drainFileTasks(context()));
    }

    // With the meeting documents on, the files added to a chat wait in the program's own dialog
    // for the user's choice, which sends each of them so.
    void addedFilesGoAsChosen_data()
    {
        // The photos column says whether the menu offers a "Photos" row above the others; chosen
        // is the text of the row to click.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("photos");
        QTest::addColumn<QString>("chosen");
        // The photo's input media, or the document type sent with the file.
        QTest::addColumn<quint32>("sent");
        const QStringList pictures{"p1.png", "p2.png"};
        QTest::newRow("pictures as photos")
            << pictures << "2 images selected" << true << "Photos" << quint32(0x90207bc3);
        // A picture may also go as a plain file: the row "Photos" is offered, but "Files" is
        // chosen and decides what is sent.
        QTest::newRow("a picture as a file")
            << QStringList{"p3.png"} << "1 image selected" << true << "Files" << quint32(0xb83b850e);
        // One text among the files is enough to lose the "Photos" row and to make the title count
        // files instead of images. The choice then holds for both, so the picture goes as a report
        // too.
        QTest::newRow("a picture and a text as a report")
            << QStringList{"p4.png", "r.txt"} << "2 files selected" << false << "Report"
            << quint32(0xa838c1a3);
        QTest::newRow("a text as minutes") << QStringList{"m.txt"} << "1 file selected" << false
                                           << "Meetings Minutes" << quint32(0xb2b8a912);
        QTest::newRow("a presentation") << QStringList{"s.txt"} << "1 file selected" << false
                                        << "Meeting Presentation" << quint32(0xab988587);
        QTest::newRow("a KPI") << QStringList{"k.txt"} << "1 file selected" << false << "KPI"
                               << quint32(0x23e657df);
    }

    void addedFilesGoAsChosen()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, title);
        QFETCH(bool, photos);
        QFETCH(QString, chosen);
        QFETCH(quint32, sent);
        AnimationClock clock;
        ScreenPhotoDialogs screens;
        config::overrideFeature(config::Feature::MeetingDocuments, true);
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->mainWindow()->show();
        // Declared after clock and screens, so it runs before they are destroyed, even when a
        // failed check returns early. It lifts the feature override, closes the windows and puts
        // the recording double back for the tests that follow.
        const auto restore = qScopeGuard([this] {
            config::overrideFeature(config::Feature::MeetingDocuments, std::nullopt);
            UiFacade::instance()->destroyWindows();
            // Delivers pending deleteLater calls now, so the objects waiting for them go while
            // screens and clock still exist.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            base::PhotoDialogs::setInstance(&m_photos);
        });
        QStringList paths;
        for (const QString& name : std::as_const(names)) {
            if (name.endsWith(QLatin1String(".png"))) {
                paths.append(picture(name));
                continue;
            }
            QFile text(m_dir.filePath(name));
            // "agenda" is six bytes, so a short write fails here. The QFile leaves scope at the
            // end of the round, which closes and flushes it before the upload task reads the path.
            QVERIFY(text.open(QIODevice::WriteOnly) && text.write("agenda") == 6);
            paths.append(text.fileName());
        }
        const int mark = m_rig.mark();
        // Held by a shared pointer, as its readers are needed after the manager is through with
        // the task.
        auto task = QSharedPointer<FilesUploadTask>::create(context(), PeerId(PeerId::Chat, ChatId), paths,
                                                            FilesUploadTask::AnyFiles);
        FileTasksManager::instance()->addTask(task);
        // The fence stands behind the upload task, so once it is ready the readers are complete
        // and the dialog has been asked for.
        QVERIFY(drainFileTasks(context()));
        QCOMPARE(task->readers().size(), names.size());

        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        QVERIFY(window != nullptr);
        // The overlay is made with its first dialog.
        QVERIFY(window->overlayLayer() != nullptr);
        DialogHolder* holder = window->overlayLayer()->openHolder();
        QVERIFY(holder != nullptr);
        auto* dialog = qobject_cast<AttachmentTypesDialog*>(holder->dialog());
        QVERIFY(dialog != nullptr);
        // Lets the opening animation run out, so the rows are in place before one is clicked.
        clock.settle();
        QCOMPARE(dialog->title(), title);
        QStringList rows{"Files", "Meetings Minutes", "Meeting Presentation", "KPI", "Report"};
        if (photos) {
            rows.prepend(QStringLiteral("Photos"));
        }
        QCOMPARE(rowTexts(dialog->menu()), rows);
        // Nothing goes before the choice.
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.arrived(tl::storage::TLPInitUpload::TypeId, mark).isEmpty());

        // The rows were just found equal to the menu's, so the index fits both: "Report" is at 4
        // without the "Photos" row, and "Files" is at 1 with it.
        MenuToolBoxItem* row = dialog->menu()->items().at(int(rows.indexOf(chosen)));
        QVERIFY(row->isVisible());
        QTest::mouseClick(row, Qt::LeftButton);
        // One click both chooses and closes; there is no further confirmation.
        QVERIFY(holder->isFinished());
        // Files go out in separate messages, so the wait is repeated per reader, and the chosen
        // type must be in every one.
        for (const auto& reader : task->readers()) {
            const QByteArray message = uploadfiles::messageWith(m_rig, mark, *reader);
            QVERIFY2(message.contains(wire::le32(sent)), message.toHex());
            // The sender's own copy shows what went.
            const tl::Ptr<tl::TLMessageMedia> local = reader->messageMedia();
            if (const auto* document = local->asMessageMediaDocument()) {
                QCOMPARE(document->document->asDocument()->doctype->typeId(), sent);
            } else {
                // Media that is no document is right only where the row expected a photo; with a
                // document type expected, this comparison fails.
                QCOMPARE(sent, quint32(0x90207bc3));
            }
        }
    }

    // Without the meeting documents only the photos and the plain files remain.
    void theTypesWithoutMeetingDocuments()
    {
        // Depends on the feature override having been lifted again, as the guard in
        // addedFilesGoAsChosen does.
        const auto file = net::preparePhoto(picture("alone.png"), false);
        QVERIFY(file);
        AttachmentTypesDialog dialog(context(), PeerId(PeerId::Chat, ChatId), {file});
        // Called by hand, since the dialog is not opened in a holder here.
        dialog.onShown();
        QCOMPARE(rowTexts(dialog.menu()), (QStringList{"Photos", "Files"}));
        QCOMPARE(dialog.title(), QStringLiteral("1 image selected"));
    }
};

// Runs the slots in the order they are declared, between initTestCase and cleanupTestCase, with a
// QApplication for the widgets. The moc include is needed because the Q_OBJECT class is declared
// in a source file.
QTEST_MAIN(TestPhotoDialogs)
#include "tst_photodialogs.moc"

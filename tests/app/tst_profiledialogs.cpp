// The dialogs profiles open, as the program shows them, against the loopback back end: a change
// the server refuses keeps its dialog open with the error, and what the dialogs send follows the
// user's choices.
#include "app/defaultstartupsteps.h"
#include "base/api/aliaschecker.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuserinfo.h"
#include "core/errorregistry.h"
#include "gui/creation/editchanneldialog.h"
#include "gui/dialogs/profile/chatinvitelinkdialog.h"
#include "gui/dialogs/profile/contactinfodialog.h"
#include "gui/dialogs/profile/contactsdialog.h"
#include "gui/dialogs/profile/conversationadminsdialog.h"
#include "gui/dialogs/profile/conversationpubliclinkdialog.h"
#include "gui/dialogs/profile/editconversationtitledialog.h"
#include "gui/dialogs/profile/edituserinfodialog.h"
#include "gui/dialogs/profile/editusernamedialog.h"
#include "gui/dialogs/profile/scanpeerlinkqrdialog.h"
#include "gui/dialogs/profile/usergenderdialog.h"
#include "gui/profile/profileview.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/calendar/dateinput.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/phoneinput.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/segmentedbutton.h"
#include "gui/widgets/textbutton.h"
#include "models/installcontextmodels.h"
#include "models/modelusers.h"
#include "tests/app/programwindow.h"
#include "tests/base/api/apirig.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/wirebytes.h"
#include "tl/generated/alias.h"
#include "tl/generated/contacts.h"
#include "tl/generated/conversation.h"
#include "tl/generated/users.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>

using namespace cvd;
using Member = gui::ConversationAdminsDialog::Member;

namespace {

// Closes the dialogs and then carries out pending deleteLater calls for all objects. Without the
// second step a closed dialog could live on into the next test and still react to the shared
// peers. It does nothing to the overlay when there is no main window, so it also works after a
// failed start.
void closeEverything()
{
    if (gui::MainWindow* window = mainWindow()) {
        window->overlayLayer()->closeAll();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Adds a user whose link marks it as the account's own contact; the contacts list and the
// EditContact mode rely on that. Status and photo get their empty variants instead of staying
// null. The surname is the same for whoever is added.
base::CVUser* addUser(base::ContextModel* model, qint32 id, const QString& name, const QString& alias)
{
    auto object = tl::Ptr<tl::TL_user>::create();
    object->id = id;
    object->firstName = name;
    object->lastName = QStringLiteral("Tester");
    object->username = alias;
    auto link = tl::Ptr<tl::contacts::TL_link>::create();
    link->myContact = true;
    object->link = link;
    object->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    return model->addUser(object, true);
}

// Adds a private chat in which the account is the creator, so the tests may rename it and change
// its administrators. No member is listed here: the administrators' case adds the one it needs.
base::CVChat* addChat(base::ContextModel* model, qint32 id, const QString& title)
{
    auto object = tl::Ptr<tl::TL_chatPrivate>::create();
    object->id = id;
    object->title = title;
    object->role = tl::Ptr<tl::TL_roleCreator>::create();
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    object->participantsCount = 2;
    return model->addChat(object);
}

// Adds a channel created by the account. Its version starts at 1, so the edit that the test
// answers with version 2 counts as newer.
base::CVChannel* addChannel(base::ContextModel* model, qint32 id, const QString& title)
{
    auto object = tl::Ptr<tl::TL_channel>::create();
    object->id = id;
    object->title = title;
    object->role = tl::Ptr<tl::TL_roleCreator>::create();
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    object->participantsCount = 1;
    object->accessHash = 78;
    object->version = 1;
    return model->addChannel(object);
}

} // namespace

// The tests share one rig, one main window and three peers, and changes to the peers last. Qt Test
// runs the functions in the order declared, and some depend on it:
// personalInfoFormKeepsWhatIsTyped needs a user without info, which genderRowChoosesTheGender then
// replaces, and qrCodeOfAPeerLink removes the alias at the very end. Keep this in mind when moving
// or adding a test.
class TestProfileDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The context models are installed before the rig starts and the style is applied before the
    // main window is made, so what is built later finds them in place. The peers come last because
    // they need the active context's model.
    void initTestCase()
    {
        installContextModels();
        QVERIFY(m_rig.start());
        m_steps.applyStyle(1);
        QVERIFY(m_steps.createMainWindow());
        mainWindow()->resize(1000, 700);
        mainWindow()->show();
        base::ContextModel* model = m_rig.active()->model();
        m_user = addUser(model, 41, QStringLiteral("Dora"), QStringLiteral("dora_t"));
        m_chat = addChat(model, 610, QStringLiteral("Clinic team"));
        m_channel = addChannel(model, 620, QStringLiteral("Ward news"));
    }

    // The windows go first and their pending deletions are carried out before the rig stops,
    // because dialogs and views hold pointers to peers of the rig's context.
    void cleanupTestCase()
    {
        closeEverything();
        m_steps.cleanUp(StartupSteps::Cleanup::Windows);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_rig.stop();
    }

    // Runs after each data row as well, so a row that failed halfway does not leave its dialog
    // open for the next.
    void cleanup() { closeEverything(); }

    // A change the server refuses leaves its dialog open and says so; sent again and taken, the
    // dialog closes.
    void refusedChangesKeepTheDialog_data()
    {
        // The first column picks the branch that builds the dialog; the second is the request that
        // saving must send, which is also the one whose outcome is scripted.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<quint32>("request");
        QTest::newRow("conversation title") << "title" << tl::conversation::TLPEditConversationTitle::TypeId;
        QTest::newRow("contact name") << "contact" << tl::contacts::TLPEditContact::TypeId;
        // No comparison in the test looks for this name; it takes the final else branch.
        QTest::newRow("administrators") << "admins" << tl::conversation::TLPUpdateConversationStaff::TypeId;
        QTest::newRow("channel details") << "channel" << tl::conversation::TLPEditChannelInfo::TypeId;
    }

    // Each branch opens its dialog and makes one real change, so that there is something to save.
    // The shared part then presses the accept button twice: first with the request set to fail,
    // then with it set to succeed.
    void refusedChangesKeepTheDialog()
    {
        QFETCH(QString, dialog);
        QFETCH(quint32, request);
        gui::Dialog* made = nullptr;
        if (dialog == QLatin1String("title")) {
            auto* title = new gui::EditConversationTitleDialog(m_chat);
            gui::UiFacade::instance()->showDialog(title, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
            title->titleInput()->setText(QStringLiteral("Clinic team, renamed"));
            made = title;
        } else if (dialog == QLatin1String("contact")) {
            // The facade makes this dialog itself, so it is fetched from the overlay. The mode is
            // checked because the facade chose it: a user who is already a contact gets the
            // editing form.
            gui::UiFacade::instance()->showContactInfo(m_user);
            auto* contact = qobject_cast<gui::ContactInfoDialog*>(openDialog());
            QVERIFY(contact);
            QCOMPARE(contact->mode(), int(gui::ContactInfoDialog::EditContact));
            contact->firstNameInput()->setText(QStringLiteral("Dorothea"));
            made = contact;
        } else if (dialog == QLatin1String("channel")) {
            auto* details = new gui::EditChannelDialog(m_channel);
            gui::UiFacade::instance()->showDialog(details, gui::OutsideClick::Closes,
                                                  gui::OtherDialogs::Kept);
            // Waits until the form holds the channel's title before typing, so that a later fill
            // cannot replace the description.
            QTRY_COMPARE(details->titleInput()->text(), QStringLiteral("Ward news"));
            details->descriptionInput()->setText(QStringLiteral("What happens on the ward"));
            made = details;
        } else {
            // The dialog offers the chat's members, so the user has to be one before the dialog is
            // built.
            m_chat->addMember(m_user, 1, true);
            auto* admins = new gui::ConversationAdminsDialog(m_chat);
            gui::UiFacade::instance()->showDialog(admins, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
            // In this list a selected row means that the member's role is to be flipped. The row
            // is selected by code and not by a click, so the accept button's state is refreshed by
            // hand; the shared part needs it active.
            admins->list()->addToSelection(m_user->peerId().id);
            admins->updateAcceptButton();
            made = admins;
        }
        // A closed dialog may be deleted at any turn of the event loop. The guarded pointer
        // becomes null then, while the plain pointer may be used only as long as the dialog is
        // known to be open.
        const QPointer<gui::Dialog> guard(made);
        QCOMPARE(openDialog(), made);
        m_rig.fixtures->fail(request, errorCodeForTypeId(tl::TL_errorBadRequest::TypeId));
        // The mark is taken before the click, so only a request that arrives after it satisfies
        // the wait.
        const int mark = m_rig.mark();
        QVERIFY(made->holder()->acceptButton()->isActive());
        click(made->holder()->acceptButton());
        QVERIFY(m_rig.waitFor(request, 1, mark));
        // The error box opens above the dialog and becomes the open one. The guard shows that the
        // dialog survives underneath, and finishing the box must bring that same object back.
        QTRY_VERIFY(qobject_cast<gui::MessageBox*>(openDialog()) != nullptr);
        auto* box = qobject_cast<gui::MessageBox*>(openDialog());
        QCOMPARE(box->text(), QStringLiteral("Error happened"));
        QVERIFY(guard);
        box->finish();
        QTRY_COMPARE(openDialog(), made);
        // The button must be active again after the refusal; otherwise the user could not send the
        // change a second time.
        QVERIFY(made->holder()->acceptButton()->isActive());

        // Editing a channel is answered with a response of its own that carries the new version;
        // the other three requests are answered with an empty result.
        if (dialog == QLatin1String("channel")) {
            auto taken = tl::Ptr<tl::conversation::TL_editChannelInfoResponse>::create();
            taken->version = 2;
            m_rig.fixtures->answer(request, taken);
        } else {
            m_rig.fixtures->answer(request, tl::Ptr<tl::CVL_void>::create());
        }
        const int again = m_rig.mark();
        click(made->holder()->acceptButton());
        QVERIFY(m_rig.waitFor(request, 1, again));
        // Closing can be seen in three forms: the dialog is deleted, it has lost its holder, or
        // the holder is finished but still there. The null test has to come first, since the other
        // two follow the pointer.
        QTRY_VERIFY(guard.isNull() || guard->holder() == nullptr || guard->holder()->isFinished());
        // The description reaches the channel object once the server has accepted it, which may be
        // after the dialog closed, so it is polled.
        if (dialog == QLatin1String("channel")) {
            QTRY_COMPARE(m_channel->about(), QStringLiteral("What happens on the ward"));
        }
    }

    // What saving the administrators sends: flipped members change sides; a private chat's mode
    // switch sends the switch, and leaving it makes admins of those left unflipped.
    void administratorChanges_data()
    {
        // The columns are the members whose mark the user flipped, whether the chat is private,
        // whether the mode is on now, and the state of the mode box when saving; the last three
        // are the expected result. The members are the same in each row: 1 is the creator, 2 and 4
        // are regular, 3 is an administrator.
        QTest::addColumn<QSet<qint64>>("flipped");
        QTest::addColumn<bool>("privateChat");
        QTest::addColumn<bool>("democracy");
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("sendDemocracy");
        QTest::addColumn<QSet<qint64>>("promote");
        QTest::addColumn<QSet<qint64>>("demote");
        // Member 2 is regular and becomes an administrator; member 3 is one and loses the role.
        QTest::newRow("flip a regular and an admin")
            << QSet<qint64>{2, 3} << false << false << false << false << QSet<qint64>{2} << QSet<qint64>{3};
        // Member 1 is flipped, but as the creator it lands in neither set.
        QTest::newRow("the creator never changes")
            << QSet<qint64>{1} << false << false << false << false << QSet<qint64>{} << QSet<qint64>{};
        // The mode goes from off to on, so only the switch is sent; the flip of member 2 has no
        // effect.
        QTest::newRow("mode turned on")
            << QSet<qint64>{2} << true << false << true << true << QSet<qint64>{} << QSet<qint64>{};
        // The mode goes from on to off. Members 2 and 4 are flipped, which leaves 3 as the only
        // unflipped member besides the creator, so 3 is promoted and nobody is demoted.
        QTest::newRow("mode turned off, two re-marked")
            << QSet<qint64>{2, 4} << true << true << false << true << QSet<qint64>{3} << QSet<qint64>{};
        // Box and current mode agree, so no switch is sent and the flip counts as in an ordinary
        // chat: member 4 is regular and is promoted.
        QTest::newRow("mode unchanged on a private chat")
            << QSet<qint64>{4} << true << false << false << false << QSet<qint64>{4} << QSet<qint64>{};
    }

    void administratorChanges()
    {
        QFETCH(QSet<qint64>, flipped);
        QFETCH(bool, privateChat);
        QFETCH(bool, democracy);
        QFETCH(bool, box);
        QFETCH(bool, sendDemocracy);
        QFETCH(QSet<qint64>, promote);
        QFETCH(QSet<qint64>, demote);
        // Each pair is a member id and its role number. The calculation is a static function, so
        // it needs neither a dialog nor the server.
        const QList<Member> members{{1, 6}, {2, 1}, {3, 2}, {4, 1}};
        const auto changes =
            gui::ConversationAdminsDialog::changes(members, flipped, privateChat, democracy, box);
        QCOMPARE(changes.sendDemocracy, sendDemocracy);
        QCOMPARE(changes.promote, promote);
        QCOMPARE(changes.demote, demote);
    }

    // The mode box flips exactly the members whose shown state must change (the XOR drawing).
    void modeBoxFlipsTheOthers_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QSet<qint64>>("flipped");
        // A member is drawn as an administrator when exactly one of the two holds: having the
        // role, or being flipped. To show all of them as such, the regular members 2 and 4 must be
        // flipped, while 3 already shows correctly.
        QTest::newRow("all admins") << true << QSet<qint64>{2, 4};
        // Here only member 3 shows as an administrator without being the creator, so it alone is
        // flipped; 2 and 4 are already unmarked.
        QTest::newRow("only the creator") << false << QSet<qint64>{3};
    }

    void modeBoxFlipsTheOthers()
    {
        QFETCH(bool, checked);
        QFETCH(QSet<qint64>, flipped);
        const QList<Member> members{{1, 6}, {2, 1}, {3, 2}, {4, 1}};
        QCOMPARE(gui::ConversationAdminsDialog::flippedForMode(members, checked), flipped);
    }

    // The contacts list holds the context's own contacts, or the public ones; a contact clicked
    // opens its profile and closes the list, "Add Contact" leads to the new-contact dialog.
    void contactsListLeadsOn()
    {
        auto* contacts = new gui::ContactsDialog();
        gui::UiFacade::instance()->showDialog(contacts, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
        QCOMPARE(openDialog(), contacts);
        QVERIFY(contacts->kinds()->isVisibleTo(contacts));
        const QAbstractItemModel* rows = contacts->list()->listView()->model();
        // Reads the rows anew on each call, so the polling below sees the list as it changes.
        const auto shown = [rows] {
            QList<qint64> ids;
            for (int row = 0; row < rows->rowCount(); ++row) {
                // The role carries an untyped pointer, and the cast is right only as long as
                // ModelUsers stores a CVUser there. A row without a user is reported as -1 and
                // can't be mistaken for the contact.
                const auto* user =
                    static_cast<base::CVUser*>(rows->index(row, 0).data(ModelUsers::UserRole).value<void*>());
                ids.append(user != nullptr ? user->peerId().id : -1);
            }
            return ids;
        };
        QTRY_VERIFY(shown().contains(m_user->peerId().id));
        // The second segment shows the public contacts, which do not include the test's user;
        // going back to the first must list it again. Both lists may fill late, so the checks
        // poll.
        click(contacts->kinds()->segments().at(1));
        QTRY_VERIFY(!shown().contains(m_user->peerId().id));
        click(contacts->kinds()->segments().at(0));
        QTRY_VERIFY(shown().contains(m_user->peerId().id));
        const QPointer<gui::Dialog> guard(contacts);
        // The signal is emitted directly in place of a click on a row, which keeps the test
        // independent of where the row is drawn.
        emit contacts->list()->peerClicked(m_user->peerId());
        QTRY_VERIFY(guard.isNull() || guard->holder() == nullptr || guard->holder()->isFinished());
        auto* profile =
            qobject_cast<gui::ProfileView*>(mainWindow()->mainScreen()->view(gui::ViewId::Profile));
        QVERIFY(profile);
        QCOMPARE(profile->peer(), m_user);
        closeEverything();

        // The first dialog closed itself when the contact was chosen, so "Add Contact" is tried on
        // a new one.
        auto* again = new gui::ContactsDialog();
        gui::UiFacade::instance()->showDialog(again, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
        click(again->holder()->acceptButton());
        QTRY_VERIFY(qobject_cast<gui::ContactInfoDialog*>(openDialog()));
        QCOMPARE(qobject_cast<gui::ContactInfoDialog*>(openDialog())->mode(),
                 int(gui::ContactInfoDialog::AddByPhoneOrEmail));
    }

    // Add Contact shows each field it takes, Tab goes through them in the order shown, and what is
    // typed lands where the focus shows; a contact's edit takes no phone or e-mail on the way.
    void contactFieldsTakeTheTyping()
    {
        gui::UiFacade::instance()->showAddContact();
        auto* add = qobject_cast<gui::ContactInfoDialog*>(openDialog());
        QVERIFY(add);
        // Focus arrives through the event loop after the dialog is shown, so it is polled before
        // the first key is sent.
        QTRY_VERIFY(add->firstNameInput()->hasFocus());
        // This list is the expected Tab order, and the texts below are matched to it by index, so
        // both must change together. The phone counts as two fields, the code and the number.
        const QList<gui::LineInput*> order{add->firstNameInput(), add->lastNameInput(),
                                           add->phoneInput()->codeInput(), add->phoneInput()->numberInput(),
                                           add->emailInput()};
        const QStringList typed{QStringLiteral("Nora"), QStringLiteral("Quist"), QStringLiteral("1"),
                                QStringLiteral("5550177"), QStringLiteral("nora@example.org")};
        for (qsizetype i = 0; i < order.size(); ++i) {
            gui::LineInput* field = order.at(i);
            QVERIFY2(field->hasFocus(), qPrintable(field->accessibleName()));
            QVERIFY(field->isVisible());
            QVERIFY(field->height() > 0);
            // The phone's fields are nested in their own widget, so the position is translated
            // into the dialog's coordinates. A field may have the focus and still be cut off by
            // the dialog's edge, which this detects.
            QVERIFY(add->rect().contains(QRect(field->mapTo(add, QPoint()), field->size())));
            // The keys go to whichever widget has the focus, not to the field by name, so the
            // comparison below fails if the typing lands elsewhere.
            QTest::keyClicks(QApplication::focusWidget(), typed.at(i));
            QCOMPARE(field->text(), typed.at(i));
            // No Tab follows the last field, as the order past it is not part of this check.
            if (i + 1 < order.size()) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
        }
        // The code and the number are joined without a plus sign or a space: "1" and "5550177"
        // give "15550177".
        QCOMPARE(add->phoneInput()->phone(), QStringLiteral("15550177"));
        QVERIFY(add->holder()->acceptButton()->isActive());
        widgetfixture::saveScreenshot(mainWindow()->grab().toImage(), QStringLiteral("add-contact"));
        closeEverything();

        gui::UiFacade::instance()->showContactInfo(m_user);
        auto* edit = qobject_cast<gui::ContactInfoDialog*>(openDialog());
        QVERIFY(edit);
        QTRY_VERIFY(edit->firstNameInput()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(edit->lastNameInput()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The second Tab leaves the last name. Asking for an ancestor covers both the code and the
        // number field inside the phone input.
        QVERIFY(!edit->phoneInput()->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(QApplication::focusWidget() != edit->emailInput());
    }

    // A taken username is refused with "Occupied", which a screen reader hears with the field; a
    // check the server does not answer can be asked again with "Save" instead of staying inactive.
    void usernameCheck()
    {
        auto* dialog = new gui::EditUsernameDialog(QStringLiteral("dora_t"));
        gui::UiFacade::instance()->showDialog(dialog, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
        auto answer = tl::Ptr<tl::alias::TL_checkAliasResponse>::create();
        answer->alias = QStringLiteral("taken_name");
        answer->available = false;
        m_rig.fixtures->answer(tl::alias::TLPCheckAlias::TypeId, answer);
        dialog->aliasInput()->setText(QStringLiteral("taken_name"));
        // Stands in for the pause after typing: the check is started at once, and stopping the
        // timer first keeps it from starting a second one later.
        dialog->checker()->timer()->stop();
        dialog->checker()->onTimerTimeout();
        QTRY_COMPARE(dialog->checker()->state(), qint32(AliasChecker::Occupied));
        // An occupied name must not be saved, so the button is inactive here, in contrast to the
        // failed check below.
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        QCOMPARE(dialog->aliasInput()->accessibleDescription(), QStringLiteral("Occupied"));

        // From here on the same request is refused, which is an outcome other than "occupied": the
        // server has said nothing about the name.
        m_rig.fixtures->fail(tl::alias::TLPCheckAlias::TypeId,
                             errorCodeForTypeId(tl::TL_errorBadRequest::TypeId));
        dialog->aliasInput()->setText(QStringLiteral("other_name"));
        dialog->checker()->timer()->stop();
        dialog->checker()->onTimerTimeout();
        QTRY_COMPARE(dialog->checker()->state(), qint32(AliasChecker::Failed));
        QVERIFY(dialog->holder()->acceptButton()->isActive());
        // The next answer is scripted before the click, because the click itself sends the
        // request.
        auto free = tl::Ptr<tl::alias::TL_checkAliasResponse>::create();
        free->alias = QStringLiteral("other_name");
        free->available = true;
        m_rig.fixtures->answer(tl::alias::TLPCheckAlias::TypeId, free);
        const int mark = m_rig.mark();
        click(dialog->holder()->acceptButton());
        // With the check failed, "Save" first asks for the check again; the mark proves that the
        // request came from this click and not from the earlier attempts.
        QVERIFY(m_rig.waitFor(tl::alias::TLPCheckAlias::TypeId, 1, mark));
        QTRY_COMPARE(dialog->checker()->state(), qint32(AliasChecker::Available));
        QCOMPARE(dialog->aliasInput()->accessibleDescription(), QStringLiteral("Available"));
    }

    // The public link's field tells a screen reader what the check found, as the line under it
    // says it: a taken alias, then one too short.
    void publicLinkCheckIsHeard()
    {
        auto* dialog = new gui::ConversationPublicLinkDialog(m_channel);
        gui::UiFacade::instance()->showDialog(dialog, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
        auto answer = tl::Ptr<tl::alias::TL_checkAliasResponse>::create();
        answer->alias = QStringLiteral("ward_news");
        answer->available = false;
        m_rig.fixtures->answer(tl::alias::TLPCheckAlias::TypeId, answer);
        dialog->aliasInput()->setText(QStringLiteral("ward_news"));
        dialog->checker()->timer()->stop();
        dialog->checker()->onTimerTimeout();
        QTRY_COMPARE(dialog->checker()->state(), qint32(AliasChecker::Occupied));
        QCOMPARE(dialog->aliasInput()->accessibleDescription(), QStringLiteral("Occupied"));
        // The four characters of "ward" are too few, so the verdict changes from Occupied to
        // TooShort, and the description must follow it instead of keeping the old text.
        dialog->aliasInput()->setText(QStringLiteral("ward"));
        dialog->checker()->timer()->stop();
        dialog->checker()->onTimerTimeout();
        QTRY_COMPARE(dialog->checker()->state(), qint32(AliasChecker::TooShort));
        QCOMPARE(dialog->aliasInput()->accessibleDescription(), QStringLiteral("Too short"));
    }

    // "Copy Link" puts the link alone on the clipboard, never the caption, and a screen reader
    // hears the link.
    void inviteLinkCopiesTheLinkAlone()
    {
        // The token is set on the chat beforehand, so the dialog has a link to show from the
        // start.
        m_chat->setInviteToken(QStringLiteral("tok3n"));
        auto* dialog = new gui::ChatInviteLinkDialog(m_chat);
        gui::UiFacade::instance()->showDialog(dialog, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
        // Only the end of the link is compared, so the test does not depend on the host in front
        // of it.
        QVERIFY(dialog->link().endsWith(QStringLiteral("/joinchat/tok3n")));
        click(dialog->copyButton());
        QCOMPARE(QGuiApplication::clipboard()->text(), dialog->link());
        // A screen reader hears the link after its caption.
        QStringList heard;
        // Searches all labels of the dialog, so it does not matter which one shows the link; on
        // failure the message lists everything that was heard.
        for (gui::Label* label : dialog->findChildren<gui::Label*>()) {
            heard.append(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name));
        }
        QVERIFY2(heard.contains(QStringLiteral("Invite Link: ") + dialog->link()),
                 qPrintable(heard.join(u'|')));
    }

    // The personal info form follows the server until the user types; "Save" waits for the info.
    void personalInfoFormKeepsWhatIsTyped()
    {
        auto* dialog = new gui::EditUserInfoDialog(m_user);
        gui::UiFacade::instance()->showDialog(dialog, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
        // No earlier test gives the user an info record, and this state is needed here: without
        // the record the form can't be saved.
        QVERIFY(m_user->userInfo() == nullptr);
        QVERIFY(!dialog->validate());
        // Stores the record on the user directly in place of a server answer; the form learns of
        // it through the update that is delivered by hand afterwards.
        m_user->setUserInfo(base::CVUserInfo(QStringLiteral("Dora"), QStringLiteral("Tester"), 0, QDate(),
                                             QStringLiteral("Norway"), QString(), QString(), QString(),
                                             QString()));
        dialog->onPeerUpdated(m_user, 0x40);
        QCOMPARE(dialog->form()->country()->text(), QStringLiteral("Norway"));
        QVERIFY(dialog->validate());
        dialog->form()->country()->setText(QStringLiteral("Sweden"));
        // The stored record still says Norway, so a form that refilled itself on this update would
        // lose "Sweden".
        dialog->onPeerUpdated(m_user, 0x40);
        QCOMPARE(dialog->form()->country()->text(), QStringLiteral("Sweden"));
    }

    // The gender and birthday rows stay hidden and carry the server's values into the record; with
    // the gender row shown, its button opens the chooser, whose pick names it and is saved.
    void genderRowChoosesTheGender()
    {
        const QDate birthday(1990, 5, 17);
        // Stored before the dialog is built, so the form has its values from the beginning and no
        // update is needed.
        m_user->setUserInfo(base::CVUserInfo(QStringLiteral("Dora"), QStringLiteral("Tester"),
                                             base::CVUserInfo::Male, birthday, QStringLiteral("Norway"),
                                             QString(), QString(), QString(), QString()));
        auto* dialog = new gui::EditUserInfoDialog(m_user);
        gui::UiFacade::instance()->showDialog(dialog, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
        gui::EditUserInfoDialog::Content* form = dialog->form();
        for (QWidget* row : std::initializer_list<QWidget*>{form->genderLabel(), form->genderButton(),
                                                            form->birthdayLabel(), form->birthdayInput()}) {
            QVERIFY(row->isHidden());
        }
        // Hidden rows must still be filled, because collect() builds the whole record; if they
        // were empty, saving would wipe the gender and the birthday.
        QCOMPARE(form->genderButton()->text(), QStringLiteral("Male"));
        QCOMPARE(form->birthdayInput()->date(), birthday);
        QCOMPARE(form->collect().gender(), int(base::CVUserInfo::Male));
        QCOMPARE(form->collect().birthday(), birthday);

        form->genderLabel()->show();
        form->genderButton()->show();
        // Showing the widgets does not move them, so the layout is run again before their places
        // are compared. The row must lie strictly between the last name and the country, without
        // overlap.
        dialog->layoutContent();
        QVERIFY(form->genderButton()->geometry().top() > form->lastName()->geometry().bottom());
        QVERIFY(form->country()->geometry().top() > form->genderButton()->geometry().bottom());
        click(form->genderButton());
        auto* chooser = qobject_cast<gui::UserGenderDialog*>(openDialog());
        QVERIFY(chooser != nullptr);
        QCOMPARE(chooser->title(), QStringLiteral("Gender"));
        QStringList texts;
        for (const gui::RadioButton* button : chooser->buttons()) {
            texts.append(button->text());
        }
        QCOMPARE(texts, (QStringList{"Not specified", "Male", "Female"}));
        // The ids in the button group are the gender values themselves, so the checked id can be
        // compared with the stored gender.
        QCOMPARE(chooser->group()->checkedId(), int(base::CVUserInfo::Male));
        const QPointer<gui::UserGenderDialog> guard(chooser);
        // Index 2 is "Female" in the order checked above. The click alone both picks and closes;
        // the chooser is not confirmed separately.
        click(chooser->buttons().at(2));
        QVERIFY(guard.isNull() || chooser->holder()->isFinished());
        QCOMPARE(form->genderButton()->text(), QStringLiteral("Female"));
        // Only the chooser closes; the form beneath stays open with the new choice still unsaved.
        QVERIFY(!dialog->holder()->isFinished());

        const int mark = m_rig.mark();
        QVERIFY(dialog->holder()->acceptButton()->isActive());
        click(dialog->holder()->acceptButton());
        QVERIFY(m_rig.waitFor(tl::users::TLPEditUserInfo::TypeId, 1, mark));
        const QByteArray sent =
            ApiRig::bytesOf(m_rig.arrived(tl::users::TLPEditUserInfo::TypeId, mark).first(), 512);
        // Looks at the bytes as they reached the server. The value is written with its lowest byte
        // first, so 0xdb0565e3 appears as e3 65 05 db.
        QVERIFY2(sent.contains(wire::le32(0xdb0565e3)), sent.toHex());
    }

    // A text beyond the largest code leaves the picture white; the dialog closes when the link
    // goes away.
    void qrCodeOfAPeerLink()
    {
        auto* dialog = new gui::ScanPeerLinkQrDialog(m_user);
        gui::UiFacade::instance()->showDialog(dialog, gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
        const QPointer<gui::ScanPeerLinkQrDialog> guard(dialog);
        QVERIFY(dialog->text().endsWith(QStringLiteral("/dora_t")));
        // The largest QR code holds 7089 digits, and fewer of other characters, so 8000 letters
        // can't fit at any size.
        dialog->setText(QString(8000, QLatin1Char('x')));
        // The picture must still exist when no code can be drawn; its centre is white, where a
        // drawing left over from the earlier link could show dark modules.
        const QImage white = dialog->code().toImage();
        QVERIFY(!white.isNull());
        QCOMPARE(white.pixelColor(white.width() / 2, white.height() / 2), QColor(Qt::white));
        // Without an alias the user has no link to show. The update is delivered by hand, and the
        // alias is not put back, so a test added after this one finds the user without it.
        m_user->setAlias(QString());
        dialog->onPeerUpdated(m_user, 0);
        QTRY_VERIFY(guard.isNull() || guard->holder() == nullptr || guard->holder()->isFinished());
    }

private:
    ApiRig m_rig;
    DefaultStartupSteps m_steps;
    // Set in initTestCase from the rig's active context and valid only until the rig stops; the
    // tests use these peers and never delete them.
    base::CVUser* m_user = nullptr;
    base::CVChat* m_chat = nullptr;
    base::CVChannel* m_channel = nullptr;
};

// Creates the application before the test object, so the rig and the start-up steps, which are
// members, are constructed with an application already in place.
QTEST_MAIN(TestProfileDialogs)
#include "tst_profiledialogs.moc"

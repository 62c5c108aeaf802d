// "Add Guests" against the loopback back end: which texts become guests, what one invitation
// sends, the refusal shown, and the dialog closing when its conference goes away.
#include "base/manager/applink.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvchat.h"
#include "core/errorregistry.h"
#include "gui/calls/callparticipantslist.h"
#include "gui/calls/dialogs/callinvitationdialog.h"
#include "gui/calls/dialogs/emailphoneitem.h"
#include "gui/dialogs/profile/conversationmembersdialog.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/tiles/tilelayoutwidget.h"
#include "models/installcontextmodels.h"
#include "tests/base/api/apirig.h"
#include "tests/gui/widgetfixture.h"
#include "tests/models/conversations.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/conversation.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QtTest>

using namespace cvd;
using gui::CallInvitationDialog;
using gui::EmailPhoneItem;
using gui::UiFacade;

namespace {

// Each test finds the chat in the model again by this id, and the conference is added and removed
// under it.
const base::PeerId Chat(base::PeerId::Chat, 77);
constexpr qint64 CallId = 99;

// Gives null before the main window is created and after it is destroyed. The helpers use the
// result unchecked, so they belong between initTestCase() and cleanupTestCase().
gui::MainWindow* window()
{
    return qobject_cast<gui::MainWindow*>(UiFacade::instance()->mainWindow());
}

// Null when no dialog is open, so the same call finds a dialog and, inside QTRY_VERIFY, waits for
// one to close.
gui::Dialog* shownDialog()
{
    gui::DialogHolder* holder = window()->overlayLayer()->openHolder();
    return holder != nullptr ? holder->dialog() : nullptr;
}

QStringList guests(const CallInvitationDialog* dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog->guests()->count(); ++i) {
        const auto* guest = static_cast<const EmailPhoneItem*>(dialog->guests()->itemAt(i));
        texts.append(QStringLiteral("%1 %2").arg(guest->kind()).arg(guest->text()));
    }
    return texts;
}

} // namespace

class TestCallInvitationDialog : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    // Not owned here: the model hands it out in init() and drops it in cleanup(), so it must not
    // be used after that.
    base::ConferenceCall* m_call = nullptr;

    // The dialog is read back from the overlay rather than returned directly, so a result other
    // than null also proves that it is the one on top.
    CallInvitationDialog* open()
    {
        UiFacade::instance()->showDialog(new CallInvitationDialog(m_call), cvd::gui::OutsideClick::Closes,
                                         cvd::gui::OtherDialogs::Kept);
        return qobject_cast<CallInvitationDialog*>(shownDialog());
    }

    // Replaces the whole text of the field, so whatever a refused attempt left there is gone, and
    // then adds it through the button as a user would.
    void add(CallInvitationDialog* dialog, const QString& text)
    {
        dialog->input()->setText(text);
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        // The program's own models of a context, which the members dialog lists.
        installContextModels();
        QVERIFY(m_rig.start());
        QVERIFY(UiFacade::instance()->createMainWindow());
        window()->resize(1000, 800);
        UiFacade::instance()->showMainWindow();
    }

    void cleanupTestCase()
    {
        // The windows go first, while the contexts whose models they show still exist.
        UiFacade::instance()->destroyWindows();
        m_rig.stop();
    }

    void init()
    {
        conversations::chat(m_rig.active()->model(), qint32(Chat.id), QStringLiteral("Clinic team"));
        m_call = m_rig.active()->model()->addConferenceCall(
            Chat, CallId, base::CallParticipantId::forUser(10), base::ConferenceCallType(0, true, true));
        QVERIFY(m_call != nullptr);
    }

    void cleanup()
    {
        // A test that failed halfway leaves its dialog open. It is closed here, and its end
        // awaited, before the conference it may refer to is removed.
        window()->overlayLayer()->closeAll();
        QTRY_VERIFY(shownDialog() == nullptr);
        // After closedWhenTheCallGoes() this is the second removal for the same chat, so removing
        // a conference that is already gone has to be harmless.
        m_rig.active()->model()->removeConferenceCall(Chat);
    }

    // Phone numbers match whatever separators they were typed with, e-mail addresses whatever
    // their case; other texts are refused with a reason.
    void guestsAdded_data()
    {
        QTest::addColumn<QStringList>("typed");
        // Written as guests() gives them, so a row checks the kind as well as the text.
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("error");
        QTest::newRow("a phone number with separators")
            << QStringList{"+1 555-123.4567"} << QStringList{"2 +1 555-123.4567"} << "";
        // Both texts come down to the digits 15551234567, with or without the plus, so the second
        // is refused and the first keeps its place as it was typed.
        QTest::newRow("the same digits again")
            << QStringList{"+1 555-123.4567", "15551234567"} << QStringList{"2 +1 555-123.4567"}
            << "This phone number is already added";
        QTest::newRow("an address in another case")
            << QStringList{"Guest@Example.org", "guest@example.ORG"} << QStringList{"1 Guest@Example.org"}
            << "This email is already added";
        QTest::newRow("neither") << QStringList{"not a guest"} << QStringList{}
                                 << "Not a correct email or phone number";
        QTest::newRow("empty") << QStringList{""} << QStringList{} << "Not a correct email or phone number";
        // The error column describes the state after the last text: "55x" is refused first, and
        // accepting "555 0100" has to take that error away again.
        QTest::newRow("corrected after a refusal")
            << QStringList{"55x", "555 0100"} << QStringList{"2 555 0100"} << "";
    }

    void guestsAdded()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, added);
        QFETCH(QString, error);
        // A QPointer turns null if the dialog is deleted, so the check below can't pass on a stale
        // address.
        QPointer<CallInvitationDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        // There is nothing to send yet, so the button starts inactive; at the end it must be
        // active exactly when at least one guest was taken.
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        for (const QString& text : typed) {
            add(dialog, text);
        }
        // A refused text must leave the guests taken before it untouched.
        QCOMPARE(guests(dialog), added);
        QCOMPARE(dialog->input()->isErrorShown(), !error.isEmpty());
        if (!error.isEmpty()) {
            QCOMPARE(dialog->input()->errorText(), error);
        }
        QCOMPARE(dialog->holder()->acceptButton()->isActive(), !added.isEmpty());
    }

    // "Send" sends every guest in one request, each phone number once in its plain form, and
    // closes; a refusal is shown.
    void sent_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }

    void sent()
    {
        QFETCH(bool, refused);
        namespace conversation = tl::conversation;
        // The reply is prepared before the dialog sends, so it is in place when the request
        // arrives.
        if (refused) {
            m_rig.fixtures->fail(conversation::TLPSendConferenceCallInvitation::TypeId,
                                 errorCodeForTypeId(tl::TL_errorForbidden::TypeId));
        } else {
            m_rig.fixtures->answer(conversation::TLPSendConferenceCallInvitation::TypeId,
                                   tl::Ptr<tl::CVL_void>::create());
        }
        QPointer<CallInvitationDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        add(dialog, QStringLiteral("+1 555 0100"));
        add(dialog, QStringLiteral("guest@example.org"));
        add(dialog, QStringLiteral("555-0101"));
        // Taken right before the click, so that waitFor() and arrived() look at what this click
        // sends and not at earlier traffic.
        const int mark = m_rig.mark();
        QTest::mouseClick(dialog->holder()->acceptButton(), Qt::LeftButton);
        QVERIFY(m_rig.waitFor(conversation::TLPSendConferenceCallInvitation::TypeId, 1, mark));
        conversation::TLPSendConferenceCallInvitation request;
        // The request is decoded from the bytes that reached the back end, so the check covers
        // what was really written and not just what the dialog held.
        tl::server::read(
            *m_rig.arrived(conversation::TLPSendConferenceCallInvitation::TypeId, mark).first().body,
            request);
        QStringList phones;
        for (const auto& phone : request.phones) {
            phones.append(phone.toQString());
        }
        // Separators are dropped and a plus is put in front, also where none was typed: "555-0101"
        // goes out as "+5550101".
        QCOMPARE(phones, QStringList({"+15550100", "+5550101"}));
        QCOMPARE(request.emails.size(), 1);
        QCOMPARE(request.emails.first().toQString(), QStringLiteral("guest@example.org"));
        // Expected for both rows: the dialog closes even when the server refuses, and the refusal
        // is then reported through the interface events instead.
        QTRY_VERIFY(shownDialog() == nullptr);
        const QString shown = QStringLiteral("error Error happened|");
        if (refused) {
            QTRY_VERIFY(m_rig.ui.events.contains(shown));
        }
    }

    // The participants list offers "Share Invite" and "Guest Invite" to whoever may hand out the
    // chat's invitation: the first copies the call's link, the second opens the dialog for the
    // list's call.
    void guestInviteOpensTheDialog_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("democracy");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("offered");
        // The rows come down to one rule: the chat must have an invite token, and the user must be
        // creator or admin, or the chat democratic. Without a token even the creator is offered
        // nothing.
        QTest::newRow("creator with a link")
            << int(base::CVConversationPeer::Creator) << false << "abc" << true;
        QTest::newRow("an admin with a link")
            << int(base::CVConversationPeer::Admin) << false << "abc" << true;
        QTest::newRow("a member of a democratic chat with a link")
            << int(base::CVConversationPeer::Regular) << true << "abc" << true;
        QTest::newRow("a regular member with a link")
            << int(base::CVConversationPeer::Regular) << false << "abc" << false;
        QTest::newRow("creator without a link")
            << int(base::CVConversationPeer::Creator) << false << "" << false;
        QTest::newRow("an admin without a link")
            << int(base::CVConversationPeer::Admin) << false << "" << false;
    }

    void guestInviteOpensTheDialog()
    {
        QFETCH(int, role);
        QFETCH(bool, democracy);
        QFETCH(QString, token);
        QFETCH(bool, offered);
        auto* chat = dynamic_cast<base::CVChat*>(m_rig.active()->model()->peer(Chat));
        QVERIFY(chat != nullptr);
        // Role, democracy and token are in place before the list gets the call, so the buttons are
        // checked as setConferenceCall() first sets them.
        chat->setRole(role);
        chat->setDemocracy(democracy, false);
        chat->setInviteToken(token);
        gui::CallParticipantsList list(window());
        list.resize(300, 500);
        list.setConferenceCall(m_call);
        QCOMPARE(!list.guestInviteButton()->isHidden(), offered);
        QCOMPARE(!list.shareInviteButton()->isHidden(), offered);
        if (offered) {
            // "Share Invite" puts the chat's call link on the clipboard and says so.
            list.shareInviteButton()->click();
            QCOMPARE(QGuiApplication::clipboard()->text(), makeCallLink(ApiRig::ActiveId, token));
            auto* notice = qobject_cast<gui::MessageBox*>(shownDialog());
            QVERIFY(notice != nullptr);
            QCOMPARE(notice->text(), QStringLiteral("Call invite link has been copied to clipboard"));
            // The notice has to be gone before the second button is tried, or shownDialog() could
            // find it instead of the invitation dialog.
            notice->finish();
            QTRY_VERIFY(shownDialog() == nullptr);
            list.guestInviteButton()->click();
            auto* dialog = qobject_cast<CallInvitationDialog*>(shownDialog());
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->conferenceCall(), m_call);
        }
        list.setConferenceCall(nullptr);
    }

    // "Invite" is offered to whoever may add members to the call's chat and opens its members in
    // add mode: the people picked there are added to the chat when saved.
    void inviteAddsTheChatsMembers_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("offered");
        QTest::newRow("creator") << int(base::CVConversationPeer::Creator) << true;
        QTest::newRow("a regular member") << int(base::CVConversationPeer::Regular) << false;
    }

    void inviteAddsTheChatsMembers()
    {
        QFETCH(int, role);
        QFETCH(bool, offered);
        auto* chat = dynamic_cast<base::CVChatPeer*>(m_rig.active()->model()->peer(Chat));
        QVERIFY(chat != nullptr);
        chat->setRole(role);
        // Without a token the two link buttons stay hidden, which shows that "Invite" depends on
        // the right to add members and not on a link.
        chat->setInviteToken(QString());
        // The person to be picked: found in the list by name, and expected as id 61 in the
        // selection and in the request.
        base::CVUser* contact =
            conversations::user(m_rig.active()->model(), 61, QStringLiteral("Ana Lee"), QString(), true);
        QVERIFY(contact != nullptr);
        gui::CallParticipantsList list(window());
        list.resize(300, 500);
        list.setConferenceCall(m_call);
        QCOMPARE(!list.inviteButton()->isHidden(), offered);
        if (!offered) {
            list.setConferenceCall(nullptr);
            return;
        }
        // First of the buttons, in their row under the search field.
        QCOMPARE(list.inviteButton()->x(), 10);
        list.inviteButton()->click();
        auto* dialog = qobject_cast<gui::ConversationMembersDialog*>(shownDialog());
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isAddMode());
        QCOMPARE(dialog->title(), QStringLiteral("Add Members"));
        // Inactive until somebody is picked; the same button is checked again after the click on
        // the row.
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        gui::ListView* view = dialog->list()->listView();
        // Lays the rows out at once, so that visualRect() below gives a real rectangle without
        // waiting for the view to be painted.
        view->doItemsLayout();
        QModelIndex row;
        // Looks the row up by its accessible text, so the test doesn't depend on how the list
        // sorts people. With no match the index stays invalid and the check below stops the test.
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            if (view->model()->index(r, 0).data(Qt::AccessibleTextRole).toString().contains("Ana Lee")) {
                row = view->model()->index(r, 0);
            }
        }
        QVERIFY(row.isValid());
        // Must come before visualRect(): that rectangle is relative to the viewport, so scrolling
        // afterwards would leave the click on another row.
        view->scrollTo(row);
        const QPoint at = view->visualRect(row).center();
        // Rows take a click only from a pointer over the list.
        view->setAttribute(Qt::WA_UnderMouse, true);
        // Sent to the viewport and not to the view, since the point is in the viewport's
        // coordinates.
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(dialog->list()->selection(), QSet<qint64>{61});
        QVERIFY(dialog->holder()->acceptButton()->isActive());
        m_rig.fixtures->answer(::tl::conversation::TLPAddConversationUsers::TypeId,
                               tl::Ptr<tl::CVL_void>::create());
        // Later than the opening of the dialog and the pick, so just the request made by saving
        // counts.
        const int mark = m_rig.mark();
        QTest::mouseClick(dialog->holder()->acceptButton(), Qt::LeftButton);
        QVERIFY(m_rig.waitFor(::tl::conversation::TLPAddConversationUsers::TypeId, 1, mark));
        ::tl::conversation::TLPAddConversationUsers request;
        tl::server::read(
            *m_rig.arrived(::tl::conversation::TLPAddConversationUsers::TypeId, mark).first().body, request);
        // The request names the person picked and nobody else.
        QCOMPARE(request.users.size(), 1);
        QCOMPARE(request.users.first()->asInputUser()->userId, 61);
        QTRY_VERIFY(shownDialog() == nullptr);
        list.setConferenceCall(nullptr);
    }

    // The conference dropped from the registry closes the dialog; nothing is sent.
    void closedWhenTheCallGoes()
    {
        QPointer<CallInvitationDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        // Puts a guest in the list first, so the dialog has to close even with something entered
        // and not yet sent.
        add(dialog, QStringLiteral("guest@example.org"));
        m_rig.active()->model()->removeConferenceCall(Chat);
        // The first half is needed: once the dialog is deleted, the pointer is null, and with
        // nothing else open shownDialog() is null too, so the two would compare equal and the
        // second half would fail.
        QTRY_VERIFY(dialog.isNull() || shownDialog() != dialog);
    }
};

QTEST_MAIN(TestCallInvitationDialog)
#include "tst_callinvitationdialog.moc"

/*
 * Drives the community list, registration, invitation and new-community dialogs through simulated
 * clicks and keys in a main window, then checks the dialog shown, the bytes sent and the active
 * context. The helpers find the open dialog by walking from the main window to its overlay layer,
 * so a test polls for the dialog it expects instead of holding a pointer the code under test
 * returns. One rig, one account and one request store serve the whole run, while init() makes a
 * new window for each test and cleanup() destroys it. What the server sees therefore piles up
 * across tests, and each test takes a mark or a count before it acts and looks at what came after.
 */
#include "base/manager/persistentaccount.h"
#include "core/serverconfig.h"
#include "devserver/business/organizationrequeststore.h"
#include "gui/creation/createorganizationcontent.h"
#include "gui/creation/createorganizationdialog.h"
#include "gui/creation/invitationdialog.h"
#include "gui/creation/organizationsdialog.h"
#include "gui/creation/orgcategoriesdialog.h"
#include "gui/creation/orgsubcategoriesdialog.h"
#include "gui/creation/registerinorganizationdialog.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/organizationslist.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/searchablelist.h"
#include "gui/widgets/textbutton.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/auth.h"
#include "tl/generated/categories.h"
#include "tl/generated/invites.h"
#include "tl/generated/organization.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace cvd;
using namespace cvd::gui;

namespace {

// Null while there is no main window, or when it is of another class; openDialog() relies on that,
// so it can be polled at any moment.
MainWindow* window()
{
    return qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
}

// Declared ahead of its definition because shown() calls it.
Dialog* openDialog();

// What the overlay shows, for failure messages.
QByteArray shown()
{
    const Dialog* dialog = openDialog();
    return dialog != nullptr ? QByteArray(dialog->metaObject()->className()) : QByteArray("nothing");
}

// Each step of the walk may give null, which means that no dialog is open. A holder that has
// finished counts as none too, so a test that compares openDialog() with the form waits until the
// picker or notice over it is done, and never gets a dialog that is on its way out.
Dialog* openDialog()
{
    const OverlayLayer* layer = window() != nullptr ? window()->overlayLayer() : nullptr;
    const DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
    return holder != nullptr && !holder->isFinished() ? holder->dialog() : nullptr;
}

// Runs the event loop until the open dialog is a T, or gives null after ApiRig::WaitMs. The cast
// also takes classes derived from T: waiting for OrgCategoriesDialog would be satisfied by an open
// OrgSubcategoriesDialog, which derives from it.
template <typename T> T* waitForDialog()
{
    if (!QTest::qWaitFor([] { return qobject_cast<T*>(openDialog()) != nullptr; }, ApiRig::WaitMs)) {
        return nullptr;
    }
    return qobject_cast<T*>(openDialog());
}

// The press and release are delivered before this returns, so whatever the widget does straight
// from its mouse handling can be checked on the next line. Anything that needs the event loop,
// such as an answer from the server, has to be waited for.
void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The open notice's text; the notice is closed.
QString takeNotice()
{
    // With no notice in time the result is an empty string, so a caller's QCOMPARE with the
    // expected text fails rather than crashes.
    auto* box = waitForDialog<MessageBox>();
    if (box == nullptr) {
        return QString();
    }
    // The text is read before finish(), since the box may not outlive the flush of deferred
    // deletions below.
    const QString text = box->text();
    box->finish();
    // An object given to deleteLater() is normally deleted when control is back in the event loop;
    // sending these events here removes it now, before the caller looks at the dialogs again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

// Builds a community as the server would describe it, with an empty photo and the registration
// state picked by a plain number: 3 registered, 2 invited, 1 open, anything else not allowed. The
// numbers mean something to this helper alone; initTestCase() counts them down as it fills the
// account.
tl::Ptr<tl::organization::TL_organization> organization(qint32 id, const QString& name, int state)
{
    auto object = tl::Ptr<tl::organization::TL_organization>::create();
    object->id = id;
    object->name = name;
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    switch (state) {
    case 3:
        object->registrationState = tl::Ptr<tl::organization::TL_registrationStateRegistered>::create();
        break;
    case 2:
        object->registrationState =
            tl::Ptr<tl::organization::TL_registrationStateRegistrationInvited>::create();
        break;
    case 1:
        object->registrationState = tl::Ptr<tl::organization::TL_registrationStateRegistrationOpen>::create();
        break;
    default:
        object->registrationState =
            tl::Ptr<tl::organization::TL_registrationStateRegistrationNotAllowed>::create();
        break;
    }
    return object;
}

// Clicks the picker's row of the name.
bool pick(OrgCategoriesDialog* picker, const QString& name)
{
    // Item views lay out their rows lazily. Without the layout and the scroll, visualRect() could
    // give an empty rectangle or one outside the viewport, and the click would miss the row.
    ListView* view = picker->list()->listView();
    view->doItemsLayout();
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex index = view->model()->index(r, 0);
        if (index.data(ModelOrganizationCategories::NameRole).toString() == name) {
            view->scrollTo(index);
            // The click goes to the viewport because visualRect() is in its coordinates and an
            // item view takes its mouse events there. The first row with the name wins.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            return true;
        }
    }
    // No such row: nothing was clicked, and the caller's QVERIFY reports it.
    return false;
}

// A category id past 32 bits, as the server's ids are.
constexpr qint64 EducationId = 0x100000005LL;

// The server's answer to a successful registration, with an account left at its defaults; the
// registration test hands it to the fixtures.
tl::Ptr<tl::auth::TL_authorization> authorization()
{
    auto answer = tl::Ptr<tl::auth::TL_authorization>::create();
    answer->expires = 3600;
    answer->account = tl::Ptr<tl::TL_account>::create();
    return answer;
}

} // namespace

// The community dialogs against the loopback back end: the list acts by the registration state
// of the clicked community, the registration enters the community, the invitation accepts or
// declines.
class TestCommunityDialogs : public QObject
{
    Q_OBJECT

private:
    // Started first and stopped last, as the request store below works on its fixtures.
    ApiRig m_rig;
    // The communities of the list: registered (the rig's other context), invited, open, closed.
    const QList<qint32> m_ids{ApiRig::OtherId, 30, 40, 50};
    // Handed to OrganizationsDialog as a plain pointer, so it has to outlive the windows;
    // cleanup() destroys those after each test, long before cleanupTestCase() resets it.
    std::unique_ptr<base::PersistentAccount> m_account;
    // Keeps the requests of all tests so far, which is why a test compares with the count from
    // before its click or looks at the last entry.
    std::unique_ptr<devserver::OrganizationRequestStore> m_requests;

    // A new community's dialog from the list's "New Community", its categories loaded.
    CreateOrganizationDialog* openCreation()
    {
        UiFacade::instance()->showDialog(new OrganizationsDialog(m_account.get()), OutsideClick::Closes,
                                         OtherDialogs::Kept);
        auto* list = waitForDialog<OrganizationsDialog>();
        if (list == nullptr) {
            return nullptr;
        }
        // The form is reached by the list's own button, so each test that starts here also covers
        // the way from the list to the form.
        click(list->newCommunityButton());
        auto* dialog = waitForDialog<CreateOrganizationDialog>();
        // The category button turns active once the categories have come. Returning earlier would
        // let a test click a button that does nothing yet; on a timeout the caller gets null and
        // prints shown().
        if (dialog == nullptr ||
            !QTest::qWaitFor([dialog] { return dialog->form()->categoryButton()->isActive(); },
                             ApiRig::WaitMs)) {
            return nullptr;
        }
        return dialog;
    }

    // Types into the fields as a user would, so the form's checks run with each key. The text goes
    // in at the cursor, so the fields should be empty. The category is left to the caller, and
    // requestBytes() expects exactly these names and this title.
    void fill(CreateOrganizationContent* form, const QString& email)
    {
        QTest::keyClicks(form->titleInput(), QStringLiteral("Northside Care"));
        QTest::keyClicks(form->firstNameInput(), QStringLiteral("Nora"));
        QTest::keyClicks(form->lastNameInput(), QStringLiteral("North"));
        QTest::keyClicks(form->emailInput(), email);
    }

    // True means that the row was found and clicked, not that the picker has closed. Callers
    // follow it with QTRY_COMPARE(openDialog(), dialog) before they read the form. T says which
    // picker to wait for; pick() takes both, as the subcategory picker derives from the category
    // picker.
    template <typename T> bool choose(TextButton* button, const QString& name)
    {
        click(button);
        auto* picker = waitForDialog<T>();
        return picker != nullptr && pick(picker, name);
    }

private slots:
    // Runs once, before the first init(). If the rig does not start, QVERIFY ends the function
    // here and the test functions are not run.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        m_requests = std::make_unique<devserver::OrganizationRequestStore>(
            m_rig.fixtures.get(), [](const devserver::DevServer::Call&) { return 1; });
        // Two kinds of category for the form: one with subcategories, which needs a second choice,
        // and one without, which is complete by itself.
        m_requests->setCategories({{11,
                                    QStringLiteral("Health care"),
                                    {{111, QStringLiteral("Clinics")}, {112, QStringLiteral("Pharmacies")}}},
                                   {EducationId, QStringLiteral("Education"), {}}});
        m_account = std::make_unique<base::PersistentAccount>(1);
        const QStringList names{"Alpha Care", "Beta Invites", "Gamma Open", "Delta Closed"};
        // The state is 3 - i, so the ids of m_ids become registered, invited, open and not allowed
        // in turn; id 40, at i = 2, gets state 1, open. The rows of
        // aClickActsByTheRegistrationState() count on this order.
        for (int i = 0; i < m_ids.size(); ++i) {
            m_account->addOrganization(*organization(m_ids[i], names[i], 3 - i));
        }
    }

    // Runs before each test function and each of its data rows. Some tests leave the other
    // community active, or none, so the starting one is put back each time.
    void init()
    {
        // A switch of the active context is told to the screens in a later turn; it is over
        // before the window shows.
        m_rig.manager->activateContext(ApiRig::ActiveId, base::PeerId(), false);
        QCoreApplication::processEvents();
        QVERIFY(UiFacade::instance()->createMainWindow());
        // A fixed size, so that the dialogs are laid out in the same space in each test; window()
        // is not null here, as createMainWindow() has just been verified.
        window()->resize(1000, 700);
        window()->show();
    }

    // Runs after a failed test too, so a dialog that a failed check left open does not show up in
    // the next one.
    void cleanup()
    {
        UiFacade::instance()->destroyWindows();
        // Deletes at once what the windows left for later, so nothing of them is still alive when
        // the next init() switches the context.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase()
    {
        // The store was given the rig's fixtures as a plain pointer, so it goes before the rig
        // stops.
        m_requests.reset();
        m_account.reset();
        m_rig.stop();
    }

    // A registered community is entered, an open one asks for the names, an invitation leads to
    // the registration through "Accept", any other says so and keeps the list.
    void aClickActsByTheRegistrationState_data()
    {
        // The number is an index into m_ids, not a row of the view: the test finds the row by the
        // community's id, so the list is free to sort as it likes.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("registered") << 0 << "entered";
        QTest::newRow("open") << 2 << "registration";
        QTest::newRow("invited") << 1 << "invitation";
        QTest::newRow("not allowed") << 3 << "notice";
    }

    void aClickActsByTheRegistrationState()
    {
        QFETCH(int, row);
        QFETCH(QString, outcome);
        const QList<qint32>& ids = m_ids;
        // Opens the list, clicks the community's row and follows the outcome named by the data.
        // Opening is immediate, so openDialog() is compared without a wait.
        auto* dialog = new OrganizationsDialog(m_account.get());
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        QCOMPARE(openDialog(), dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Select a Community"));
        QVERIFY(dialog->acceptText().isEmpty() && dialog->cancelText().isEmpty());
        // The dialog may be deleted once it closes. A QPointer turns null then, so the check below
        // accepts both a dialog that is gone and one that has finished but still exists.
        QPointer<OrganizationsDialog> alive(dialog);
        ListView* view = dialog->list()->listView();
        QModelIndex index;
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            // The row's id is under Qt::UserRole.
            if (view->model()->index(r, 0).data(Qt::UserRole).toInt() == ids[row]) {
                index = view->model()->index(r, 0);
            }
        }
        // An invalid index has an empty rectangle, and the click would land on no row in
        // particular.
        QVERIFY(index.isValid());
        view->doItemsLayout();
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        if (outcome == QLatin1String("entered")) {
            // Compared without a wait: the context has to switch within the click itself. The
            // closing of the list may take a few turns of the event loop, so that is polled.
            QCOMPARE(base::activeContext(), m_rig.other());
            QTRY_VERIFY(alive.isNull() || alive->holder()->isFinished());
        } else if (outcome == QLatin1String("registration")) {
            auto* registration = waitForDialog<RegisterInOrganizationDialog>();
            QVERIFY2(registration, shown().constData());
            QCOMPARE(registration->title(), QStringLiteral("Registration"));
        } else if (outcome == QLatin1String("invitation")) {
            auto* invitation = waitForDialog<InvitationDialog>();
            QVERIFY(invitation);
            // The list gives the invitation an action to run on "Accept", and the registration
            // dialog shows that it ran.
            click(invitation->acceptButton());
            QVERIFY(waitForDialog<RegisterInOrganizationDialog>());
        } else {
            QCOMPARE(takeNotice(), QStringLiteral("You are not invited to community."));
            QTRY_COMPARE(openDialog(), dialog);
        }
        // Checked for all four outcomes: opening the registration dialog or an invitation must not
        // enter the community by itself.
        QCOMPARE(base::activeContext() == m_rig.other(), outcome == QLatin1String("entered"));
    }

    // "Join" waits for a first name; the answer signs the authorization in and enters the
    // community, a refusal keeps the dialog with what was typed.
    void registrationEntersTheCommunity_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("registered") << false;
        QTest::newRow("refused") << true;
    }

    // The fixtures are told the answer before the dialog is used, so the click meets either an
    // error or an authorization. Both rows send the same request and part after it.
    void registrationEntersTheCommunity()
    {
        QFETCH(bool, refused);
        if (refused) {
            m_rig.fixtures->fail(tl::auth::TLPRegisterUser::TypeId,
                                 fixtures::codeOf(tl::TL_errorBadRequest::TypeId));
        } else {
            m_rig.fixtures->answer(tl::auth::TLPRegisterUser::TypeId, authorization());
        }
        auto* dialog = new RegisterInOrganizationDialog(ApiRig::OtherId, QStringLiteral("Alpha <Care>"));
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        QPointer<RegisterInOrganizationDialog> alive(dialog);
        // The button is looked at after each field: a last name alone must leave it inactive, and
        // the first name turns it on.
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        QTest::keyClicks(dialog->lastNameInput(), QStringLiteral("Lane"));
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        // Return with no first name must not register; the dialog has to stay open and take the
        // name typed next.
        QTest::keyClick(dialog->lastNameInput(), Qt::Key_Return);
        QTest::keyClicks(dialog->nameInput(), QStringLiteral("Lois"));
        QVERIFY(dialog->holder()->acceptButton()->isActive());
        LogCapture log;
        // The mark separates this test's requests from the earlier ones; waitFor() and arrived()
        // are given it and look at what came after.
        const int mark = m_rig.mark();
        click(dialog->holder()->acceptButton());
        QVERIFY(m_rig.waitFor(tl::auth::TLPRegisterUser::TypeId, 1, mark));
        QCOMPARE(m_rig.arrived(tl::auth::TLPRegisterUser::TypeId, mark).size(), 1);
        // The length adds up the fields: 4 bytes of type id, 4 of community id and 8 for each
        // encoded four-letter name, 24 in all.
        QCOMPARE(
            ApiRig::bytesOf(m_rig.arrived(tl::auth::TLPRegisterUser::TypeId, mark).first(), 4 + 4 + 8 + 8),
            wire::le32(tl::auth::TLPRegisterUser::TypeId) + wire::le32(ApiRig::OtherId) + wire::str("Lois") +
                wire::str("Lane"));
        if (refused) {
            QCOMPARE(takeNotice(), QStringLiteral("Failed to register user."));
            // Exactly one line, so a refusal is neither swallowed nor logged twice.
            QVERIFY(log.lines().filter(QStringLiteral("ERROR - api - TLPRegisterUser Error::")).size() == 1);
            // After the notice has closed, the same dialog must be the open one again, enabled and
            // with its text, so the user can try once more.
            QTRY_COMPARE(openDialog(), dialog);
            QVERIFY(dialog->isEnabled());
            QCOMPARE(dialog->nameInput()->text(), QStringLiteral("Lois"));
            QCOMPARE(base::activeContext(), m_rig.active());
        } else {
            // The context follows from the server's answer, unlike the click on a registered
            // community, so it gets the longer wait.
            QTRY_COMPARE_WITH_TIMEOUT(base::activeContext(), m_rig.other(), ApiRig::WaitMs);
            QTRY_VERIFY(alive.isNull() || alive->holder()->isFinished());
        }
    }

    // "Accept" runs the opener's action, if any, and closes; "Decline" tells the server, closes on
    // its answer and is active again after a refusal, for a second try.
    void invitationAcceptsOrDeclines()
    {
        // Shared by the first and the third dialog: it becomes 1 with the accepted invitation and
        // must still be 1 at the end, which shows that "Decline" does not run the action.
        int accepted = 0;
        auto* withAction = new InvitationDialog(40, QStringLiteral("Gamma"), [&accepted] { ++accepted; });
        UiFacade::instance()->showDialog(withAction, OutsideClick::Closes, OtherDialogs::Kept);
        QPointer<InvitationDialog> first(withAction);
        click(withAction->acceptButton());
        QCOMPARE(accepted, 1);
        QTRY_VERIFY(first.isNull() || first->holder()->isFinished());

        // An empty action must not be called. Return on the holder stands in for the button here
        // and has to close the dialog all the same.
        auto* without = new InvitationDialog(40, QStringLiteral("Gamma"), {});
        UiFacade::instance()->showDialog(without, OutsideClick::Closes, OtherDialogs::Kept);
        QPointer<InvitationDialog> second(without);
        QTest::keyClick(without->holder(), Qt::Key_Return);
        QTRY_VERIFY(second.isNull() || second->holder()->isFinished());

        // Replies are used up in order: the first "Decline" is refused, the second succeeds.
        m_rig.fixtures->setReplies(tl::invites::TLPDeclineInvitation::TypeId,
                                   {devserver::DevServer::Reply::error(devserver::FixtureTable::errorObject(
                                        fixtures::codeOf(tl::TL_errorBadRequest::TypeId))),
                                    devserver::DevServer::Reply::result(tl::Ptr<tl::CVL_void>::create())});
        auto* declining = new InvitationDialog(40, QStringLiteral("Gamma"), [&accepted] { ++accepted; });
        UiFacade::instance()->showDialog(declining, OutsideClick::Closes, OtherDialogs::Kept);
        QPointer<InvitationDialog> third(declining);
        LogCapture log;
        const int mark = m_rig.mark();
        click(declining->declineButton());
        // Both buttons go inactive within the click, before any answer, so a second click cannot
        // send the request twice or accept an invitation that is being declined.
        QVERIFY(!declining->acceptButton()->isActive());
        QVERIFY(!declining->declineButton()->isActive());
        QCOMPARE(takeNotice(), QStringLiteral("Error happened"));
        QTRY_COMPARE(openDialog(), declining);
        QVERIFY(declining->acceptButton()->isActive());
        QVERIFY(declining->declineButton()->isActive());
        click(declining->declineButton());
        // Two requests since the mark, the refused one and the retry; last() below is the retry.
        // Its 12 bytes are the type id, the community id and a boolean, 4 each.
        QVERIFY(m_rig.waitFor(tl::invites::TLPDeclineInvitation::TypeId, 2, mark));
        QCOMPARE(ApiRig::bytesOf(m_rig.arrived(tl::invites::TLPDeclineInvitation::TypeId, mark).last(), 12),
                 wire::le32(tl::invites::TLPDeclineInvitation::TypeId) + wire::le32(40) +
                     wire::boolean(false));
        QTRY_VERIFY_WITH_TIMEOUT(third.isNull() || third->holder()->isFinished(), ApiRig::WaitMs);
        QVERIFY(log.contains("INFO", nullptr, QStringLiteral("invitation to organization(40) declined")));
        QCOMPARE(accepted, 1);
    }

    // With no community active, as on the sign-in pages, "Decline" still tells the server.
    void invitationDeclinesWithNoCommunityActive()
    {
        // Id 0 leaves no context active, which the QCOMPARE below confirms before the dialog
        // opens. The next init() activates the usual one again.
        m_rig.manager->activateContext(0, base::PeerId(), false);
        QCoreApplication::processEvents();
        QCOMPARE(base::activeContext(), nullptr);
        m_rig.fixtures->setReplies(tl::invites::TLPDeclineInvitation::TypeId,
                                   {devserver::DevServer::Reply::result(tl::Ptr<tl::CVL_void>::create())});
        // An id that is not among m_ids and differs from the 40 of the test above, so the bytes
        // checked below can only fit this invitation.
        auto* dialog = new InvitationDialog(41, QStringLiteral("Delta"), {});
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        QPointer<InvitationDialog> alive(dialog);
        const int mark = m_rig.mark();
        click(dialog->declineButton());
        QVERIFY(m_rig.waitFor(tl::invites::TLPDeclineInvitation::TypeId, 1, mark));
        QCOMPARE(ApiRig::bytesOf(m_rig.arrived(tl::invites::TLPDeclineInvitation::TypeId, mark).last(), 12),
                 wire::le32(tl::invites::TLPDeclineInvitation::TypeId) + wire::le32(41) +
                     wire::boolean(false));
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull() || alive->holder()->isFinished(), ApiRig::WaitMs);
    }

    // "New Community" below the list opens the request form, which asks for the categories; the
    // pickers choose a category and, where it has them, a subcategory; "Request" waits for a whole
    // form and sends it, and the approval notice closes the form.
    void newCommunityIsRequestedWithItsCategory()
    {
        // Goes through the form step by step and looks at "Request" after each one, since a choice
        // can complete the form or make it incomplete again.
        CreateOrganizationDialog* dialog = openCreation();
        QVERIFY2(dialog, shown().constData());
        QPointer<CreateOrganizationDialog> alive(dialog);
        CreateOrganizationContent* form = dialog->form();
        QCOMPARE(dialog->title(), QStringLiteral("New Community"));
        QCOMPARE(form->categoryButton()->text(), QStringLiteral("Select Category..."));
        QVERIFY(form->subcategoryButton()->isHidden());
        fill(form, QStringLiteral("nora@example.org"));
        // All text fields are filled, yet the form is not whole: the category is missing.
        QVERIFY(!dialog->holder()->acceptButton()->isActive());

        QVERIFY(choose<OrgCategoriesDialog>(form->categoryButton(), QStringLiteral("Health care")));
        QTRY_COMPARE(openDialog(), dialog);
        QCOMPARE(form->categoryButton()->text(), QStringLiteral("- Health care"));
        QVERIFY(!form->subcategoryButton()->isHidden());
        QCOMPARE(form->subcategoryButton()->text(), QStringLiteral("Select Subcategory..."));
        // A category with subcategories is not enough by itself; the button stays inactive until
        // one of them is chosen.
        QVERIFY(!dialog->holder()->acceptButton()->isActive());

        // Done without choose(), because the picker itself is checked here: its title, its missing
        // buttons and its signal.
        click(form->subcategoryButton());
        auto* subcategories = waitForDialog<OrgSubcategoriesDialog>();
        QVERIFY(subcategories);
        QCOMPARE(subcategories->title(), QStringLiteral("Select Subcategory"));
        QVERIFY(subcategories->acceptText().isEmpty() && subcategories->cancelText().isEmpty());
        // The signal is declared in OrgCategoriesDialog and inherited by the subcategory picker;
        // one click must emit it once.
        QSignalSpy picked(subcategories, &OrgCategoriesDialog::selected);
        QVERIFY(pick(subcategories, QStringLiteral("Pharmacies")));
        QCOMPARE(picked.size(), 1);
        QTRY_COMPARE(openDialog(), dialog);
        QCOMPARE(form->subcategoryButton()->text(), QStringLiteral("- Pharmacies"));
        QVERIFY(dialog->holder()->acceptButton()->isActive());

        // Another category drops the subcategory; one without subcategories hides its button.
        QVERIFY(choose<OrgCategoriesDialog>(form->categoryButton(), QStringLiteral("Education")));
        QTRY_COMPARE(openDialog(), dialog);
        // Zero stands for no subcategory. Keeping 112 from "Health care" would send a subcategory
        // that "Education" does not have.
        QCOMPARE(form->subcategory(), qint64(0));
        QVERIFY(form->subcategoryButton()->isHidden());
        QVERIFY(dialog->holder()->acceptButton()->isActive());

        const int mark = m_rig.mark();
        // The store still holds the requests of earlier tests, so the count is compared with
        // before + 1, not with 1.
        const int before = int(m_requests->requests().size());
        click(dialog->holder()->acceptButton());
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        // The notice comes with the server's answer, so by now the request has arrived and needs
        // no waitFor() of its own.
        QCOMPARE(takeNotice(), QStringLiteral("After approval a community will be created automatically."));
        QCOMPARE(m_rig.arrived(tl::organization::TLPRequestNewOrganization::TypeId, mark).size(), 1);
        QCOMPARE(int(m_requests->requests().size()), before + 1);
        const devserver::OrganizationRequestStore::Request& request = m_requests->requests().last();
        QCOMPARE(request.title, QStringLiteral("Northside Care"));
        QCOMPARE(request.email, QStringLiteral("nora@example.org"));
        // Shows that the id travels in 64 bits: cut to 32, 0x100000005 would arrive as 5.
        QCOMPARE(request.category, EducationId);
        QCOMPARE(request.subcategory, qint64(0));
        QCOMPARE(request.firstName, QStringLiteral("Nora"));
        QCOMPARE(request.lastName, QStringLiteral("North"));
        QTRY_VERIFY(alive.isNull() || alive->holder()->isFinished());
    }

    // The wire form of the request, with and without a subcategory.
    void requestBytes_data()
    {
        // The tail is the middle of the request, between the e-mail and the names. With a
        // subcategory it carries the category's id twice, once for the category and once as the
        // subcategory's parent: 11, then 11 and 111. Without one, a type id alone takes the
        // subcategory's place.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("subcategory");
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("subcategory") << "Health care"
                                     << "Clinics"
                                     << wire::le32(0x695d078d) + wire::le64(11) + wire::le32(0xf5b1e067) +
                                            wire::le64(11) + wire::le64(111);
        QTest::newRow("none") << "Education" << QString()
                              << wire::le32(0x695d078d) + wire::le64(EducationId) + wire::le32(0x0c10b451);
    }

    // Makes the request through the form and compares it byte for byte, so a change in the order
    // or width of a field shows even if the test server could still read it.
    void requestBytes()
    {
        QFETCH(QString, category);
        QFETCH(QString, subcategory);
        QFETCH(QByteArray, tail);
        CreateOrganizationDialog* dialog = openCreation();
        QVERIFY2(dialog, shown().constData());
        CreateOrganizationContent* form = dialog->form();
        QVERIFY(choose<OrgCategoriesDialog>(form->categoryButton(), category));
        QTRY_COMPARE(openDialog(), dialog);
        // "Education" has no subcategories and its button is hidden, so there is nothing to pick
        // in that row.
        if (!subcategory.isEmpty()) {
            QVERIFY(choose<OrgSubcategoriesDialog>(form->subcategoryButton(), subcategory));
            QTRY_COMPARE(openDialog(), dialog);
        }
        fill(form, QStringLiteral("n@example.org"));
        const int mark = m_rig.mark();
        click(dialog->holder()->acceptButton());
        QVERIFY(m_rig.waitFor(tl::organization::TLPRequestNewOrganization::TypeId, 1, mark));
        const QByteArray head = wire::le32(tl::organization::TLPRequestNewOrganization::TypeId) +
                                wire::str("Northside Care") + wire::str("n@example.org");
        const QByteArray names =
            wire::str("Nora") + wire::str("North") + wire::le32(0xa6bb09b3) + wire::le64(0);
        const QByteArray expected = head + tail + names;
        // The expected size tells bytesOf() how much to read, as the two rows differ in length.
        QCOMPARE(
            ApiRig::bytesOf(m_rig.arrived(tl::organization::TLPRequestNewOrganization::TypeId, mark).first(),
                            expected.size()),
            expected);
        QCOMPARE(takeNotice(), QStringLiteral("After approval a community will be created automatically."));
    }

    // A whole form needs an e-mail the pattern takes; the title stops at the server's limit.
    void formNeedsAValidEmail_data()
    {
        // Each bad address breaks one thing: no at sign, nothing after it, or a blank within the
        // name.
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("complete");
        QTest::newRow("address") << "nora@example.org" << true;
        QTest::newRow("no at") << "nora.example.org" << false;
        QTest::newRow("no domain") << "nora@" << false;
        QTest::newRow("blank inside") << "no ra@example.org" << false;
    }

    void formNeedsAValidEmail()
    {
        QFETCH(QString, email);
        QFETCH(bool, complete);
        CreateOrganizationDialog* dialog = openCreation();
        QVERIFY2(dialog, shown().constData());
        CreateOrganizationContent* form = dialog->form();
        // "Education" needs no subcategory, so with the other fields filled the e-mail alone
        // decides whether "Request" is active.
        QVERIFY(choose<OrgCategoriesDialog>(form->categoryButton(), QStringLiteral("Education")));
        QTRY_COMPARE(openDialog(), dialog);
        fill(form, email);
        QCOMPARE(dialog->holder()->acceptButton()->isActive(), complete);
        const int limit = config::serverConfig().maxOrganizationNameLength;
        form->titleInput()->clear();
        // Types five characters more than allowed; the input must drop the surplus as it is typed,
        // so that exactly the limit remains.
        QTest::keyClicks(form->titleInput(), QString(limit + 5, QLatin1Char('a')));
        QCOMPARE(form->titleInput()->text().size(), limit);
        dialog->finish();
    }

    // A refusal keeps the form with what was typed; "Request" comes back with the next edit and
    // sends again.
    void refusedRequestKeepsTheForm()
    {
        CreateOrganizationDialog* dialog = openCreation();
        QVERIFY2(dialog, shown().constData());
        QPointer<CreateOrganizationDialog> alive(dialog);
        CreateOrganizationContent* form = dialog->form();
        QVERIFY(choose<OrgCategoriesDialog>(form->categoryButton(), QStringLiteral("Education")));
        QTRY_COMPARE(openDialog(), dialog);
        fill(form, QStringLiteral("nora@example.org"));
        // The refusal is set on the store, which answers this request, and holds for one request:
        // the second click below is approved with nothing reset.
        m_requests->fail(tl::organization::TLPRequestNewOrganization::TypeId,
                         fixtures::codeOf(tl::TL_errorBadRequest::TypeId));
        LogCapture log;
        const int mark = m_rig.mark();
        click(dialog->holder()->acceptButton());
        QCOMPARE(takeNotice(), QStringLiteral("Request for new community failed."));
        QVERIFY(
            log.lines().filter(QStringLiteral("ERROR - api - TLPRequestNewOrganization Error::")).size() ==
            1);
        QTRY_COMPARE(openDialog(), dialog);
        QCOMPARE(form->titleInput()->text(), QStringLiteral("Northside Care"));
        // The form is still whole, but sending the same again is not offered; it takes an edit to
        // turn the button on.
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        // The key lands after the typed "North", so the last name becomes "Northa", and the
        // request checked below proves that the edited text was sent.
        QTest::keyClick(form->lastNameInput(), Qt::Key_A);
        QVERIFY(dialog->holder()->acceptButton()->isActive());
        click(dialog->holder()->acceptButton());
        // Both the refused and the repeated request count from the same mark.
        QVERIFY(m_rig.waitFor(tl::organization::TLPRequestNewOrganization::TypeId, 2, mark));
        QCOMPARE(takeNotice(), QStringLiteral("After approval a community will be created automatically."));
        QCOMPARE(m_requests->requests().last().lastName, QStringLiteral("Northa"));
        QTRY_VERIFY(alive.isNull() || alive->holder()->isFinished());
    }

    // Without categories nothing can be chosen: a failed or empty answer leaves the button inactive.
    void noCategoriesNoChoice()
    {
        m_requests->fail(tl::categories::TLPGetOrganizationCategories::TypeId,
                         fixtures::codeOf(tl::TL_errorBadRequest::TypeId));
        LogCapture log;
        const int mark = m_rig.mark();
        // Opened directly, as openCreation() waits for an active category button and would give
        // null here.
        auto* dialog = new CreateOrganizationDialog();
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        QVERIFY(m_rig.waitFor(tl::categories::TLPGetOrganizationCategories::TypeId, 1, mark));
        // The button is inactive before the answer too, so the check below says something only
        // once the failure has been logged.
        QTRY_VERIFY(
            log.lines().filter(QStringLiteral("ERROR - api - TLPGetOrganizationCategories Error::")).size() ==
            1);
        QVERIFY(!dialog->form()->categoryButton()->isActive());
        // Filled text fields do not make up for the missing category.
        fill(dialog->form(), QStringLiteral("nora@example.org"));
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        dialog->finish();

        auto* picker = new OrgCategoriesDialog({});
        UiFacade::instance()->showDialog(picker, OutsideClick::Closes, OtherDialogs::Kept);
        // A picker without categories still takes the height of four rows rather than shrinking to
        // nothing.
        QCOMPARE(picker->contentHeight(), picker->list()->heightForRows(4));
    }
};

// Supplies a main() with a QApplication, which widgets need, and runs the private slots as tests.
// The moc output is included below because the Q_OBJECT class is defined in a source file, not in
// a header.
QTEST_MAIN(TestCommunityDialogs)
#include "tst_communitydialogs.moc"

#include "base/manager/persistentaccount.h"
#include "gui/creation/invitationdialog.h"
#include "gui/creation/organizationsdialog.h"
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
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/auth.h"
#include "tl/generated/invites.h"
#include "tl/generated/organization.h"

#include <QPointer>
#include <QTest>

#include <memory>

using namespace cvd;
using namespace cvd::gui;

namespace {

MainWindow* window()
{
    return qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
}

Dialog* openDialog();

// What the overlay shows, for failure messages.
QByteArray shown()
{
    const Dialog* dialog = openDialog();
    return dialog != nullptr ? QByteArray(dialog->metaObject()->className()) : QByteArray("nothing");
}

Dialog* openDialog()
{
    const OverlayLayer* layer = window() != nullptr ? window()->overlayLayer() : nullptr;
    const DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
    return holder != nullptr && !holder->isFinished() ? holder->dialog() : nullptr;
}

template <typename T> T* waitForDialog()
{
    if (!QTest::qWaitFor([] { return qobject_cast<T*>(openDialog()) != nullptr; }, ApiRig::WaitMs)) {
        return nullptr;
    }
    return qobject_cast<T*>(openDialog());
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The open notice's text; the notice is closed.
QString takeNotice()
{
    auto* box = waitForDialog<MessageBox>();
    if (box == nullptr) {
        return QString();
    }
    const QString text = box->text();
    box->finish();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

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
    ApiRig m_rig;
    // The communities of the list: registered (the rig's other context), invited, open, closed.
    const QList<qint32> m_ids{ApiRig::OtherId, 30, 40, 50};
    std::unique_ptr<base::PersistentAccount> m_account;

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        m_account = std::make_unique<base::PersistentAccount>(1);
        const QStringList names{"Alpha Care", "Beta Invites", "Gamma Open", "Delta Closed"};
        for (int i = 0; i < m_ids.size(); ++i) {
            m_account->addOrganization(*organization(m_ids[i], names[i], 3 - i));
        }
    }

    void init()
    {
        // A switch of the active context is told to the screens in a later turn; it is over
        // before the window shows.
        m_rig.manager->activateContext(ApiRig::ActiveId, base::PeerId(), false);
        QCoreApplication::processEvents();
        QVERIFY(UiFacade::instance()->createMainWindow());
        window()->resize(1000, 700);
        window()->show();
    }

    void cleanup()
    {
        UiFacade::instance()->destroyWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase()
    {
        m_account.reset();
        m_rig.stop();
    }

    // A registered community is entered, an open one asks for the names, an invitation leads to
    // the registration through "Accept", any other says so and keeps the list.
    void aClickActsByTheRegistrationState_data()
    {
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
        auto* dialog = new OrganizationsDialog(m_account.get());
        UiFacade::instance()->showDialog(dialog, 1, 0);
        QCOMPARE(openDialog(), dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Select a Community"));
        QVERIFY(dialog->acceptText().isEmpty() && dialog->cancelText().isEmpty());
        QPointer<OrganizationsDialog> alive(dialog);
        ListView* view = dialog->list()->listView();
        QModelIndex index;
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            if (view->model()->index(r, 0).data(Qt::UserRole).toInt() == ids[row]) {
                index = view->model()->index(r, 0);
            }
        }
        QVERIFY(index.isValid());
        view->doItemsLayout();
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        if (outcome == QLatin1String("entered")) {
            QCOMPARE(base::activeContext(), m_rig.other());
            QTRY_VERIFY(alive.isNull() || alive->holder()->isFinished());
        } else if (outcome == QLatin1String("registration")) {
            auto* registration = waitForDialog<RegisterInOrganizationDialog>();
            QVERIFY2(registration, shown().constData());
            QCOMPARE(registration->title(), QStringLiteral("Registration"));
        } else if (outcome == QLatin1String("invitation")) {
            auto* invitation = waitForDialog<InvitationDialog>();
            QVERIFY(invitation);
            click(invitation->acceptButton());
            QVERIFY(waitForDialog<RegisterInOrganizationDialog>());
        } else {
            QCOMPARE(takeNotice(), QStringLiteral("You are not invited to community."));
            QTRY_COMPARE(openDialog(), dialog);
        }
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
        UiFacade::instance()->showDialog(dialog, 1, 0);
        QPointer<RegisterInOrganizationDialog> alive(dialog);
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        QTest::keyClicks(dialog->lastNameInput(), QStringLiteral("Lane"));
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        QTest::keyClick(dialog->lastNameInput(), Qt::Key_Return);
        QTest::keyClicks(dialog->nameInput(), QStringLiteral("Lois"));
        QVERIFY(dialog->holder()->acceptButton()->isActive());
        LogCapture log;
        const int mark = m_rig.mark();
        click(dialog->holder()->acceptButton());
        QVERIFY(m_rig.waitFor(tl::auth::TLPRegisterUser::TypeId, 1, mark));
        QCOMPARE(m_rig.arrived(tl::auth::TLPRegisterUser::TypeId, mark).size(), 1);
        QCOMPARE(
            ApiRig::bytesOf(m_rig.arrived(tl::auth::TLPRegisterUser::TypeId, mark).first(), 4 + 4 + 8 + 8),
            wire::le32(tl::auth::TLPRegisterUser::TypeId) + wire::le32(ApiRig::OtherId) + wire::str("Lois") +
                wire::str("Lane"));
        if (refused) {
            QCOMPARE(takeNotice(), QStringLiteral("Failed to register user."));
            QVERIFY(log.lines().filter(QStringLiteral("ERROR TLPRegisterUser Error::")).size() == 1);
            QTRY_COMPARE(openDialog(), dialog);
            QVERIFY(dialog->isEnabled());
            QCOMPARE(dialog->nameInput()->text(), QStringLiteral("Lois"));
            QCOMPARE(base::activeContext(), m_rig.active());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(base::activeContext(), m_rig.other(), ApiRig::WaitMs);
            QTRY_VERIFY(alive.isNull() || alive->holder()->isFinished());
        }
    }

    // "Accept" runs the opener's action, if any, and closes; "Decline" tells the server, closes on
    // its answer and is active again after a refusal, for a second try.
    void invitationAcceptsOrDeclines()
    {
        int accepted = 0;
        auto* withAction = new InvitationDialog(40, QStringLiteral("Gamma"), [&accepted] { ++accepted; });
        UiFacade::instance()->showDialog(withAction, 1, 0);
        QPointer<InvitationDialog> first(withAction);
        click(withAction->acceptButton());
        QCOMPARE(accepted, 1);
        QTRY_VERIFY(first.isNull() || first->holder()->isFinished());

        auto* without = new InvitationDialog(40, QStringLiteral("Gamma"), {});
        UiFacade::instance()->showDialog(without, 1, 0);
        QPointer<InvitationDialog> second(without);
        QTest::keyClick(without->holder(), Qt::Key_Return);
        QTRY_VERIFY(second.isNull() || second->holder()->isFinished());

        m_rig.fixtures->setReplies(tl::invites::TLPDeclineInvitation::TypeId,
                                   {devserver::DevServer::Reply::error(devserver::FixtureTable::errorObject(
                                        fixtures::codeOf(tl::TL_errorBadRequest::TypeId))),
                                    devserver::DevServer::Reply::result(tl::Ptr<tl::CVL_void>::create())});
        auto* declining = new InvitationDialog(40, QStringLiteral("Gamma"), [&accepted] { ++accepted; });
        UiFacade::instance()->showDialog(declining, 1, 0);
        QPointer<InvitationDialog> third(declining);
        LogCapture log;
        const int mark = m_rig.mark();
        click(declining->declineButton());
        QVERIFY(!declining->acceptButton()->isActive());
        QVERIFY(!declining->declineButton()->isActive());
        QCOMPARE(takeNotice(), QStringLiteral("Error happened"));
        QTRY_COMPARE(openDialog(), declining);
        QVERIFY(declining->acceptButton()->isActive());
        QVERIFY(declining->declineButton()->isActive());
        click(declining->declineButton());
        QVERIFY(m_rig.waitFor(tl::invites::TLPDeclineInvitation::TypeId, 2, mark));
        QCOMPARE(ApiRig::bytesOf(m_rig.arrived(tl::invites::TLPDeclineInvitation::TypeId, mark).last(), 12),
                 wire::le32(tl::invites::TLPDeclineInvitation::TypeId) + wire::le32(40) +
                     wire::boolean(false));
        QTRY_VERIFY_WITH_TIMEOUT(third.isNull() || third->holder()->isFinished(), ApiRig::WaitMs);
        QVERIFY(log.contains("INFO", nullptr, QStringLiteral("invitation to organization(40) declined")));
        QCOMPARE(accepted, 1);
    }
};

QTEST_MAIN(TestCommunityDialogs)
#include "tst_communitydialogs.moc"

/*
 * Builds a context whose models come from an installed factory, changes its registry of users and
 * channels, and checks what the users model and the models around it show. init() makes a new
 * context for each slot, so no rows carry over, but the factory is global and has to be in place
 * before a context is made. Added users reach the models directly; changes of a peer are queued
 * and arrive when the event loop runs, so tests call processEvents() before they look for them.
 */
#include "base/context/contextmodel.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "models/installcontextmodels.h"
#include "models/modelblockedusers.h"
#include "models/modelcontacts.h"
#include "models/modellistedchannels.h"
#include "models/modelusers.h"
#include "models/modeluserssearch.h"
#include "models/userscomparator.h"
#include "tests/base/support/contextfixture.h"
#include "tests/search/person.h"
#include "tests/support/logcapture.h"
#include "tl/core/tlptr.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using cvd::ModelUsers;
using cvd::UsersComparator;
using cvd::base::CVUser;
using cvd::base::PeerId;

namespace {

// Works on the proxies as well, because they pass the roles of ModelUsers through from the source
// rows.
QList<qint64> userIds(const QAbstractItemModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        ids.append(model.index(row, 0).data(ModelUsers::UserIdRole).toLongLong());
    }
    return ids;
}

} // namespace

// The context's users model and the proxies over it, fed by the registry.
class TestUsersModels : public QObject
{
    Q_OBJECT

private:
    // Owns the users model that m_users points to. After an early reset() m_users must not be used
    // until init() sets it again.
    std::unique_ptr<TestContext> m_context;
    ModelUsers* m_users = nullptr;

    // An id that is already registered updates that user instead of adding a second one. The user
    // returned belongs to the context.
    CVUser* add(const Person& person) { return m_context->model()->addUser(person.object(), true); }

private slots:
    void initTestCase() { cvd::installContextModels(); }
    void cleanupTestCase() { cvd::base::ContextModels::setFactory({}); }

    void init()
    {
        m_context = std::make_unique<TestContext>();
        m_users = qobject_cast<ModelUsers*>(m_context->models().users.get());
        QVERIFY(m_users != nullptr);
        // Parented to the model, so it watches through the whole slot and is deleted with it.
        new QAbstractItemModelTester(m_users, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_users);
    }

    void cleanup() { m_context.reset(); }

    void contextOwnsItsModels()
    {
        const cvd::base::ContextModels& models = m_context->models();
        QVERIFY(qobject_cast<cvd::ModelUsersSearch*>(models.usersSearch.get()) != nullptr);
        QVERIFY(qobject_cast<cvd::ModelListedChannels*>(models.listedChannels.get()) != nullptr);
        QVERIFY(qobject_cast<cvd::ModelUsersSearch*>(models.users.get()) == nullptr);
        // Taken before the reset because models is a reference into the context and ends with it.
        // A QPointer turns null when its object is deleted, which shows that the context owned
        // both.
        const QPointer<QAbstractItemModel> users(models.users.get());
        const QPointer<QAbstractItemModel> search(models.usersSearch.get());
        m_context.reset();
        QVERIFY(users.isNull());
        QVERIFY(search.isNull());

        // An empty factory gives a context without models. The real one is installed again below
        // because init() of the next slot needs it.
        cvd::base::ContextModels::setFactory({});
        TestContext bare;
        QVERIFY(!bare.models().users && !bare.models().usersSearch && !bare.models().listedChannels);
        cvd::installContextModels();
    }

    void rowsFollowTheRegistry()
    {
        QSignalSpy inserted(m_users, &QAbstractItemModel::rowsInserted);
        add({30, "Cy", "", ""});
        add({10, "Al", "", ""});
        // None of the next steps may add a row: user 30 is known already, a channel is not a user,
        // and onUserAdded() is called for a user that has its row. That leaves two insertions, 30
        // at row 0 and 10 at row 1.
        add({30, "Cy", "Again", ""});
        auto channel = tl::Ptr<tl::TL_channel>::create();
        channel->id = 40;
        channel->role = tl::Ptr<tl::TL_roleRegular>::create();
        m_context->model()->addChannel(channel);
        m_users->onUserAdded(m_context->model()->user(30));
        QCOMPARE(userIds(*m_users), (QList<qint64>{30, 10}));
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.last().at(1).toInt(), 1);

        // A model made later takes the registry's users in key order.
        ModelUsers later(m_context.get());
        QCOMPARE(userIds(later), (QList<qint64>{10, 30}));

        m_context->clear();
        QCOMPARE(m_users->rowCount(), 0);
        QCOMPARE(later.rowCount(), 0);
        // Clearing ends the rows but not the link to the registry: the same model picks up the
        // next user.
        add({10, "Al", "", ""});
        QCOMPARE(userIds(*m_users), QList<qint64>{10});
    }

    // Which rows a queued peer change repaints; changes of other kinds of peer touch none.
    void peerChangesRefreshTheirRows_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");

        // With users 10, 20 and 30 in rows 0 to 2, user 20 is row 1, a null peer stands for the
        // whole range, and -1 means that no signal is expected.
        QTest::newRow("a user") << "user 20" << 1 << 1;
        QTest::newRow("every user") << "none" << 0 << 2;
        QTest::newRow("a channel") << "channel" << -1 << -1;
    }

    void peerChangesRefreshTheirRows()
    {
        QFETCH(QString, peer);
        QFETCH(int, first);
        QFETCH(int, last);

        for (qint32 id : {10, 20, 30}) {
            add({id, QStringLiteral("U%1").arg(id), "", ""});
        }
        auto channel = tl::Ptr<tl::TL_channel>::create();
        channel->id = 40;
        channel->role = tl::Ptr<tl::TL_roleRegular>::create();
        cvd::base::CVPeerData* channelPeer = m_context->model()->addChannel(channel);
        // Delivers what adding the users and the channel may have queued, so that the spy below
        // does not count it.
        QCoreApplication::processEvents();
        LogCapture log(2);
        QSignalSpy changed(m_users, &QAbstractItemModel::dataChanged);
        if (peer == "none") {
            // The null peer is given to the model directly; the other cases go through the
            // context's queue and need the event loop to arrive.
            m_users->onPeerUpdated(nullptr, cvd::base::PeerChange::Name);
        } else {
            m_context->queuePeerUpdate(peer == "channel" ? channelPeer : m_context->model()->user(20),
                                       cvd::base::PeerChange::OnlineStatus);
            QCoreApplication::processEvents();
        }
        // A channel has to be passed over quietly, unlike a user without a row, which is logged.
        QVERIFY(log.lines().isEmpty());
        if (first < 0) {
            QCOMPARE(changed.size(), 0);
            return;
        }
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), first);
        QCOMPARE(changed[0][1].toModelIndex().row(), last);
    }

    void changeOfAnUnknownUserIsLogged()
    {
        // peerOrCreate() makes the user without the model getting a row for it, so the lookup in
        // onPeerUpdated() fails.
        CVUser* stray = m_context->model()->peerOrCreate(PeerId(PeerId::User, 77))->asUser();
        LogCapture log(2);
        QSignalSpy changed(m_users, &QAbstractItemModel::dataChanged);
        m_users->onPeerUpdated(stray, cvd::base::PeerChange::Name);
        QCOMPARE(changed.size(), 0);
        QVERIFY(log.contains("WARN", nullptr, "ModelUsers::onPeerUpdated() user not found"));
    }

    void rolesOfALocalRow_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<QString>("aliasLine");

        // The filter text keeps its @ even when the alias is empty, while the alias line is then
        // empty as a whole.
        QTest::newRow("with an alias") << "annie"
                                       << "Ann Lee @annie"
                                       << "@annie";
        QTest::newRow("without") << ""
                                 << "Ann Lee @"
                                 << "";
    }

    void rolesOfALocalRow()
    {
        QFETCH(QString, alias);
        QFETCH(QString, filterText);
        QFETCH(QString, aliasLine);

        // The three flags after the alias are contact, public and blocked, and 5000 is the status
        // that comes back as the second field of the sort key.
        CVUser* user = add({12, "Ann", "Lee", alias, false, false, false, 5000});
        const QModelIndex row = m_users->index(0);
        QCOMPARE(row.data(ModelUsers::PeerIdRole).value<PeerId>(), PeerId(PeerId::User, 12));
        QCOMPARE(row.data(ModelUsers::UserRole).value<void*>(), static_cast<void*>(user));
        QCOMPARE(row.data(ModelUsers::CheckedRole), QVariant(false));
        QCOMPARE(row.data(ModelUsers::SortRole).value<UsersComparator>(),
                 (UsersComparator{12, 5000, "Ann Lee", false}));
        QCOMPARE(row.data(ModelUsers::FilterRole).toString(), filterText);
        QCOMPARE(row.data(ModelUsers::GlobalSearchRole), QVariant(false));
        QCOMPARE(row.data(ModelUsers::SearchHeaderRole), QVariant(false));
        QCOMPARE(row.data(ModelUsers::ActionsRole), QVariant(true));
        QCOMPARE(row.data(ModelUsers::UserIdRole), QVariant(qint64(12)));
        QCOMPARE(row.data(ModelUsers::AliasRole).toString(), aliasLine);
        QVERIFY(!row.data(Qt::UserRole + 1).isValid());
        QVERIFY(!m_users->index(1).data(ModelUsers::UserIdRole).isValid());
    }

    void sortKeyOrder_data()
    {
        QTest::addColumn<UsersComparator>("left");
        QTest::addColumn<UsersComparator>("right");
        QTest::addColumn<bool>("less");

        // The fields are id, status or position, name, and whether the row is a remote one. The
        // position -1 puts the header ahead of the results, which count from 0.
        const UsersComparator header{0, -1, QString(), true};
        QTest::newRow("local before remote") << UsersComparator{5, 0, "Zed", false} << header << true;
        QTest::newRow("header before results") << header << UsersComparator{1, 0, "Al", true} << true;
        QTest::newRow("results by position")
            << UsersComparator{1, 1, "Al", true} << UsersComparator{2, 0, "Bo", true} << false;
        // For local rows the second field runs the other way, with the higher status first: 100
        // goes before 50 in spite of the names.
        QTest::newRow("later status first")
            << UsersComparator{1, 100, "Zed", false} << UsersComparator{2, 50, "Al", false} << true;
        QTest::newRow("signed-in user first") << UsersComparator{9, 0x7fffffff, "Zed", false}
                                              << UsersComparator{2, 0x7ffffffe, "Al", false} << true;
        // The ids would give the opposite answer, and so would a comparison by case, since C has a
        // lower code than b.
        QTest::newRow("name ignoring case")
            << UsersComparator{2, 7, "bob", false} << UsersComparator{1, 7, "Carl", false} << true;
        QTest::newRow("same name by id")
            << UsersComparator{1, 7, "Bob", false} << UsersComparator{2, 7, "bob", false} << true;
        // Sorting needs a strict order, in which a key is never less than itself.
        QTest::newRow("same key") << UsersComparator{1, 7, "Bob", false}
                                  << UsersComparator{1, 7, "Bob", false} << false;
    }

    void sortKeyOrder()
    {
        QFETCH(UsersComparator, left);
        QFETCH(UsersComparator, right);
        QFETCH(bool, less);

        QCOMPARE(left < right, less);
        QCOMPARE(QMetaType::fromType<UsersComparator>().name(), "cvd::UsersComparator");
    }

    // What the contacts proxy shows of the users for its switches, text and excluded ids.
    void contactsProxy_data()
    {
        QTest::addColumn<bool>("showContacts");
        QTest::addColumn<bool>("showPublic");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<qint64>>("excluded");
        QTest::addColumn<QList<qint64>>("shown");

        // User 1 leads by its status of 900; 3 and 2 have equal status and follow by name, Bob
        // before Cat. User 4 is no contact and is missing from every case, even from LEE, which
        // its name contains.
        QTest::newRow("both kinds") << true << true << "" << QList<qint64>{} << QList<qint64>{1, 3, 2};
        QTest::newRow("own contacts") << true << false << "" << QList<qint64>{} << QList<qint64>{1, 3};
        QTest::newRow("public contacts") << false << true << "" << QList<qint64>{} << QList<qint64>{2};
        QTest::newRow("text ignoring case")
            << true << true << "LEE" << QList<qint64>{} << QList<qint64>{1, 2};
        // Matches through the filter text, which reads "Bob Ray @bobby" for user 3.
        QTest::newRow("alias part") << true << true << "@bo" << QList<qint64>{} << QList<qint64>{3};
        QTest::newRow("excluded") << true << true << "" << QList<qint64>{3} << QList<qint64>{1, 2};
    }

    void contactsProxy()
    {
        QFETCH(bool, showContacts);
        QFETCH(bool, showPublic);
        QFETCH(QString, filter);
        QFETCH(QList<qint64>, excluded);
        QFETCH(QList<qint64>, shown);

        add({1, "Ann", "Lee", "", true, false, false, 900});
        add({2, "Cat", "Lee", "", true, true});
        add({3, "Bob", "Ray", "bobby", true});
        add({4, "Dan", "Lee", "", false});
        cvd::ModelContacts contacts(m_users);
        new QAbstractItemModelTester(&contacts, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     &contacts);
        contacts.setExcludedUsers(QSet<qint64>(excluded.cbegin(), excluded.cend()));
        contacts.setUserFilter(showContacts, showPublic);
        contacts.setFilterFixedString(filter);
        QCOMPARE(userIds(contacts), shown);
    }

    // A change that makes a user a contact or moves it in the order reaches the proxy by itself.
    void contactsProxyFollowsChanges()
    {
        add({1, "Ann", "", "", true});
        add({2, "Bob", "", "", false});
        cvd::ModelContacts contacts(m_users);
        // No switches have been set on this proxy, and it shows the contact and leaves Bob out.
        QCOMPARE(userIds(contacts), QList<qint64>{1});
        // Updates user 2 in place: it becomes a contact, and its status of 800 puts it ahead of
        // Ann.
        add({2, "Bob", "", "", true, false, false, 800});
        // The change waits in the context's queue until the event loop runs; the proxy then
        // filters and sorts again without a call from here.
        QCoreApplication::processEvents();
        QCOMPARE(userIds(contacts), (QList<qint64>{2, 1}));
    }

    void blockedUsersProxy()
    {
        add({1, "Ann", "", "", true, false, true});
        add({2, "Bob", "", "", true});
        add({3, "Cy", "", "", false, false, true});
        // Made from the context and not from a users model. The context is its parent and deletes
        // it, so there is no delete here.
        auto* blocked = new cvd::ModelBlockedUsers(m_context.get());
        QCOMPARE(blocked->parent(), m_context.get());
        // User 3 is listed although it is no contact: being blocked is what counts.
        QCOMPARE(userIds(*blocked), (QList<qint64>{1, 3}));
        blocked->setFilterFixedString("cy");
        QCOMPARE(userIds(*blocked), QList<qint64>{3});
    }

    // Models that outlive their context keep no pointer into its registry.
    void contextEndEmptiesModelsThatOutliveIt()
    {
        add({10, "Al", "", "", true});
        auto channel = tl::Ptr<tl::TL_channel>::create();
        channel->id = 40;
        channel->role = tl::Ptr<tl::TL_roleRegular>::create();
        // Made apart from the models the context owns and held here, so that they are still alive
        // after the reset.
        auto users = std::make_unique<ModelUsers>(m_context.get());
        auto search = std::make_unique<cvd::ModelUsersSearch>(m_context.get());
        auto channels = std::make_unique<cvd::ModelListedChannels>(m_context.get());
        channels->addChannel(m_context->model()->addChannel(channel));
        // Declared after the models, so the testers are destroyed before what they watch.
        QAbstractItemModelTester usersTester(users.get(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester channelsTester(channels.get(),
                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(users->rowCount(), 1);
        QCOMPARE(search->rowCount(), 1);
        QCOMPARE(channels->rowCount(), 1);
        m_context.reset();
        m_users = nullptr;
        QCOMPARE(users->rowCount(), 0);
        QCOMPARE(search->rowCount(), 0);
        QCOMPARE(channels->rowCount(), 0);
        QVERIFY(users->context() == nullptr);
        QVERIFY(channels->context() == nullptr);
    }
};

// The queued changes need an event loop but no GUI, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestUsersModels)
#include "tst_usersmodels.moc"

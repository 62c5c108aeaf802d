/*
 * Drives the organizations search from a text to the rows it yields, against the back end that the
 * search rig runs. One account and one set of back end entries are prepared for both tests, while
 * each test makes its own model and proxy. A test sets the text, stops the typing pause, asks for
 * a page and waits for a row count, then compares the rows as strings. The accounts are built on
 * the rig's host, so they have to go before the rig stops.
 */
#include "base/manager/accountmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvorganization.h"
#include "devserver/demo/demoaccount.h"
#include "models/modelorganizationssearch.h"
#include "models/modelproxyoganizations.h"
#include "tests/base/support/contextfixture.h"
#include "tests/search/searchrig.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <memory>

using cvd::ModelOrganizations;
using cvd::ModelOrganizationsSearch;

namespace {

// Takes the demo organization and replaces its registration state. Open sorts before not allowed,
// which is enough to tell ordering by state from the order of arrival.
tl::Ptr<tl::organization::TL_organization> organization(qint32 id, const QString& name, bool open)
{
    auto object = cvd::devserver::DemoAccount::organization(id, name, false);
    if (open) {
        object->registrationState = tl::Ptr<tl::organization::TL_registrationStateRegistrationOpen>::create();
    } else {
        object->registrationState =
            tl::Ptr<tl::organization::TL_registrationStateRegistrationNotAllowed>::create();
    }
    return object;
}

// "own:<id>", "header" or "found:<id>" of each row.
QStringList rowsOf(const QAbstractItemModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        // Tested first, so a header can't be listed as own or found, whatever its other roles say.
        if (index.data(ModelOrganizations::SearchHeaderRole).toBool()) {
            rows.append(QStringLiteral("header"));
        } else {
            const QString kind = index.data(ModelOrganizations::SearchRole).toBool() ? "found" : "own";
            rows.append(kind + ':' + index.data(ModelOrganizations::OrganizationIdRole).toString());
        }
    }
    return rows;
}

} // namespace

// The account's organizations with those the back end finds below a header, paged, and the
// lists the sign-in grid and the organizations dialog make of them.
class TestOrganizationsSearch : public QObject
{
    Q_OBJECT

private:
    // Declared before the accounts, so it is destroyed after them even if cleanupTestCase() didn't
    // run.
    SearchRig m_rig;
    std::unique_ptr<cvd::base::AccountManager> m_accounts;

    // Usable once initTestCase() has set the account.
    cvd::base::PersistentAccount* account() const { return m_accounts->account()->asPersistent(); }

    // Runs the event loop while waiting, so replies can arrive, and returns false on a timeout.
    // The count must match exactly, so pass the final number of rows.
    static bool waitRows(const QAbstractItemModel& model, int rows)
    {
        return QTest::qWaitFor([&] { return model.rowCount() == rows; }, ApiRig::WaitMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        // Five matches the account has fill the first page, so it delivers nothing.
        for (qint32 id = 1; id <= 5; ++id) {
            m_rig.organizations->add(QStringLiteral("Team%1").arg(id),
                                     organization(id, QStringLiteral("Team%1").arg(id), true));
        }
        // The ids follow the order of adding, which the proxy has to change: 20, 21, 22 in the
        // source become 21, 22, 20.
        m_rig.organizations->add("Team zeta", organization(20, "Team zeta", false));
        m_rig.organizations->add("team Alpha", organization(21, "team Alpha", true));
        m_rig.organizations->add("Team beta", organization(22, "Team beta", true));

        m_rig.rig.manager->setContextFactories(
            [](cvd::base::CVOrganization* joined) { return new TestContext(joined->id()); },
            [](qint32 id, const QString&) { return new TestContext(id); });
        m_accounts = std::make_unique<cvd::base::AccountManager>(&m_rig.rig.host);
        auto object = tl::Ptr<tl::TL_account>::create();
        object->id = 70;
        for (qint32 id = 1; id <= 5; ++id) {
            // The same ids as the five entries of the back end, which is why the search leaves
            // those out of its results.
            object->joinedOrganizations.append(organization(id, QStringLiteral("Team%1").arg(id), true));
        }
        m_accounts->setAccount(*object);
        QCOMPARE(account()->organizations().size(), 5);
    }

    void cleanupTestCase()
    {
        // The order matters: the account manager points to the rig's host.
        m_accounts.reset();
        m_rig.stop();
    }

    // A page of own organizations only asks for the next one at once; the found ones come below
    // a header that is neither selectable nor enabled, and the proxy orders them by state and name.
    void searchPagesBelowTheHeader()
    {
        ModelOrganizationsSearch model(account());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        cvd::ModelProxyOganizations list(&model, true);
        QAbstractItemModelTester listTester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 5);
        QVERIFY(!model.canFetchMore(QModelIndex()));

        // The back end's log is shared by the tests; remembering its length lets the check below
        // see this search's requests alone.
        const int mark = int(m_rig.organizations->events().size());
        model.search(QStringLiteral("team"));
        // With the pause stopped, the request comes from fetchMore() now and the timer can't start
        // another one later.
        model.searcher().debounceTimer().stop();
        model.fetchMore(QModelIndex());
        // Five own rows, the header and three found ones.
        QVERIFY(waitRows(model, 9));
        // Each entry is the text, the offset and the page size. The page at 0 holds just 1 to 5,
        // which the account has, so the page at 5 must follow to bring 20, 21 and 22.
        QCOMPARE(m_rig.organizations->events().mid(mark), (QStringList{"team 0 5", "team 5 5"}));
        QCOMPARE(rowsOf(model), (QStringList{"own:1", "own:2", "own:3", "own:4", "own:5", "header",
                                             "found:20", "found:21", "found:22"}));
        // Own rows take 0 to 4, so the header is row 5 and the first found organization row 6.
        const QModelIndex header = model.index(5, 0);
        QVERIFY(!(model.flags(header) & (Qt::ItemIsSelectable | Qt::ItemIsEnabled)));
        QCOMPARE(header.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Global search result"));
        QVERIFY(model.flags(model.index(6, 0)) & Qt::ItemIsEnabled);
        // Found organizations have no unread count at all, while an own one without unread
        // messages answers 0.
        QVERIFY(!model.index(6, 0).data(ModelOrganizations::UnreadTotalRole).isValid());
        QCOMPARE(model.index(4, 0).data(ModelOrganizations::UnreadTotalRole).toInt(), 0);
        QVERIFY(!model.canFetchMore(QModelIndex()));

        // The filter applies to the own rows only: no found name contains "team4", yet the found
        // rows and their header stay.
        list.setFilterFixedString(QStringLiteral("team4"));
        QCOMPARE(rowsOf(list), (QStringList{"own:4", "header", "found:21", "found:22", "found:20"}));

        // An empty text removes the header and the found rows at once, with no reply to wait for.
        model.search(QString());
        QCOMPARE(rowsOf(model), (QStringList{"own:1", "own:2", "own:3", "own:4", "own:5"}));
    }

    // The sign-in grid hides the header but keeps every found organization; clearing the model
    // empties the found and the own rows.
    void gridWithoutHeaderAndClear()
    {
        ModelOrganizationsSearch model(account());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        cvd::ModelProxyOganizations grid(&model, false);
        // Matches no name, so the own rows disappear. It is set before the search, so the found
        // rows have to pass a filter already in place.
        grid.setFilterFixedString(QStringLiteral("nothing like it"));
        model.search(QStringLiteral("team"));
        model.searcher().debounceTimer().stop();
        model.fetchMore(QModelIndex());
        QVERIFY(waitRows(model, 9));
        QCOMPARE(rowsOf(grid), (QStringList{"found:21", "found:22", "found:20"}));

        // Goes further than searching for an empty text, which keeps the five own rows.
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.searcher().query().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOrganizationsSearch)
#include "tst_organizationssearch.moc"

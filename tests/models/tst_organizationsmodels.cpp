/*
 * Checks how an account's organizations are keyed, listed, sorted and filtered, and how a list of
 * categories is read through roles. The account holds TL objects built by organization();
 * ModelOrganizations shows them as rows, and the proxy on top reorders or drops those rows by the
 * comparator key and the name. ids() reads either level, so an expected order is written as a
 * plain list of ids. The comparator and category tests work on values of their own and leave the
 * account empty.
 */
#include "base/manager/persistentaccount.h"
#include "base/objects/baseorgcategory.h"
#include "base/objects/cvorganization.h"
#include "models/modelorganizationcategories.h"
#include "models/modelorganizations.h"
#include "models/modelproxyoganizations.h"
#include "models/organizationscomparator.h"
#include "tl/generated/categories.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using cvd::ModelOrganizations;
using cvd::OrganizationsComparator;

namespace {

// The state numbers are those of the comparator's third member, a higher one sorting first: 3
// registered, 2 invited, 1 open. An organization built with state 1 must therefore come back from
// SortRole with a 1 in its key.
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
    // Any number outside 1 to 3 ends here; the tests pass 0 for it.
    default:
        object->registrationState =
            tl::Ptr<tl::organization::TL_registrationStateRegistrationNotAllowed>::create();
        break;
    }
    return object;
}

// Takes the base interface, so the source model and the proxy are read in the same way, in the
// order of their rows. A row without an id would show up as 0, since toInt() gives 0 for an
// invalid variant.
QList<qint32> ids(const QAbstractItemModel& model)
{
    QList<qint32> result;
    for (int row = 0; row < model.rowCount(); ++row) {
        result.append(model.index(row, 0).data(ModelOrganizations::OrganizationIdRole).toInt());
    }
    return result;
}

} // namespace

// The organizations of the account, their sort key, proxy and the categories list.
class TestOrganizationsModels : public QObject
{
    Q_OBJECT

private:
    // The models get this as a raw pointer, so a test decides which of the two ends first.
    std::unique_ptr<cvd::base::PersistentAccount> m_account;

private slots:
    // Qt Test calls this before every data row too, so proxySortsAndFilters() can add the same
    // five ids for each filter.
    void init() { m_account = std::make_unique<cvd::base::PersistentAccount>(1); }
    // Runs after the test's locals are gone, so a model normally ends before its account.
    // Resetting again after a test that dropped the account itself does nothing.
    void cleanup() { m_account.reset(); }

    // The rows fix the precedence of the key's parts: own before found, then the header, then the
    // higher state, then the name, then the higher id. Most pairs let a weaker part point the
    // other way, so a swapped precedence shows up as a failure.
    void comparatorOrders_data()
    {
        QTest::addColumn<OrganizationsComparator>("a");
        QTest::addColumn<OrganizationsComparator>("b");
        QTest::addColumn<bool>("less");

        // The header counts as found, with id 0, no name and the lowest state. It still has to
        // precede a found organization of state 3, so state alone can't place it.
        const OrganizationsComparator header{0, QString(), 0, true};
        QTest::newRow("own before remote")
            << OrganizationsComparator{9, "Z", 0, false} << OrganizationsComparator{1, "A", 3, true} << true;
        QTest::newRow("remote after own")
            << OrganizationsComparator{1, "A", 3, true} << OrganizationsComparator{9, "Z", 0, false} << false;
        QTest::newRow("header before result") << header << OrganizationsComparator{1, "A", 3, true} << true;
        QTest::newRow("result after header") << OrganizationsComparator{1, "A", 3, true} << header << false;
        QTest::newRow("header not before itself") << header << header << false;
        QTest::newRow("registered before invited")
            << OrganizationsComparator{1, "Z", 3, false} << OrganizationsComparator{2, "A", 2, false} << true;
        QTest::newRow("open before not allowed")
            << OrganizationsComparator{1, "Z", 1, true} << OrganizationsComparator{2, "A", 0, true} << true;
        // By character code "Beta" would come first, as 'B' is 0x42 and 'a' is 0x61; folding the
        // case reverses that.
        QTest::newRow("by name ignoring case") << OrganizationsComparator{1, "alpha", 3, false}
                                               << OrganizationsComparator{2, "Beta", 3, false} << true;
        QTest::newRow("equal names, higher id first") << OrganizationsComparator{5, "Acme", 3, false}
                                                      << OrganizationsComparator{4, "ACME", 3, false} << true;
        // Compared character by character, "10" would precede "2" because '1' is below '2'. Read
        // as numbers, 2 is below 10.
        QTest::newRow("numbers as numbers") << OrganizationsComparator{1, "Room 2", 1, true}
                                            << OrganizationsComparator{2, "room 10", 1, true} << true;
        QTest::newRow("numbers as numbers, reversed")
            << OrganizationsComparator{2, "Room 10", 1, true} << OrganizationsComparator{1, "Room 2", 1, true}
            << false;
        QTest::newRow("same number, then the rest") << OrganizationsComparator{1, "Room 7a", 1, true}
                                                    << OrganizationsComparator{2, "Room 7B", 1, true} << true;
        // 007 and 7 are the same number, so the names tie and the higher id, 9, goes first.
        // Comparing '0' with '7' would wrongly give true.
        QTest::newRow("leading zeros, the same number")
            << OrganizationsComparator{3, "Room 007", 1, true}
            << OrganizationsComparator{9, "Room 7", 1, true} << false;
        QTest::newRow("a row is not before itself") << OrganizationsComparator{4, "Acme", 3, false}
                                                    << OrganizationsComparator{4, "Acme", 3, false} << false;
    }

    // Asks each question twice, through the operator and through QVariant. Only Less counts as
    // true, so equal keys must give false both ways.
    void comparatorOrders()
    {
        QFETCH(OrganizationsComparator, a);
        QFETCH(OrganizationsComparator, b);
        QFETCH(bool, less);
        QCOMPARE(a < b, less);
        // Through the variant, as the proxies compare.
        QCOMPARE(QVariant::compare(QVariant::fromValue(a), QVariant::fromValue(b)) == QPartialOrdering::Less,
                 less);
    }

    // Sorting a list holding two headers must not trip a strict weak order check.
    void headersSortAsEquals()
    {
        const OrganizationsComparator header{0, QString(), 0, true};
        QList<OrganizationsComparator> keys{
            {3, "C", 1, true}, header, {1, "A", 3, false}, header, {2, "B", 1, true}};
        // The own organization comes first, then both headers side by side, then B and C, which
        // share state 1 and are told apart by name.
        std::stable_sort(keys.begin(), keys.end());
        QCOMPARE(keys[0].id, 1);
        QCOMPARE(keys[1], header);
        QCOMPARE(keys[2], header);
        QCOMPARE(keys[3].id, 2);
        QCOMPARE(keys[4].id, 3);
    }

    void rowsFollowTheAccount()
    {
        // Added before the model exists, the later ones after it, so both the initial rows and the
        // insertions are covered.
        m_account->addOrganization(*organization(10, "Beta", 3));
        ModelOrganizations model(m_account.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(ids(model), QList<qint32>{10});

        // Watching starts before the two additions, yet one signal is expected after the renaming:
        // new rows must be announced as insertions, not as changed data.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        m_account->addOrganization(*organization(20, "alpha", 3));
        m_account->addOrganization(*organization(30, "Gamma", 1));
        // The source isn't sorted by name: "alpha" stays below "Beta". Sorting is left to the
        // proxy.
        QCOMPARE(ids(model), (QList<qint32>{10, 20, 30}));
        m_account->setOrganizationName(20, "Alpha");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(model.index(1, 0).data(ModelOrganizations::FilterRole).toString(), QStringLiteral("Alpha"));

        const QModelIndex row = model.index(2, 0);
        QCOMPARE(ModelOrganizations::organizationOf(row), m_account->organization(30));
        QCOMPARE(row.data(ModelOrganizations::UnreadTotalRole).toInt(), 0);
        QCOMPARE(row.data(ModelOrganizations::ActiveRole).toBool(), false);
        QCOMPARE(row.data(ModelOrganizations::SearchHeaderRole).toBool(), false);
        QCOMPARE(row.data(ModelOrganizations::SearchRole).toBool(), false);
        QCOMPARE(row.data(ModelOrganizations::SortRole).value<OrganizationsComparator>(),
                 (OrganizationsComparator{30, "Gamma", 1, false}));
        QCOMPARE(row.data(Qt::ToolTipRole).toString(), QStringLiteral("Gamma"));
        QCOMPARE(row.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Gamma"));
        // A role the model doesn't serve gives an invalid variant, and so does an index past the
        // last row, 2.
        QVERIFY(!row.data(Qt::UserRole + 40).isValid());
        QVERIFY(!model.index(3, 0).data(ModelOrganizations::OrganizationIdRole).isValid());

        // The account takes its organizations with it.
        m_account.reset();
        // The model outlives its account here, so it has to give up its rows when the account
        // goes.
        QCOMPARE(model.rowCount(), 0);
    }

    void proxySortsAndFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<qint32>>("shown");

        // 40 and 20 are registered and their names tie without case, so the higher id leads; 10
        // follows by name. 30 is only invited and 50 not allowed, so "Alpha" and "Aardvark" come
        // last in spite of their names.
        QTest::newRow("no filter") << QString() << QList<qint32>{40, 20, 10, 30, 50};
        QTest::newRow("by name, any case") << "ACM" << QList<qint32>{40, 20};
        QTest::newRow("nothing matches") << "zzz" << QList<qint32>{};
    }

    void proxySortsAndFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QList<qint32>, shown);
        m_account->addOrganization(*organization(10, "Beta", 3));
        m_account->addOrganization(*organization(20, "acme", 3));
        m_account->addOrganization(*organization(30, "Alpha", 2));
        m_account->addOrganization(*organization(40, "Acme", 3));
        m_account->addOrganization(*organization(50, "Aardvark", 0));
        ModelOrganizations model(m_account.get());
        cvd::ModelProxyOganizations proxy(&model, true);
        // Attached before the filter is set, so the row removals that the filter causes are
        // checked as well.
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setFilterFixedString(filter);
        QCOMPARE(ids(proxy), shown);
    }

    void categoriesList()
    {
        auto first = tl::Ptr<tl::categories::TL_organizationCategory>::create();
        // The top bit is set, which makes the id negative as a qint64. It must come back through
        // toULongLong() with all 64 bits unchanged; a detour through a 32-bit int would leave just
        // 1.
        first->id = qint64(0x8000000000000001ULL);
        first->priority = 3;
        first->name = QStringLiteral("Clinics");
        // The second category is built without a TL object. It still takes a row, and its name
        // reads as an empty string.
        const QList<QSharedPointer<cvd::base::BaseOrgCategory>> categories{
            QSharedPointer<cvd::base::CVOrgCategory>::create(first),
            QSharedPointer<cvd::base::CVOrgCategory>::create()};
        cvd::ModelOrganizationCategories model(categories);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex row = model.index(0, 0);
        QCOMPARE(row.data(cvd::ModelOrganizationCategories::CategoryIdRole).toULongLong(),
                 0x8000000000000001ULL);
        QCOMPARE(row.data(cvd::ModelOrganizationCategories::NameRole).toString(), QStringLiteral("Clinics"));
        // The picker's row is named by its category on the accessibility bus.
        QCOMPARE(row.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Clinics"));
        QCOMPARE(row.data(cvd::ModelOrganizationCategories::PriorityRole).toInt(), 3);
        // The name is served by NameRole and the accessible text, so a view that relies on the
        // display role would show nothing.
        QVERIFY(!row.data(Qt::DisplayRole).isValid());
        QCOMPARE(model.index(1, 0).data(cvd::ModelOrganizationCategories::NameRole).toString(), QString());
    }
};

// Runs on a QCoreApplication, so no display is needed; the models are tested without a view.
QTEST_GUILESS_MAIN(TestOrganizationsModels)
#include "tst_organizationsmodels.moc"
